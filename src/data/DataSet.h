#pragma once

#include "Recordset.h"

#include <QFlags>
#include <QLocale>
#include <QObject>
#include <QVariant>
#include <vector>

namespace qnfa {

class DataSetPrivate;

// A cursor over a recordset with the client-side features the windows use:
// a view of the recordset's rows after Filter and Sort, 1-based record numbers over that view,
// navigation, Locate, editing, bookmarks and the events lists hook.
// Several DataSets may share one Recordset (clone()): rows are shared, cursors, filters and sorts are not.
class QNDATA_EXPORT DataSet : public QObject
{
    Q_OBJECT
public:
    enum State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)
    enum LocateOption { NoLocateOptions = 0, CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)
    using Bookmark = qint64; // a recordset row's stable id (Recordset::rowId); -1 for none

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // Binding: setRecordset opens the dataset on the recordset (filter and sort of the dataset apply).
    void setRecordset(const Recordset &rs);
    Recordset recordset() const;
    bool isOpen() const; // Active
    void close();
    DataSet *clone(QObject *parent = nullptr) const; // same rows, own cursor; filter and sort copied
    State state() const;

    // View and position.
    int recordCount() const;  // rows in the filtered view
    bool isEmpty() const;     // closed or no rows in the view
    int recNo() const;        // 1-based; 0 when closed or empty
    void setRecNo(int recNo); // clamped into 1..recordCount
    bool bof() const;
    bool eof() const;
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    int rowAt(int recNo) const;    // recordset row of a view position (1-based); -1 when outside
    int currentRow() const;        // recordset row of the current record; -1 when none
    int recNoOfRow(int row) const; // view position (1-based) of a recordset row; 0 when not in view

    // Fields of the current record. A missing field warns once and reads as null.
    int fieldCount() const;
    const FieldDef &fieldDef(int index) const;
    int fieldIndex(const QString &name) const; // case-insensitive, -1 when missing
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    QVariant fieldValue(const QString &name) const;
    QVariant fieldValue(int field) const;
    QString fieldText(const QString &name) const;
    bool fieldIsNull(const QString &name) const;
    // Any view position, without moving the cursor (what a grid reads).
    QVariant value(int recNo, int field) const;
    QString text(int recNo, int field) const;

    // Locate: keyFields joined with ";" (also "," accepted); keyValues a plain value for one field,
    // a QVariantList for several. Case-insensitive compares text without regard to case; PartialKey
    // matches text that starts with the value. Numbers, decimals and dates compare by value whatever
    // the key's type (qlonglong, int, double or their text); a key that cannot be the field's type
    // matches nothing; a null key finds a null. Searches the view from the first record; moves the
    // cursor when found (a pending edit is posted first).
    bool locate(const QString &keyFields, const QVariant &keyValues, LocateOptions options = {});
    // The same search without moving: the 1-based view position, or 0.
    int findRecNo(const QString &keyFields, const QVariant &keyValues, LocateOptions options = {}) const;

    // Filter: "a=1 and b='x'", comparisons = <> != < > <= >= and LIKE / NOT LIKE ('ab*', '%ab%'),
    // "and" (binds closer) / "or" / "not", parentheses, "is null" and "is not null"; literals are
    // numbers, 'text' ('' for a quote) and #2024-01-31#; [a name] for odd field names. Text compares
    // without regard to case (as ADO filters); numbers, decimals and dates by value; a null cell
    // satisfies no comparison, not even under NOT. A bad filter text is refused: returns false and
    // keeps the previous filter, with the reason in lastError(). A non-empty filter also switches
    // filtering on, an empty one off (as assigning an ADO recordset's Filter). The cursor goes to the
    // first record. The filter stays across setRecordset (it is the dataset's, not the rows').
    bool setFilter(const QString &filter);
    QString filter() const;
    void setFiltered(bool on);
    bool filtered() const;
    // Sort: "l_pzh, l_hh", "VC_CODE DESC" (ASC by default); stable (ties keep recordset order).
    // Nulls sort lowest: first ascending, last descending. Text compares case-sensitively by UTF-16
    // code unit, as ADO's client sort: upper case before lower case, Chinese by code point. Numbers,
    // decimals and dates by value. An unknown field is refused (false, lastError). The cursor goes to
    // the first record. setRecordset keeps the sort while the new rows have its fields.
    // A field name that is not a plain word (a blank, a comma, brackets: "nvl(a, 0)") is written in
    // brackets, with "]]" for a "]" inside: "[nvl(a, 0)] DESC". quoteSortField writes a name so.
    bool setSort(const QString &sort);
    static QString quoteSortField(const QString &fieldName);
    QString sort() const;
    // With a sort locale, text fields of the sort compare by that locale's collation instead (pinyin
    // order under a Chinese locale), through collation keys computed once per sort; ties keep
    // recordset order. It stays for later sorts and reloads until cleared; clone() copies it.
    void setSortLocale(const QLocale &locale);
    void clearSortLocale();
    bool hasSortLocale() const;
    QString lastError() const;

    // Editing. Values are written through to the rows at once (other views on them see them); the
    // dataset remembers the record as it was, for cancel(). setFieldValue in Browse starts an edit
    // (on an empty dataset: an append). Navigation, filter and sort changes post a pending edit.
    void edit();
    void append(); // new null row at the end of the view, state Insert
    bool setFieldValue(const QString &name, const QVariant &value); // false when it does not convert
    bool setFieldValue(int field, const QVariant &value);
    void post();   // state Browse; the view is rebuilt only if the edited row moves out of filter or sort
    void cancel(); // drops an edit or the appended row
    void deleteRecord(); // removes the current row from the recordset; the cursor stays at its position
    // Removes the rows at these view positions in one pass (what a loop of deleteRecord would do,
    // without its cost per row); the cursor stays at its position, or the new last row.
    void deleteRecords(const QList<int> &recNos);

    // Bookmarks survive filter and sort changes and rows removed before theirs (stable row ids).
    // gotoBookmark and bookmarkValid answer false for a row that is gone or outside the view.
    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark bookmark);
    bool bookmarkValid(Bookmark bookmark) const;

    // Display suspension, nested: while disabled no signal is emitted; enableControls of the last
    // level emits one dataSetChanged() when anything happened meanwhile, and afterScroll() as well
    // when the current record is another than at disableControls.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // The raw view: recordset rows in display order. Rows removed or appended through any handle on
    // the same rows (another dataset, a clone, the Recordset itself) update every view at once.
    const std::vector<int> &viewRows() const;

Q_SIGNALS:
    void afterScroll();            // the current record changed
    void dataSetChanged();         // opened, closed, reloaded, filtered, sorted, rows added or removed
    void recordChanged(int field); // a field of the current record changed (-1: the whole record)
    void stateChanged();

private:
    DataSetPrivate *d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataSet::LocateOptions)

} // namespace qnfa
