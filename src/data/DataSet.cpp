/*
 * Puts a cursor, filter, sort and edit state over a recordset without copying its rows. view holds
 * the numbers of the rows that pass the filter, in sort order, and pos is the current index into
 * it, -1 when there is no current row. Edits go straight into the recordset while the old values
 * are kept for cancel(); moving, filtering or sorting posts an open edit first. Appended and
 * removed rows are reported back through rowAppended() and rowsRemoved(), which adjust view and
 * pos. Signals go through small helpers that hold them back while controls are disabled.
 */
#include "DataSet.h"

#include "CellMatch.h"
#include "DataSet_p.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace qnfa {

using detail::CellConst;

// ---- private -------------------------------------------------------------------------------------

void DataSetPrivate::attach(const Recordset &r)
{
    // Leaves the old data's observer list and resets the cursor before the new recordset is taken.
    // r must not refer to this object's own rs, which detach() clears.
    detach();
    rs = r;
    data = RecordsetData::of(rs);
    if (data) data->addObserver(this);
}

void DataSetPrivate::detach()
{
    // data was obtained from rs, so the observer is removed before rs is replaced.
    if (data) data->removeObserver(this);
    data = nullptr;
    rs = Recordset();
    view.clear();
    pos = -1;
    bof = eof = true;
    editId = -1;
}

bool DataSetPrivate::collates(const detail::SortKey &k) const
{
    return collator && rs.field(k.field).isText();
}

// Nulls are settled before the collator is asked: two nulls are equal, and a null ranks below any
// text, the empty one included.
int DataSetPrivate::compareCollated(int field, int a, int b) const
{
    const bool na = rs.isNull(a, field), nb = rs.isNull(b, field);
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    return collator->compare(rs.text(a, field), rs.text(b, field));
}

// The order used for sorting and for the binary searches that insert a single row. Ties on all
// keys fall back to the row number, ascending even under a descending key, so two different rows
// never compare equal and the result does not depend on std::sort being unstable.
bool DataSetPrivate::before(int a, int b) const
{
    for (const auto &k : sortKeys) {
        const int c = collates(k) ? compareCollated(k.field, a, b)
                                  : detail::compareCells(data->cols[size_t(k.field)], a, b, false);
        if (c) return k.descending ? c > 0 : c < 0;
    }
    return a < b;
}

namespace {
// Collation keys of one text field for the rows of a view, made once so that the sort compares
// bytes instead of collating the texts again on every comparison. Null cells have none.
struct CollationKeys
{
    int field = -1;
    std::vector<std::optional<QCollatorSortKey>> byRow;
};
} // namespace

void DataSetPrivate::resort()
{
    // Without keys the order is that of the recordset, which is plain ascending row numbers.
    if (sortKeys.empty()) {
        std::sort(view.begin(), view.end());
        return;
    }
    std::vector<CollationKeys> keys(sortKeys.size());
    bool anyCollated = false;
    for (size_t i = 0; i < sortKeys.size(); ++i) {
        if (!collates(sortKeys[i])) continue;
        anyCollated = true;
        CollationKeys &ck = keys[i];
        ck.field = sortKeys[i].field;
        // Indexed by row number rather than by place in the view, because the comparator receives
        // row numbers. Rows outside the view keep an empty slot.
        ck.byRow.resize(size_t(data->rows));
        for (int row : view)
            if (!rs.isNull(row, ck.field))
                ck.byRow[size_t(row)].emplace(collator->sortKey(rs.text(row, ck.field)));
    }
    if (!anyCollated) {
        std::sort(view.begin(), view.end(), [this](int a, int b) { return before(a, b); });
        return;
    }
    // Must order rows exactly as before() does, nulls and ties included, since reposition() and
    // rowAppended() later search this view with before(). A field of -1 in keys marks a sort key
    // that is not collated, and an empty slot is a null cell.
    std::sort(view.begin(), view.end(), [this, &keys](int a, int b) {
        for (size_t i = 0; i < sortKeys.size(); ++i) {
            const detail::SortKey &k = sortKeys[i];
            int c;
            if (keys[i].field >= 0) {
                const auto &ka = keys[i].byRow[size_t(a)], &kb = keys[i].byRow[size_t(b)];
                c = !ka || !kb ? (bool(ka) == bool(kb) ? 0 : (ka ? 1 : -1)) : ka->compare(*kb);
            } else {
                c = detail::compareCells(data->cols[size_t(k.field)], a, b, false);
            }
            if (c) return k.descending ? c > 0 : c < 0;
        }
        return a < b;
    });
}

