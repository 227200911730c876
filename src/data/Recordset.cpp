/*
 * Reads and edits typed cells held column by column behind a shared handle. A read checks the
 * cell's range and null bit, then picks the column's array by its storage kind. A write stores the
 * payload first, clears the null bit and calls touch(), so a refused value leaves cell and
 * revision alone. Adding or removing rows updates the columns, row ids and row count together
 * before observers are told. Handles without storage answer with empty, zero or -1 results instead
 * of failing.
 */
#include "Recordset.h"

#include "CellCodec.h"
#include "Recordset_p.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qnfa {

using detail::CellError;
using detail::Column;
using detail::Storage;

bool FieldDef::isInteger() const
{
    switch (dataType) {
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::TinyInt:
    case DataType::BigInt:
    case DataType::Boolean:
    case DataType::UnsignedTinyInt:
    case DataType::UnsignedSmallInt:
    case DataType::UnsignedInt:
    case DataType::UnsignedBigInt:
        return true;
    default:
        return false;
    }
}

bool FieldDef::isFloat() const
{
    return dataType == DataType::Single || dataType == DataType::Double;
}

bool FieldDef::isDecimal() const
{
    return dataType == DataType::Currency || dataType == DataType::Decimal || dataType == DataType::Numeric ||
           dataType == DataType::VarNumeric;
}

bool FieldDef::isBcd() const
{
    return isDecimal();
}

bool FieldDef::isDate() const
{
    return dataType == DataType::Date || dataType == DataType::DBDate || dataType == DataType::DBTime ||
           dataType == DataType::DBTimeStamp;
}

// Defined as the remainder, so a type code that none of the other groups lists, Guid or Binary for
// instance, counts as text.
bool FieldDef::isText() const
{
    return !isInteger() && !isFloat() && !isDecimal() && !isDate();
}

Recordset::Recordset() = default;
Recordset::Recordset(const QList<FieldDef> &fields) : d(new RecordsetData(fields)) {}
Recordset::Recordset(QSharedPointer<RecordsetData> data) : d(std::move(data)) {}
Recordset::~Recordset() = default;

bool Recordset::isValid() const
{
    return !d.isNull();
}

Recordset Recordset::copy() const
{
    if (!d) return {};
    return Recordset(QSharedPointer<RecordsetData>(new RecordsetData(*d)));
}

bool Recordset::sharesWith(const Recordset &other) const
{
    return d && d == other.d;
}

int Recordset::fieldCount() const
{
    return d ? int(d->fields.size()) : 0;
}

// Returns a reference, so a bad index needs an object that outlives the call: the static default
// FieldDef, with an empty name.
const FieldDef &Recordset::field(int index) const
{
    static const FieldDef none;
    if (!d || index < 0 || index >= d->fields.size()) return none;
    return d->fields[index];
}

QList<FieldDef> Recordset::fields() const
{
    return d ? d->fields : QList<FieldDef>();
}

int Recordset::fieldIndex(const QString &name) const
{
    if (!d) return -1;
    // The lookup folds the name to lower case, so byName has to be keyed by lower-case names.
    auto it = d->byName.constFind(name.toLower());
    return it == d->byName.cend() ? -1 : *it;
}

int Recordset::rowCount() const
{
    return d ? d->rows : 0;
}

static bool validCell(const RecordsetData *d, int row, int field)
{
    return d && row >= 0 && row < d->rows && field >= 0 && field < int(d->cols.size());
}

// A cell outside the recordset counts as null. value() and text() rely on this as their range
// check before they index a column.
bool Recordset::isNull(int row, int field) const
{
    return !validCell(d.data(), row, field) || d->cols[size_t(field)].nulls.test(size_t(row));
}

