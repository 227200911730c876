/*
 * Turns a filter literal or locate key into the storage form of a column once, then tests that
 * column's cells against it row by row. make() picks the representation from the column's kind and
 * the variant's type: i for integers and dates, d for floating point, text for strings and
 * decimals. compare() reads the member that the column's kind calls for, so a constant must be
 * used with the column it was made for. matches() settles nulls first, then uses a prefix test or
 * compare().
 */
#include "CellMatch.h"

#include "CellCodec.h"

#include <QDateTime>

#include <cmath>

namespace qnfa::detail {

namespace {

// Relies on operator< alone, so two values that cannot be ordered, such as a NaN and a number,
// give 0. The Float case in compare() therefore handles NaN before it comes here.
int cmp3(auto a, auto b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool isNumberType(int t)
{
    switch (t) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isFractionalType(int t)
{
    return t == QMetaType::Double || t == QMetaType::Float;
}

// Widens char by char, which is right only for ASCII; the callers pass formatted numbers and
// dates.
std::u16string wide(const std::string &ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

std::string utf8Of(const QVariant &v)
{
    QByteArray b = v.toString().toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

} // namespace

// Starts from a fresh constant, so a reused out keeps nothing of its last value. A null value
// succeeds and yields a null constant. After a false return out may be partly filled and must not
// be compared.
bool CellConst::make(const Column &c, const QVariant &value, CellConst &out)
{
    out = CellConst();
    out.kind = c.kind;
    if (!value.isValid() || value.isNull()) {
        out.isNull = true;
        return true;
    }
    const int t = value.typeId();
    const bool number = isNumberType(t);
    const bool dateLike = t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
    switch (c.kind) {
    case Storage::Text: {
        if (isFractionalType(t)) {
            char buf[48];
            out.text = wide(std::string(buf, size_t(formatDouble(value.toDouble(), buf))));
        } else if (t == QMetaType::QDateTime) {
            QDateTime dt = value.toDateTime();
            char buf[48];
            int64_t v = dt.date().toJulianDay() * MsecsPerDay + dt.time().msecsSinceStartOfDay();
            out.text = wide(std::string(buf, size_t(formatDate(v, DataType::Date, buf))));
        } else {
            QString s = value.toString();
            out.text.assign(u16(s));
        }
        return true;
    }
    case Storage::Int:
    case Storage::Float: {
        double dv = 0;
        if (number) {
            if (c.kind == Storage::Int && !isFractionalType(t)) {
                bool ok = false;
                out.i = value.toLongLong(&ok);
                if (!ok) return false;
                out.d = double(out.i);
                return true;
            }
            dv = value.toDouble();
        } else if (dateLike) {
            return false;
        } else {
            std::string s = utf8Of(value);
            if (c.kind == Storage::Int && parseInteger(s, out.i) == CellError::None) {
                out.d = double(out.i);
                return true;
            }
            if (parseDouble(s, dv) != CellError::None) return false;
        }
        out.d = dv;
        // A whole number is compared exactly as an integer: 3.0 becomes i = 3. The 9.2e18 bound
        // lies below 2^63 (about 9.223e18), so the cast cannot overflow. 2.5 sets asDouble
        // instead: cell 2 is then below it, cell 3 above it, and no cell equals it.
        if (c.kind == Storage::Int) {
            if (std::trunc(dv) == dv && std::abs(dv) < 9.2e18)
                out.i = int64_t(dv);
            else
                out.asDouble = true;
        }
        return true;
    }
    case Storage::Decimal: {
        std::string canonical;
        if (isFractionalType(t)) {
            if (!formatDecimalDouble(value.toDouble(), canonical)) return false;
        } else if (number) {
            bool ok = false;
            qlonglong v = value.toLongLong(&ok);
            if (!ok) return false;
            canonical = std::to_string(v);
        } else if (dateLike || parseDecimal(utf8Of(value), canonical) != CellError::None) {
            return false;
        }
        out.text = wide(canonical);
        return true;
    }
    case Storage::Date: {
        if (t == QMetaType::QDateTime) {
            QDateTime dt = value.toDateTime();
            if (!dt.isValid()) return false;
            int64_t ms = dt.time().msecsSinceStartOfDay();
            int64_t day = dt.date().toJulianDay() * MsecsPerDay;
            // DBTime keeps the time, DBDate the day, the other date types the sum. For 1970-01-01
            // 06:00, Julian day 2440588 gives day = 210866803200000 and ms = 21600000, so the sum
            // is 210866824800000.
            out.i = c.dataType == DataType::DBTime ? ms : c.dataType == DataType::DBDate ? day : day + ms;
            return true;
        }
        if (t == QMetaType::QDate) {
            if (!value.toDate().isValid() || c.dataType == DataType::DBTime) return false;
            out.i = value.toDate().toJulianDay() * MsecsPerDay;
            return true;
        }
        if (t == QMetaType::QTime) {
            if (!value.toTime().isValid() || c.dataType != DataType::DBTime) return false;
            out.i = value.toTime().msecsSinceStartOfDay();
            return true;
        }
        if (number) return false;
        return parseDate(utf8Of(value), c.dataType, out.i) == CellError::None;
    }
    }
    return false;
}

int CellConst::compare(const Column &c, int row, bool ci) const
{
    switch (c.kind) {
    case Storage::Int:
        if (asDouble) return cmp3(double(c.ints[size_t(row)]), d);
        return cmp3(c.ints[size_t(row)], i);
    case Storage::Date:
        return cmp3(c.ints[size_t(row)], i);
    case Storage::Float: {
        double x = c.floats[size_t(row)];
        // NaN equals NaN and ranks above every number, an order that operator< alone would not
        // give.
        if (std::isnan(x) || std::isnan(d))
            return std::isnan(x) == std::isnan(d) ? 0 : (std::isnan(x) ? 1 : -1);
        return cmp3(x, d);
    }
    case Storage::Decimal:
        return compareDecimal(c.view(row), text);
    case Storage::Text:
        return compareText(c.view(row), text, ci);
    }
    return 0;
}

// Null matches only null, and compare() is not reached with a null on either side. partial counts
// for Text columns alone; keys of other kinds must match in full.
bool CellConst::matches(const Column &c, int row, bool ci, bool partial) const
{
    const bool cellNull = c.nulls.test(size_t(row));
    if (isNull || cellNull) return isNull && cellNull;
    if (partial && c.kind == Storage::Text) return startsWithText(c.view(row), text, ci);
    return compare(c, row, ci) == 0;
}

} // namespace qnfa::detail