// Collects the passing rows in ascending order, sorts them if there are keys, and puts the cursor
// on the first one. The former position is lost, so callers report both a change and a scroll.
void DataSetPrivate::rebuild()
{
    view.clear();
    if (!data) {
        pos = -1;
        bof = eof = true;
        return;
    }
    view.reserve(size_t(data->rows));
    for (int r = 0; r < data->rows; ++r)
        if (passes(r)) view.push_back(r);
    if (!sortKeys.empty()) resort();
    pos = view.empty() ? -1 : 0;
    bof = true;
    eof = view.empty();
}

// Finds the place of the current row again after its values may have changed. Without an active
// filter or sort no value can affect the view, so nothing is done.
void DataSetPrivate::reposition()
{
    int row = currentRow();
    if (row < 0 || (!filterActive() && sortKeys.empty())) return;
    // The row is taken out first because the binary search below needs a sorted range, and with
    // its new values this row may be the one out of order.
    view.erase(view.begin() + pos);
    if (!passes(row)) {
        // The row that followed moves up into pos. If the last one went, pos steps back: in view
        // {4, 7, 9} with pos 2, losing row 9 leaves pos 1 on row 7. An emptied view gives -1.
        if (pos >= int(view.size())) pos = int(view.size()) - 1;
        changed();
        scrolled();
        return;
    }
    auto it = std::upper_bound(view.begin(), view.end(), row, [this](int a, int b) { return before(a, b); });
    pos = int(it - view.begin());
    view.insert(it, row);
    changed();
}

// Returns the negative index to the caller as well. Each unknown name is reported once, whatever
// its case, so code that reads a field for many records does not repeat the warning.
int DataSetPrivate::warnField(const QString &name) const
{
    int f = rs.fieldIndex(name);
    if (f < 0 && isOpen() && !warned.contains(name.toLower())) {
        warned.insert(name.toLower());
        qWarning().noquote() << "DataSet" << q->objectName() << ": no field named" << name;
    }
    return f;
}

// Clamps the target and clears bof and eof even when the position stays the same. Callers that
// want one of these flags must therefore set it after this call. The scroll is reported only for a
// real move.
void DataSetPrivate::setPos(int p)
{
    if (view.empty()) return;
    p = std::clamp(p, 0, int(view.size()) - 1);
    bof = eof = false;
    if (p == pos) return;
    pos = p;
    scrolled();
}

// Posting can move the current row within the view or drop it from there, so pos and the view's
// size should be read after this call.
void DataSetPrivate::checkBrowse()
{
    if (state == DataSet::Edit || state == DataSet::Insert) q->post();
}

void DataSetPrivate::dropEdit()
{
    editId = -1;
    savedText.clear();
    savedNull.clear();
    if (state == DataSet::Edit || state == DataSet::Insert) {
        state = DataSet::Browse;
        stateChanged();
    }
}

// While controls are disabled this and the three helpers below only note that something happened;
// enableControls() sends the summary.
void DataSetPrivate::changed()
{
    if (disableCount)
        pendingChange = true;
    else
        Q_EMIT q->dataSetChanged();
}

void DataSetPrivate::scrolled()
{
    if (disableCount)
        pendingChange = true;
    else
        Q_EMIT q->afterScroll();
}

void DataSetPrivate::recordChanged(int field)
{
    if (disableCount)
        pendingChange = true;
    else
        Q_EMIT q->recordChanged(field);
}

void DataSetPrivate::stateChanged()
{
    if (disableCount)
        pendingChange = true;
    else
        Q_EMIT q->stateChanged();
}