QVariant Recordset::value(int row, int field) const
{
    if (isNull(row, field)) return {};
    const Column &c = d->cols[size_t(field)];
    switch (c.kind) {
    case Storage::Int:
        return QVariant(qlonglong(c.ints[size_t(row)]));
    case Storage::Float:
        return QVariant(c.floats[size_t(row)]);
    case Storage::Decimal:
        return QVariant(detail::decimalToDouble(c.view(row)));
    // Dates are one number, day * MsecsPerDay + milliseconds of the day. For 211,813,491,600,000
    // the division gives Julian day 2451545 (1 January 2000) and the remainder 3,600,000 is 01:00.
    // A DBTime cell has no day part and must leave before the division.
    case Storage::Date: {
        int64_t v = c.ints[size_t(row)];
        if (c.dataType == DataType::DBTime) return QVariant(QTime::fromMSecsSinceStartOfDay(int(v)));
        int64_t julian = v / detail::MsecsPerDay;
        QDate date = QDate::fromJulianDay(julian);
        if (c.dataType == DataType::DBDate) return QVariant(date);
        return QVariant(
            QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(v - julian * detail::MsecsPerDay))));
    }
    case Storage::Text:
        return QVariant(detail::toQString(c.view(row)));
    }
    return {};
}

QString Recordset::text(int row, int field) const
{
    if (isNull(row, field)) return {};
    const Column &c = d->cols[size_t(field)];
    char buf[48];
    switch (c.kind) {
    case Storage::Int:
        // The formatters write into the stack buffer and return the length, which is what bounds
        // the text here.
        return QString::fromLatin1(buf, detail::formatInteger(c.ints[size_t(row)], buf));
    case Storage::Float:
        return QString::fromLatin1(buf, detail::formatDouble(c.floats[size_t(row)], buf));
    case Storage::Date:
        return QString::fromLatin1(buf, detail::formatDate(c.ints[size_t(row)], c.dataType, buf));
    // Decimals are kept as canonical text, so their digits come back exactly, without the trip
    // through double that value() makes.
    case Storage::Decimal:
    case Storage::Text:
        return detail::toQString(c.view(row));
    }
    return {};
}

