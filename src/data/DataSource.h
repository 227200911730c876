#pragma once

#include "DataSet.h"

#include <QObject>
#include <QPointer>

namespace qnfa {

// Links controls to a dataset (TDataSource): controls connect to the source, not to the dataset,
// so that rebinding the source to another dataset is one call.
class QNDATA_EXPORT DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);
    ~DataSource() override;

    void setDataSet(DataSet *dataSet); // not owned
    DataSet *dataSet() const;
    void setEnabled(bool on);
    bool isEnabled() const;

Q_SIGNALS:
    void dataSetReplaced(DataSet *dataSet); // setDataSet with another dataset (also none)
    void dataChange(int field);             // OnDataChange: scroll (-1), reload (-1) or a field edit
    void dataSetChanged();                  // the dataset's rows or their order changed
    void stateChange();

private:
    QPointer<DataSet> m_dataSet;
    bool m_enabled = true;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace qnfa