// Runs after the rows have left the data. rows must hold the old row numbers in ascending order,
// as both branches depend on it. The view is compacted in place and the surviving numbers are
// lowered by the count of removed rows before them: removing {2, 5} turns view {6, 2, 3} into {4,
// 2}.
void DataSetPrivate::rowsRemoved(const std::vector<int> &rows)
{
    bool currentGone = false;
    int removedBefore = 0;
    size_t out = 0;
    // Each old row's new number (-1 when removed), made in one pass over the rows; a few removed
    // rows are looked up instead.
    if (rows.size() < 64) {
        for (size_t i = 0; i < view.size(); ++i) {
            const int r = view[i];
            auto it = std::lower_bound(rows.begin(), rows.end(), r);
            if (it != rows.end() && *it == r) {
                // Only removed entries ahead of the cursor shift it. If the current row itself
                // goes, pos stays and so lands on the next survivor.
                if (int(i) < pos)
                    ++removedBefore;
                else if (int(i) == pos)
                    currentGone = true;
                continue;
            }
            view[out++] = r - int(it - rows.begin());
        }
    } else {
        // data->rows is already the reduced count, so the removed rows are added back to cover the
        // old numbers.
        const int oldRows = data ? data->rows + int(rows.size()) : 0;
        std::vector<int> renumber(size_t(std::max(oldRows, 0)));
        for (int r = 0, k = 0, n = 0; r < oldRows; ++r) {
            if (k < int(rows.size()) && rows[size_t(k)] == r) {
                renumber[size_t(r)] = -1;
                ++k;
            } else {
                renumber[size_t(r)] = n++;
            }
        }
        for (size_t i = 0; i < view.size(); ++i) {
            const int r = view[i];
            const int now = r >= 0 && r < oldRows ? renumber[size_t(r)] : -1;
            if (now < 0) {
                if (int(i) < pos)
                    ++removedBefore;
                else if (int(i) == pos)
                    currentGone = true;
                continue;
            }
            view[out++] = now;
        }
    }
    // The numbers in view have been lowered by now even when none was dropped; only the cursor
    // work and the signals are skipped.
    if (out == view.size()) return; // none of ours
    view.resize(out);
    pos -= removedBefore;
    if (pos >= int(view.size())) pos = int(view.size()) - 1;
    if (view.empty()) bof = eof = true;
    // The edited row is looked up by id, as its number may have changed. If it is gone there is
    // nothing left to post or restore.
    if (editId >= 0 && rs.rowOfId(editId) < 0) dropEdit();
    changed();
    if (currentGone) scrolled();
}

// Called from within the recordset's append. A row added by someone else joins the view only if it
// passes the filter, at its sorted place.
void DataSetPrivate::rowAppended(int row)
{
    if (appending) {
        // Our own append: the new row stands at the end until it is posted.
        view.push_back(row);
        pos = int(view.size()) - 1;
        return;
    }
    if (!passes(row)) return;
    auto it = sortKeys.empty() ? view.end()
                               : std::upper_bound(view.begin(), view.end(), row,
                                                  [this](int a, int b) { return before(a, b); });
    int at = int(it - view.begin());
    view.insert(it, row);
    // In an empty view the new row becomes current. Otherwise an insert at or before the cursor
    // shifts it, so it stays on the same record: with pos 3 and an insert at 1, pos becomes 4.
    if (pos < 0) {
        pos = 0;
        bof = eof = false;
    } else if (at <= pos) {
        ++pos;
    }
    changed();
}

// ---- DataSet -------------------------------------------------------------------------------------

DataSet::DataSet(QObject *parent) : QObject(parent), d(new DataSetPrivate(this)) {}

DataSet::~DataSet()
{
    delete d;
}