static int cmp3(auto a, auto b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Three-way result, negative when row a sorts first. Nulls are settled before the payload is read,
// because a null cell's array entry may still hold an old value. Rows and column are not checked
// here; compare() does that for outside callers.
int detail::compareCells(const Column &c, int a, int b, bool ci)
{
    bool an = c.nulls.test(size_t(a)), bn = c.nulls.test(size_t(b));
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    switch (c.kind) {
    case Storage::Int:
    case Storage::Date:
        return cmp3(c.ints[size_t(a)], c.ints[size_t(b)]);
    case Storage::Float: {
        double x = c.floats[size_t(a)], y = c.floats[size_t(b)];
        bool xn = std::isnan(x), yn = std::isnan(y); // NaN after every number, to keep the order strict
        if (xn || yn) return xn == yn ? 0 : (xn ? 1 : -1);
        return cmp3(x, y);
    }
    case Storage::Decimal:
        return detail::compareDecimal(c.view(a), c.view(b));
    case Storage::Text:
        return detail::compareText(c.view(a), c.view(b), ci);
    }
    return 0;
}

int Recordset::compare(int a, int b, int field, Qt::CaseSensitivity cs) const
{
    // A row or field out of range compares as equal, so 0 does not prove that both cells exist.
    if (!validCell(d.data(), a, field) || !validCell(d.data(), b, field)) return 0;
    return detail::compareCells(d->cols[size_t(field)], a, b, cs == Qt::CaseInsensitive);
}

int Recordset::appendRow()
{
    if (!d) return -1;
    // All columns must grow by one entry together with rowIds and rows, since one row number
    // indexes them all. nextId only counts up here, which keeps rowIds ascending for the search in
    // rowOfId().
    for (auto &c : d->cols)
        c.appendNull();
    d->rowIds.push_back(d->nextId++);
    int row = d->rows++;
    d->touch();
    // Observers are told last, so they can already read the new row, whose cells are all null at
    // this point.
    d->notifyAppended(row);
    return row;
}

void Recordset::removeRow(int row)
{
    if (!d || row < 0 || row >= d->rows) return;
    for (auto &c : d->cols)
        c.erase(row);
    d->rowIds.erase(d->rowIds.begin() + row);
    --d->rows;
    d->touch();
    // The number passed on is the row's position before the removal; the storage has already
    // closed the gap.
    d->notifyRemoved({row});
}

void Recordset::removeRows(QList<int> rows)
{
    if (!d) return;
    // Ascending order without duplicates is needed by the single pass below. With 6 rows, a
    // request for {4, 1, 4, 9} becomes {1, 4, 9}, the range test drops 9, and rows {0, 2, 3, 5}
    // are kept.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<int> removed;
    removed.reserve(size_t(rows.size()));
    for (int r : rows)
        if (r >= 0 && r < d->rows) removed.push_back(r);
    if (removed.empty()) return;
    // removeRow() touches and notifies by itself, so this path returns at once to avoid telling
    // observers twice.
    if (removed.size() == 1) {
        removeRow(removed.front());
        return;
    }
    // The rows that stay, found once for every column.
    std::vector<int> kept;
    kept.reserve(size_t(d->rows) - removed.size());
    // k walks through removed in step with i, so each row is compared with just the next one due
    // to go.
    for (int i = 0, k = 0; i < d->rows; ++i) {
        if (k < int(removed.size()) && removed[size_t(k)] == i)
            ++k;
        else
            kept.push_back(i);
    }
    for (auto &c : d->cols)
        c.keepOnly(kept);
    // Compacting in place works because kept[i] is never less than i: an id is read before its
    // slot can be overwritten. Order is preserved, so the ids stay ascending.
    for (size_t i = 0; i < kept.size(); ++i)
        d->rowIds[i] = d->rowIds[size_t(kept[i])];
    d->rowIds.resize(kept.size());
    d->rows = int(kept.size());
    d->touch();
    d->notifyRemoved(removed);
}

namespace {

// Writes a parsed cell; the caller has checked row and field.
bool storeText(Column &c, int row, std::string_view utf8OrAscii, std::u16string_view original)
{
    // Values are parsed into locals and stored after success, so a failed parse leaves payload and
    // null bit as they were. Text columns take the UTF-16 original; the other kinds parse the
    // narrow form.
    switch (c.kind) {
    case Storage::Text:
        c.setArena(row, original.data(), original.size());
        break;
    case Storage::Int: {
        int64_t v = 0;
        CellError e = c.dataType == DataType::Boolean ? detail::parseBoolean(utf8OrAscii, v)
                                                      : detail::parseInteger(utf8OrAscii, v);
        if (e != CellError::None) return false;
        c.ints[size_t(row)] = v;
        break;
    }
    case Storage::Float: {
        double v = 0;
        if (detail::parseDouble(utf8OrAscii, v) != CellError::None) return false;
        c.floats[size_t(row)] = v;
        break;
    }
    case Storage::Decimal: {
        std::string canonical;
        if (detail::parseDecimal(utf8OrAscii, canonical) != CellError::None) return false;
        // Widens char by char without decoding, which is right as long as the canonical decimal
        // text is ASCII.
        std::u16string wide(canonical.begin(), canonical.end());
        c.setArena(row, wide.data(), wide.size());
        break;
    }
    case Storage::Date: {
        int64_t v = 0;
        if (detail::parseDate(utf8OrAscii, c.dataType, v) != CellError::None) return false;
        c.ints[size_t(row)] = v;
        break;
    }
    }
    c.nulls.reset(size_t(row));
    return true;
}

int64_t dateValue(const QDateTime &dt)
{
    // Uses the date and clock time as the QDateTime shows them, with no time zone conversion. 1
    // January 2000, 01:00 gives 2451545 * 86,400,000 + 3,600,000.
    return dt.date().toJulianDay() * detail::MsecsPerDay + dt.time().msecsSinceStartOfDay();
}

} // namespace

// Types that fit the column directly are stored in the switch, which sets done. Strings for
// columns other than text, and types without a direct branch, leave done false and are parsed by
// setText(). An invalid or null variant nulls the cell and counts as success.
bool Recordset::setValue(int row, int field, const QVariant &value)
{
    if (!validCell(d.data(), row, field)) return false;
    if (!value.isValid() || value.isNull()) {
        setNull(row, field);
        return true;
    }
    Column &c = d->cols[size_t(field)];
    const int type = value.typeId();
    // Strings are kept away from QVariant's own number conversion, so they follow the same parsing
    // rules as setText().
    const bool isString =
        type == QMetaType::QString || type == QMetaType::QByteArray || type == QMetaType::QChar;
    bool done = false;
    switch (c.kind) {
    case Storage::Text: {
        QString s;
        if (type == QMetaType::Double || type == QMetaType::Float) {
            char buf[48];
            s = QString::fromLatin1(buf, detail::formatDouble(value.toDouble(), buf));
        } else if (type == QMetaType::QDateTime) {
            char buf[48];
            s = QString::fromLatin1(buf,
                                    detail::formatDate(dateValue(value.toDateTime()), DataType::Date, buf));
        } else if (type == QMetaType::QDate) {
            s = value.toDate().toString(Qt::ISODate);
        } else {
            s = value.toString();
        }
        c.setArena(row, detail::u16(s).data(), size_t(s.size()));
        done = true;
        break;
    }
    case Storage::Int:
        if (type == QMetaType::Double || type == QMetaType::Float) {
            double v = value.toDouble();
            // Whole numbers only: 3.0 passes and 2.5 is refused. NaN fails the equality and
            // infinity the size test. The 9.2e18 limit lies just below 2^63, so the cast cannot
            // overflow.
            if (!(std::trunc(v) == v && std::abs(v) < 9.2e18)) return false;
            c.ints[size_t(row)] = int64_t(v);
            done = true;
        } else if (type == QMetaType::ULongLong) {
            // Larger values would turn negative in the signed 64-bit array.
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) return false;
            c.ints[size_t(row)] = qint64(value.toULongLong());
            done = true;
        } else if (!isString) {
            bool ok = false;
            qlonglong v = value.toLongLong(&ok);
            if (!ok) return false;
            // A Boolean column holds 1 or 0, so an int 5 is stored as 1 here.
            c.ints[size_t(row)] = c.dataType == DataType::Boolean ? (v != 0) : v;
            done = true;
        }
        break;
    case Storage::Float:
        if (!isString) {
            bool ok = false;
            double v = value.toDouble(&ok);
            if (!ok) return false;
            c.floats[size_t(row)] = v;
            done = true;
        }
        break;
    case Storage::Decimal:
        // Just floating values need this formatting. An int 12 goes on to setText() as "12" and
        // stays exact.
        if (type == QMetaType::Double || type == QMetaType::Float) {
            std::string canonical;
            if (!detail::formatDecimalDouble(value.toDouble(), canonical)) return false;
            std::u16string wide(canonical.begin(), canonical.end());
            c.setArena(row, wide.data(), wide.size());
            done = true;
        }
        break;
    case Storage::Date:
        if (type == QMetaType::QDateTime) {
            QDateTime dt = value.toDateTime();
            if (!dt.isValid()) return false;
            // The column decides which part is kept: DBTime drops the day, DBDate drops the time,
            // and the others keep both.
            c.ints[size_t(row)] = c.dataType == DataType::DBTime ? dt.time().msecsSinceStartOfDay()
                                  : c.dataType == DataType::DBDate
                                      ? dt.date().toJulianDay() * detail::MsecsPerDay
                                      : dateValue(dt);
            done = true;
        } else if (type == QMetaType::QDate) {
            QDate date = value.toDate();
            // A bare date has no time to give a DBTime column. In the other date columns it means
            // midnight.
            if (!date.isValid() || c.dataType == DataType::DBTime) return false;
            c.ints[size_t(row)] = date.toJulianDay() * detail::MsecsPerDay;
            done = true;
        } else if (type == QMetaType::QTime) {
            QTime time = value.toTime();
            if (!time.isValid() || c.dataType != DataType::DBTime) return false;
            c.ints[size_t(row)] = time.msecsSinceStartOfDay();
            done = true;
        }
        break;
    }
    if (done) {
        c.nulls.reset(size_t(row));
        d->touch();
        return true;
    }
    // Everything else goes through its text.
    QString s = value.toString();
    // A value that has no text form must stop here; its empty string would otherwise make
    // setText() null the cell and report success.
    if (s.isEmpty() && !value.canConvert<QString>()) return false;
    return setText(row, field, s);
}

