/*
 * Forwards a dataset's signals to whatever is connected here, so listeners survive a change of
 * dataset. setDataSet drops the old connections, makes new ones and then announces the
 * replacement. The forwarding lambdas test m_enabled, while dataSetReplaced goes out even when
 * disabled.
 */
#include "DataSource.h"

namespace qnfa {

DataSource::DataSource(QObject *parent) : QObject(parent) {}

DataSource::~DataSource() = default;

void DataSource::setDataSet(DataSet *dataSet)
{
    if (m_dataSet == dataSet) return;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        m_connections << connect(dataSet, &DataSet::afterScroll, this, [this] {
            if (m_enabled) Q_EMIT dataChange(-1);
        });
        m_connections << connect(dataSet, &DataSet::dataSetChanged, this, [this] {
            if (!m_enabled) return;
            Q_EMIT dataSetChanged();
            Q_EMIT dataChange(-1);
        });
        m_connections << connect(dataSet, &DataSet::recordChanged, this, [this](int field) {
            if (m_enabled) Q_EMIT dataChange(field);
        });
        m_connections << connect(dataSet, &DataSet::stateChanged, this, [this] {
            if (m_enabled) Q_EMIT stateChange();
        });
        // By the time destroyed arrives the QPointer is already null, so dataSet() agrees with the
        // nullptr sent here.
        m_connections << connect(dataSet, &QObject::destroyed, this, [this] {
            m_connections.clear();
            Q_EMIT dataSetReplaced(nullptr);
        });
    }
    Q_EMIT dataSetReplaced(dataSet);
}

DataSet *DataSource::dataSet() const
{
    return m_dataSet;
}

void DataSource::setEnabled(bool on)
{
    if (m_enabled == on) return;
    // The flag must change before the catch-up signal, since a listener may ask isEnabled().
    m_enabled = on;
    // Coming back on, controls catch up with whatever happened meanwhile.
    if (on && m_dataSet) Q_EMIT dataChange(-1);
}

bool DataSource::isEnabled() const
{
    return m_enabled;
}

} // namespace qnfa