// An open edit is posted while the old recordset is still attached. Filter and sort texts refer to
// fields, so both are compiled again for the new recordset before the view is built. A filter that
// fails keeps its text and sets lastError; a sort that fails is dropped together with its text, as
// it is when the new recordset is not open.
void DataSet::setRecordset(const Recordset &rs)
{
    if (d->isOpen()) d->checkBrowse();
    const State old = d->state;
    d->attach(rs);
    d->state = d->isOpen() ? Browse : Inactive;
    d->filter.reset();
    if (d->isOpen() && !d->filterText.trimmed().isEmpty()) {
        QString err;
        d->filter = detail::compileFilter(d->filterText, rs, &err);
        if (!d->filter) d->lastError = err;
    }
    std::vector<detail::SortKey> keys;
    if (d->isOpen() && detail::parseSort(d->sortText, rs, keys, nullptr)) {
        d->sortKeys = keys;
    } else {
        d->sortKeys.clear();
        d->sortText.clear();
    }
    d->rebuild();
    if (old != d->state) d->stateChanged();
    d->changed();
    d->scrolled();
}

Recordset DataSet::recordset() const
{
    return d->rs;
}
bool DataSet::isOpen() const
{
    return d->isOpen();
}

// Posts before detaching, because posting needs the recordset. The filter and sort texts stay for
// the next setRecordset().
void DataSet::close()
{
    if (!d->isOpen()) return;
    d->checkBrowse();
    d->detach();
    d->state = Inactive;
    d->stateChanged();
    d->changed();
}

// The settings are copied first because setRecordset() compiles them. The clone has its own view
// and cursor and starts at its first record, not at this one's.
DataSet *DataSet::clone(QObject *parent) const
{
    auto *c = new DataSet(parent);
    c->d->filterText = d->filterText;
    c->d->filtered = d->filtered;
    c->d->sortText = d->sortText;
    c->d->collator = d->collator;
    if (d->isOpen()) c->setRecordset(d->rs);
    return c;
}

DataSet::State DataSet::state() const
{
    return d->state;
}

int DataSet::recordCount() const
{
    return int(d->view.size());
}
bool DataSet::isEmpty() const
{
    return d->view.empty();
}
int DataSet::recNo() const
{
    return d->pos + 1;
}
void DataSet::setRecNo(int recNo)
{
    if (d->view.empty()) return;
    d->checkBrowse();
    d->setPos(recNo - 1);
}
bool DataSet::bof() const
{
    return d->bof;
}
bool DataSet::eof() const
{
    return d->eof;
}

// bof is set after setPos(), which clears it.
void DataSet::first()
{
    if (!d->isOpen()) return;
    d->checkBrowse();
    if (d->view.empty()) return;
    d->setPos(0);
    d->bof = true;
}

void DataSet::last()
{
    if (!d->isOpen()) return;
    d->checkBrowse();
    if (d->view.empty()) return;
    d->setPos(int(d->view.size()) - 1);
    d->eof = true;
}

void DataSet::next()
{
    moveBy(1);
}
void DataSet::prior()
{
    moveBy(-1);
}

// Returns the distance really moved. eof and bof are set only by a step past the end, not by
// landing on the last or first record, so a loop that runs until eof() still visits the last one.
// With 5 records and pos 3, moveBy(4) aims at 7, stops at 4, returns 1 and sets eof.
int DataSet::moveBy(int distance)
{
    if (!d->isOpen() || distance == 0) return 0;
    d->checkBrowse();
    if (d->view.empty()) {
        d->bof = d->eof = true;
        return 0;
    }
    const int last = int(d->view.size()) - 1;
    // Added in 64 bits, so a very large distance cannot overflow before it is clamped.
    const qint64 target = qint64(d->pos) + distance;
    const int to = int(std::clamp<qint64>(target, 0, last));
    const int moved = to - d->pos;
    d->setPos(to);
    if (target > last) d->eof = true;
    if (target < 0) d->bof = true;
    return moved;
}

int DataSet::rowAt(int recNo) const
{
    return recNo >= 1 && recNo <= int(d->view.size()) ? d->view[size_t(recNo - 1)] : -1;
}

int DataSet::currentRow() const
{
    return d->currentRow();
}

// A linear search giving a 1-based number, or 0 when the row is not in the view. A row of -1 also
// gives 0, which the bookmark methods use for ids that are no longer found.
int DataSet::recNoOfRow(int row) const
{
    auto it = std::find(d->view.begin(), d->view.end(), row);
    return it == d->view.end() ? 0 : int(it - d->view.begin()) + 1;
}