bool Recordset::setText(int row, int field, QStringView text)
{
    if (!validCell(d.data(), row, field)) return false;
    Column &c = d->cols[size_t(field)];
    // Blank text, spaces included, means null for numbers and dates. A text column stores it as it
    // is, so an empty text there is not null.
    if (c.kind != Storage::Text && text.trimmed().isEmpty()) {
        setNull(row, field);
        return true;
    }
    // utf8 must stay alive through the storeText() call, which gets a view into it. Text columns
    // skip the conversion.
    QByteArray utf8 = c.kind == Storage::Text ? QByteArray() : text.toUtf8();
    if (!storeText(c, row, std::string_view(utf8.constData(), size_t(utf8.size())), detail::u16(text)))
        return false;
    d->touch();
    return true;
}

void Recordset::setNull(int row, int field)
{
    if (!validCell(d.data(), row, field)) return;
    Column &c = d->cols[size_t(field)];
    // Arena cells give up their text span. Integer, date and float entries keep their old number
    // under the null bit, so readers must test the bitmap first.
    if (c.isArena()) c.setArena(row, nullptr, 0);
    c.nulls.set(size_t(row));
    d->touch();
}

void Recordset::reserve(int rows)
{
    if (!d || rows <= 0) return;
    // Reserves the per-row arrays only. The characters of text and decimal cells still grow their
    // arena as they arrive.
    for (auto &c : d->cols) {
        switch (c.kind) {
        case Storage::Int:
        case Storage::Date:
            c.ints.reserve(size_t(rows));
            break;
        case Storage::Float:
            c.floats.reserve(size_t(rows));
            break;
        case Storage::Text:
        case Storage::Decimal:
            c.spans.reserve(size_t(rows));
            break;
        }
    }
    d->rowIds.reserve(size_t(rows));
}

