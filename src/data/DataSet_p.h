#pragma once

#include "DataSet.h"
#include "DataSetFilter.h"
#include "Recordset_p.h"

#include <QCollator>
#include <QSet>
#include <QStringList>
#include <optional>

namespace qnfa {

class DataSetPrivate : public detail::RecordsetObserver
{
public:
    explicit DataSetPrivate(DataSet *q) : q(q) {}
    ~DataSetPrivate() override { detach(); }

    DataSet *q;
    Recordset rs;
    RecordsetData *data = nullptr; // rs's storage while open
    std::vector<int> view;         // recordset rows in display order
    int pos = -1;                  // index into view; -1 when none
    bool bof = true;
    bool eof = true;
    DataSet::State state = DataSet::Inactive;

    QString filterText;
    std::unique_ptr<detail::FilterNode> filter; // compiled against rs
    bool filtered = false;
    QString sortText;
    std::vector<detail::SortKey> sortKeys;
    std::optional<QCollator> collator; // text sort fields compare by it when set
    QString lastError;

    // Editing: the row being edited or appended, and its cells as they were (text, null) for cancel.
    qint64 editId = -1;
    QStringList savedText;
    std::vector<bool> savedNull;
    bool appending = false;

    int disableCount = 0;
    bool pendingChange = false;
    qint64 idAtDisable = -1;
    mutable QSet<QString> warned;

    bool isOpen() const { return data != nullptr; }
    int currentRow() const { return pos >= 0 && pos < int(view.size()) ? view[size_t(pos)] : -1; }
    qint64 currentId() const { return rs.rowId(currentRow()); }
    bool filterActive() const { return filtered && filter; }

    void attach(const Recordset &r);
    void detach();
    bool passes(int row) const { return !filterActive() || detail::evalFilter(*filter, rs, *data, row); }
    bool before(int a, int b) const; // sort order, ties by recordset row
    bool collates(const detail::SortKey &k) const;
    int compareCollated(int field, int a, int b) const; // nulls first
    void rebuild(); // filter and sort from scratch; cursor to the first row
    void resort();
    void reposition(); // after a post: the edited row's place under filter and sort
    int warnField(const QString &name) const;
    void setPos(int p); // moves and tells, as navigation does
    void checkBrowse();
    void dropEdit();

    // Signals, held back while controls are disabled.
    void changed();
    void scrolled();
    void recordChanged(int field);
    void stateChanged();

    void rowsRemoved(const std::vector<int> &rows) override;
    void rowAppended(int row) override;
};

} // namespace qnfa