int DataSet::fieldCount() const
{
    return d->rs.fieldCount();
}
const FieldDef &DataSet::fieldDef(int index) const
{
    return d->rs.field(index);
}
int DataSet::fieldIndex(const QString &name) const
{
    return d->rs.fieldIndex(name);
}

QVariant DataSet::fieldValue(const QString &name) const
{
    return fieldValue(d->warnField(name));
}
QVariant DataSet::fieldValue(int field) const
{
    return d->rs.value(d->currentRow(), field);
}
QString DataSet::fieldText(const QString &name) const
{
    return d->rs.text(d->currentRow(), d->warnField(name));
}
bool DataSet::fieldIsNull(const QString &name) const
{
    return d->rs.isNull(d->currentRow(), d->warnField(name));
}
QVariant DataSet::value(int recNo, int field) const
{
    return d->rs.value(rowAt(recNo), field);
}
QString DataSet::text(int recNo, int field) const
{
    return d->rs.text(rowAt(recNo), field);
}

// The search comes first, so a failed locate leaves the cursor and an open edit untouched.
bool DataSet::locate(const QString &keyFields, const QVariant &keyValues, LocateOptions options)
{
    int at = findRecNo(keyFields, keyValues, options);
    if (at <= 0) return false;
    d->checkBrowse();
    d->setPos(at - 1);
    return true;
}

int DataSet::findRecNo(const QString &keyFields, const QVariant &keyValues, LocateOptions options) const
{
    if (!d->isOpen() || d->view.empty()) return 0;
    QStringList names = keyFields.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
    QVariantList values;
    if (names.size() == 1) {
        // A single key may come bare or in a list of one; 42 and [42] search for the same value.
        QVariantList list =
            keyValues.typeId() == QMetaType::QVariantList ? keyValues.toList() : QVariantList();
        values << (list.size() == 1 ? list.first() : keyValues);
    } else if (keyValues.canConvert<QVariantList>()) {
        values = keyValues.toList();
    }
    if (names.isEmpty() || values.size() != names.size()) {
        d->lastError =
            QStringLiteral("查找条件有误：%1 个字段对应 %2 个值").arg(names.size()).arg(values.size());
        return 0;
    }
    struct Key
    {
        const detail::Column *col;
        CellConst value;
    };
    std::vector<Key> keys;
    for (qsizetype i = 0; i < names.size(); ++i) {
        int f = d->rs.fieldIndex(names[i].trimmed());
        if (f < 0) {
            d->lastError = QStringLiteral("查找条件有误：没有名为 %1 的字段").arg(names[i].trimmed());
            return 0;
        }
        Key k{&d->data->cols[size_t(f)], {}};
        // Each key is converted once here, ahead of the row loop. A value that cannot be converted
        // is a plain miss and leaves lastError alone.
        if (!CellConst::make(*k.col, values[i], k.value)) return 0; // a value no cell of the field can hold
        keys.push_back(std::move(k));
    }
    const bool ci = options.testFlag(CaseInsensitive);
    const bool partial = options.testFlag(PartialKey);
    // Walks the view, so filtered rows are not found and the first match is first in sort order.
    for (size_t p = 0; p < d->view.size(); ++p) {
        const int row = d->view[p];
        bool all = true;
        for (const Key &k : keys)
            if (!k.value.matches(*k.col, row, ci, partial)) {
                all = false;
                break;
            }
        if (all) return int(p) + 1;
    }
    return 0;
}

// Compiles before touching anything, so a bad filter returns false with the old one still in force
// and an open edit still open. While closed the text is only stored, and setRecordset() compiles
// it. A blank filter also switches filtering off, any other switches it on.
bool DataSet::setFilter(const QString &filter)
{
    std::unique_ptr<detail::FilterNode> compiled;
    const bool empty = filter.trimmed().isEmpty();
    if (!empty && d->isOpen()) {
        QString err;
        compiled = detail::compileFilter(filter, d->rs, &err);
        if (!compiled) {
            d->lastError = err;
            return false;
        }
    }
    if (d->isOpen()) d->checkBrowse();
    d->filterText = filter;
    d->filter = std::move(compiled);
    d->filtered = !empty;
    if (d->isOpen()) {
        d->rebuild();
        d->changed();
        d->scrolled();
    }
    return true;
}