qsizetype Recordset::memoryUsage() const
{
    if (!d) return 0;
    // Ids are counted by capacity, so space taken by reserve() shows up before rows exist.
    qsizetype n = qsizetype(d->rowIds.capacity() * sizeof(qint64));
    for (const auto &c : d->cols)
        n += c.bytes();
    return n;
}

quint64 Recordset::revision() const
{
    return d ? d->revision : 0;
}

qint64 Recordset::rowId(int row) const
{
    return d && row >= 0 && row < d->rows ? d->rowIds[size_t(row)] : -1;
}

int Recordset::rowOfId(qint64 id) const
{
    return d ? d->rowOfId(id) : -1;
}

static bool validRange(const RecordsetData *d, int field, int firstRow, int count)
{
    // Written as a subtraction because firstRow + count could overflow. With 10 rows and count 4,
    // firstRow 6 passes and 7 fails. A count of 0 is valid up to firstRow 10.
    return d && field >= 0 && field < int(d->cols.size()) && firstRow >= 0 && count >= 0 &&
           firstRow <= d->rows - count;
}

bool Recordset::textViews(int field, int firstRow, int count, QStringView *out) const
{
    if (!validRange(d.data(), field, firstRow, count)) return false;
    const Column &c = d->cols[size_t(field)];
    if (!c.isArena()) return false;
    const char16_t *arena = c.arena.data();
    for (int i = 0; i < count; ++i) {
        const size_t row = size_t(firstRow + i);
        // The views point straight into the arena, so an edit that moves or reuses it leaves them
        // dangling. out needs room for count entries.
        out[i] = c.nulls.test(row) ? QStringView()
                                   : QStringView(arena + c.spans[row].off, qsizetype(c.spans[row].len));
    }
    return true;
}

bool Recordset::integerValues(int field, int firstRow, int count, qint64 *values, bool *nulls) const
{
    if (!validRange(d.data(), field, firstRow, count)) return false;
    const Column &c = d->cols[size_t(field)];
    if (c.kind != detail::Storage::Int) return false;
    for (int i = 0; i < count; ++i) {
        const size_t row = size_t(firstRow + i);
        nulls[i] = c.nulls.test(row);
        // Null cells report 0 rather than the leftover number, so a caller needs nulls[i] to tell
        // them from a real zero.
        values[i] = nulls[i] ? 0 : c.ints[row];
    }
    return true;
}

bool Recordset::dateValues(int field, int firstRow, int count, qint64 *values, bool *nulls) const
{
    if (!validRange(d.data(), field, firstRow, count)) return false;
    const Column &c = d->cols[size_t(field)];
    // The check is on storage kind, so DBTime fields pass as well; the caller needs the field's
    // type to know whether a day is included.
    if (c.kind != detail::Storage::Date) return false;
    for (int i = 0; i < count; ++i) {
        const size_t row = size_t(firstRow + i);
        nulls[i] = c.nulls.test(row);
        values[i] = nulls[i] ? 0 : c.ints[row];
    }
    return true;
}

} // namespace qnfa