QString DataSet::filter() const
{
    return d->filterText;
}

void DataSet::setFiltered(bool on)
{
    if (d->filtered == on) return;
    if (d->isOpen()) d->checkBrowse();
    d->filtered = on;
    // There can be a filter text without a compiled filter, for instance after it failed to
    // compile in setRecordset(), so compiling is tried again.
    if (on && d->isOpen() && !d->filter && !d->filterText.trimmed().isEmpty()) {
        QString err;
        d->filter = detail::compileFilter(d->filterText, d->rs, &err);
        if (!d->filter) d->lastError = err;
    }
    if (d->isOpen()) {
        d->rebuild();
        d->changed();
        d->scrolled();
    }
}

bool DataSet::filtered() const
{
    return d->filtered;
}

// A sort that does not parse changes nothing but lastError. While closed the text is stored
// unchecked and parsed by setRecordset().
bool DataSet::setSort(const QString &sort)
{
    std::vector<detail::SortKey> keys;
    if (d->isOpen()) {
        QString err;
        if (!detail::parseSort(sort, d->rs, keys, &err)) {
            d->lastError = err;
            return false;
        }
        d->checkBrowse();
    }
    d->sortText = sort.trimmed();
    d->sortKeys = std::move(keys);
    if (d->isOpen()) {
        // A new order does not change which rows pass the filter, so the view is sorted again
        // rather than rebuilt.
        d->resort();
        d->pos = d->view.empty() ? -1 : 0;
        d->bof = true;
        d->eof = d->view.empty();
        d->changed();
        d->scrolled();
    }
    return true;
}

QString DataSet::quoteSortField(const QString &fieldName)
{
    return detail::quoteSortField(fieldName);
}

QString DataSet::sort() const
{
    return d->sortText;
}

// Only stores the collator. Set it before the sort, because the view takes the new order at the
// next full sort.
void DataSet::setSortLocale(const QLocale &locale)
{
    d->collator.emplace(locale);
}

void DataSet::clearSortLocale()
{
    d->collator.reset();
}

bool DataSet::hasSortLocale() const
{
    return d->collator.has_value();
}
QString DataSet::lastError() const
{
    return d->lastError;
}

// Keeps a copy of the record for cancel(). Null flags are saved beside the texts because a null
// and an empty text could not be told apart afterwards. The record is remembered by id, since row
// numbers shift when other rows are removed.
void DataSet::edit()
{
    if (!d->isOpen() || d->state == Edit || d->state == Insert) return;
    if (d->view.empty()) {
        append();
        return;
    }
    const int row = d->currentRow();
    d->editId = d->rs.rowId(row);
    d->savedText.clear();
    d->savedNull.assign(size_t(d->rs.fieldCount()), false);
    for (int f = 0; f < d->rs.fieldCount(); ++f) {
        d->savedNull[size_t(f)] = d->rs.isNull(row, f);
        d->savedText << d->rs.text(row, f);
    }
    d->state = Edit;
    d->stateChanged();
}

void DataSet::append()
{
    if (!d->isOpen()) return;
    d->checkBrowse();
    // Makes rowAppended(), which runs inside appendRow(), put the row last and current without
    // testing filter or sort. A blank new record would otherwise often be filtered out before it
    // could be filled in; post() gives it its proper place.
    d->appending = true;
    const int row = d->rs.appendRow();
    d->appending = false;
    d->editId = d->rs.rowId(row);
    d->bof = d->eof = false;
    d->state = Insert;
    d->stateChanged();
    d->changed();
    d->scrolled();
}

bool DataSet::setFieldValue(const QString &name, const QVariant &value)
{
    return setFieldValue(d->warnField(name), value);
}

bool DataSet::setFieldValue(int field, const QVariant &value)
{
    if (!d->isOpen() || field < 0 || field >= d->rs.fieldCount()) return false;
    if (d->state == Browse) edit();
    // Read after edit(), which appends a record when the view is empty and so changes the current
    // row.
    const int row = d->currentRow();
    if (row < 0 || !d->rs.setValue(row, field, value)) return false;
    d->recordChanged(field);
    return true;
}

// The values are in the recordset already, so posting ends the edit and lets the row take its
// place under filter and sort. The state is Browse before reposition() sends signals, so a handler
// that moves the cursor does not post a second time.
void DataSet::post()
{
    if (d->state != Edit && d->state != Insert) return;
    d->editId = -1;
    d->savedText.clear();
    d->savedNull.clear();
    d->state = Browse;
    d->reposition();
    d->stateChanged();
}

void DataSet::cancel()
{
    if (d->state == Insert) {
        const int row = d->rs.rowOfId(d->editId);
        // The edit is closed before the row is removed, because the removal calls rowsRemoved()
        // and its signals, whose handlers should find no edit in progress.
        d->editId = -1;
        d->state = Browse;
        if (row >= 0) d->rs.removeRow(row);
        d->stateChanged();
        return;
    }
    if (d->state != Edit) return;
    const int row = d->rs.rowOfId(d->editId);
    if (row >= 0) {
        for (int f = 0; f < d->rs.fieldCount() && f < d->savedText.size(); ++f) {
            if (d->savedNull[size_t(f)])
                d->rs.setNull(row, f);
            else
                d->rs.setText(row, f, d->savedText[f]);
        }
    }
    d->dropEdit();
    // All fields were written back, so -1 is sent in place of a single field index.
    d->recordChanged(-1);
}

void DataSet::deleteRecord()
{
    if (!d->isOpen() || d->view.empty()) return;
    // Cancelling an insert removes the new row already; going on to removeRow() would delete its
    // neighbour too.
    if (d->state == Insert) {
        cancel();
        return;
    }
    if (d->state == Edit) cancel();
    d->rs.removeRow(d->currentRow());
}

void DataSet::deleteRecords(const QList<int> &recNos)
{
    if (!d->isOpen() || d->view.empty()) return;
    d->checkBrowse();
    // Record numbers are turned into row numbers before anything is removed, as each removal would
    // shift them. Numbers outside the view are skipped.
    QList<int> rows;
    rows.reserve(recNos.size());
    for (int r : recNos)
        if (int row = rowAt(r); row >= 0) rows << row;
    d->rs.removeRows(rows);
}

// A bookmark is a row id, so it still points to the same record after sorting or after other rows
// are removed.
DataSet::Bookmark DataSet::bookmark() const
{
    return d->currentId();
}

// Fails without moving or posting when the record is gone or hidden by the filter.
bool DataSet::gotoBookmark(Bookmark bookmark)
{
    int p = recNoOfRow(d->rs.rowOfId(bookmark));
    if (p <= 0) return false;
    d->checkBrowse();
    d->setPos(p - 1);
    return true;
}

bool DataSet::bookmarkValid(Bookmark bookmark) const
{
    return d->isOpen() && recNoOfRow(d->rs.rowOfId(bookmark)) > 0;
}

// Calls nest. Only the outermost one clears the pending flag and remembers the current record.
void DataSet::disableControls()
{
    if (d->disableCount++ == 0) {
        d->pendingChange = false;
        d->idAtDisable = d->currentId();
    }
}

// Only the call that matches the outermost disableControls() sends anything, and a surplus call is
// ignored. However many changes were held back, one dataSetChanged goes out, followed by
// afterScroll if the current record differs from the remembered one by id.
void DataSet::enableControls()
{
    if (d->disableCount == 0 || --d->disableCount > 0) return;
    if (!d->pendingChange) return;
    d->pendingChange = false;
    Q_EMIT dataSetChanged();
    if (d->currentId() != d->idAtDisable) Q_EMIT afterScroll();
}

bool DataSet::controlsDisabled() const
{
    return d->disableCount > 0;
}

// Refers to the live view, so its contents change with the next filter, sort, append or removal;
// copy it to keep it across those.
const std::vector<int> &DataSet::viewRows() const
{
    return d->view;
}

} // namespace qnfa
