/*
 * Turns the rows of an executed statement into recordset XML while working out each column's type
 * from its declaration and its values. Each cell is first observed, which may change its column's
 * type, and then written in the type now settled. If a type changes after values were written
 * under the old one, the types are frozen, the rows dropped and the statement read again from the
 * start. Field definitions are made last, because widths and integer sizes depend on the values
 * seen.
 */
#include "RecordsetWriter.h"

#include "data/Recordset.h"
#include "data/RecordsetXmlStream.h"

#include <QDateTime>

#include <limits>
#include <vector>

namespace implhost::db {

namespace {
using qnfa::DataType::Boolean;
using K = DeclaredKind;

// What the values seen so far say about a column.
struct Seen
{
    bool anyInt = false, anyReal = false, anyText = false, anyBlob = false;
    bool badDate = false, badDateTime = false, wide = false, notBoolean = false, notDecimal = false;
    int longest = 0; // UTF-16 length of the longest value written as text
};

// The type a column is sent in, given its declared kind and what its values showed.
K settle(K declared, const Seen &s)
{
    // Blobs alone make the column a Blob whatever was declared; blobs mixed with other values make
    // it Text.
    if (s.anyBlob) return (s.anyInt || s.anyReal || s.anyText) ? K::Text : K::Blob;
    switch (declared) {
    case K::Text:
    case K::Blob:
        return K::Text;
    case K::Integer:
    case K::Boolean:
        if (s.anyText) return K::Text;
        if (s.anyReal) return K::Real;
        // A boolean column holding only 0 and 1 stays Boolean; a 2 makes it Integer, and a 2.5
        // would already have made it Real above.
        return declared == K::Boolean && s.notBoolean ? K::Integer : declared;
    case K::Real:
        return s.anyText ? K::Text : K::Real;
    case K::Numeric:
        return s.anyText || s.notDecimal ? K::Text : K::Numeric;
    case K::Date:
        // anyText is not consulted for dates, since a well-formed date text sets it too. A text
        // that is no date at all forces Text; one with a time, such as "2024-05-01 08:30:00", only
        // widens Date to DateTime.
        if (s.anyInt || s.anyReal || s.badDateTime) return K::Text;
        return s.badDate ? K::DateTime : K::Date;
    case K::DateTime:
        return (s.anyInt || s.anyReal || s.badDateTime) ? K::Text : K::DateTime;
    case K::Unknown:
        if (s.anyText) return K::Text;
        if (s.anyReal) return K::Real;
        if (s.anyInt) return K::Integer;
        return K::Text;
    }
    return K::Text;
}

QDateTime parseDateTime(const QString &text)
{
    QString t = text.trimmed();
    // SQL texts often separate date and time with a space where ISO 8601 has a T: "2024-05-01
    // 08:30:00" becomes "2024-05-01T08:30:00".
    if (t.size() > 10 && t.at(10) == QLatin1Char(' ')) t[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid()) {
        // A bare date counts as midnight, which is also how observe recognises a value without a
        // time.
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

// UTF-16 length of valid UTF-8, or -1 when the bytes are not valid UTF-8.
int utf16Length(std::string_view s)
{
    int n = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const size_t len = s.size();
    for (size_t i = 0; i < len;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            ++n;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // The lead byte gives the number of continuation bytes and the top bits of the code point.
        // C0, C1 and anything above F4 cannot start a valid sequence.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return -1;
        }
        // The last byte needed is at i + extra, so that index must lie inside the text; a sequence
        // cut off at the end is invalid.
        if (i + size_t(extra) >= len) return -1;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = p[i + size_t(k)];
            if ((cc & 0xC0) != 0x80) return -1;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects overlong forms, surrogates and values above U+10FFFF. The bytes E2 82 AC give
        // 0x20AC, which passes and counts as one unit.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return -1;
        // Code points from U+10000 up take a surrogate pair in UTF-16, so four bytes count as two
        // units.
        n += extra == 3 ? 2 : 1;
        i += size_t(extra) + 1;
    }
    return n;
}

// Keeps, per column, the declaration, the findings, the current type and whether anything was
// written. The order is markWritten, pass, then freeze and a second pass if the first returned
// false, and fields at the end.
class Writer
{
public:
    Writer(Statement &st, qnfa::RecordsetXmlStream &out) : m_st(st), m_out(out)
    {
        for (int c = 0; c < st.columnCount(); ++c)
            m_cols.push_back(st.column(c));
        m_seen.resize(m_cols.size());
        m_kind.resize(m_cols.size());
        // With no values seen yet this gives the type of the declaration alone; an undeclared
        // column starts as Text.
        for (size_t c = 0; c < m_cols.size(); ++c)
            m_kind[c] = settle(m_cols[c].kind, m_seen[c]);
    }

    // One pass over the rows; false when a column's type changed after rows were written under
    // the old one (the rows must then be written again with the types now known).
    bool pass()
    {
        bool stable = true;
        while (m_st.next()) {
            m_out.beginRow();
            for (size_t c = 0; c < m_cols.size(); ++c) {
                // The pass goes on after a change instead of stopping, so that the second pass
                // knows the findings of all rows.
                if (!cell(int(c))) stable = false;
            }
            m_out.endRow();
            ++m_rows;
        }
        return stable;
    }

    // Fixes every column's type to what the first pass found, for the second pass.
    void freeze()
    {
        m_frozen = true;
        for (size_t c = 0; c < m_cols.size(); ++c) {
            m_kind[c] = settle(m_cols[c].kind, m_seen[c]);
            // Lengths were counted only for cells written as text, so they are counted anew:
            // numbers written as integers before a column turned to Text now need their width
            // included.
            m_seen[c].longest = 0;
        }
        m_rows = 0;
    }

    QList<qnfa::FieldDef> fields() const
    {
        QList<qnfa::FieldDef> out;
        for (size_t c = 0; c < m_cols.size(); ++c)
            out << fieldFor(c);
        return out;
    }

private:
    // Notes what the value says about its column; false when the column's type changes with it.
    bool observe(int c, ValueClass vc)
    {
        Seen &s = m_seen[size_t(c)];
        const K declared = m_cols[size_t(c)].kind;
        switch (vc) {
        case ValueClass::Integer: {
            s.anyInt = true;
            const qint64 n = m_st.int64(c);
            // A value such as 2147483648 does not fit 32 bits and makes fieldFor choose BigInt.
            // The XML value is written the same way, so this needs no second pass.
            if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
                s.wide = true;
            if (n != 0 && n != 1) s.notBoolean = true;
            break;
        }
        case ValueClass::Real:
            s.anyReal = true;
            break;
        case ValueClass::Blob:
            s.anyBlob = true;
            break;
        case ValueClass::Decimal:
            // A decimal of the server: exact digits for a NUMERIC column, else text.
            if (declared == K::Numeric) {
                std::string canonical;
                // Digits that cannot be put in canonical form turn the whole column to Text, where
                // they are sent as the server wrote them.
                if (!qnfa::recordsetxml::canonicalDecimal(m_st.bytes(c), canonical)) s.notDecimal = true;
            } else {
                s.anyText = true;
            }
            break;
        case ValueClass::Null:
            break;
        case ValueClass::Text:
            s.anyText = true;
            if (declared == K::Date || declared == K::DateTime) {
                const QDateTime dt = parseDateTime(textOf(c));
                if (!dt.isValid())
                    s.badDate = s.badDateTime = true;
                else if (dt.time() != QTime(0, 0))
                    s.badDate = true;
            }
            break;
        }
        if (m_frozen) return true;
        const K now = settle(declared, s);
        // A change matters only once the column has a written value. An undeclared column that
        // starts as Text and meets 5 as its first value becomes Integer without a second pass.
        const bool changed = now != m_kind[size_t(c)] && m_written[size_t(c)];
        m_kind[size_t(c)] = now;
        return !changed;
    }

    QString textOf(int c) const
    {
        const std::string_view b = m_st.bytes(c);
        return QString::fromUtf8(b.data(), qsizetype(b.size()));
    }

    void writeText(int c, std::string_view utf8)
    {
        int n = utf16Length(utf8);
        if (n < 0) {
            // Not valid UTF-8: what a QString makes of it (each bad byte a replacement character).
            const QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
            n = int(s.size());
            m_out.text(c, QStringView(s));
        } else {
            m_out.text(c, utf8);
        }
        // The length is in UTF-16 units, not bytes, because it becomes the size of a VarWChar
        // field.
        m_seen[size_t(c)].longest = std::max(m_seen[size_t(c)].longest, n);
    }
    void writeText(int c, const QString &s)
    {
        m_out.text(c, QStringView(s));
        m_seen[size_t(c)].longest = std::max(m_seen[size_t(c)].longest, int(s.size()));
    }

    bool cell(int c)
    {
        const ValueClass vc = m_st.valueClass(c);
        // A null writes nothing, says nothing about the type and leaves the column unwritten, so
        // leading nulls never cause a second pass.
        if (vc == ValueClass::Null) return true;
        // observe must run before the kind is read, as it may change it, and before m_written is
        // set, or the first value would count as written under the old type.
        const bool stable = m_frozen || observe(c, vc);
        if (!m_frozen) m_written[size_t(c)] = true;
        const K kind = m_kind[size_t(c)];
        switch (kind) {
        case K::Integer:
        case K::Boolean:
            m_out.integer(c, m_st.int64(c));
            break;
        case K::Real:
            m_out.real(c, vc == ValueClass::Integer ? double(m_st.int64(c)) : m_st.real(c));
            break;
        case K::Numeric:
            if (vc == ValueClass::Integer)
                m_out.decimal(c, std::string_view(QByteArray::number(m_st.int64(c)).constData()));
            else if (vc == ValueClass::Real)
                m_out.decimal(c, m_st.real(c)); // inf and nan: no value, as a recordset keeps them
            else
                m_out.decimal(c, m_st.bytes(c));
            break;
        case K::Date:
        case K::DateTime: {
            const QDateTime dt = parseDateTime(textOf(c));
            // Milliseconds counted from Julian day 0: 1970-01-01 is day 2440588 and gives
            // 210866803200000, and noon that day adds 43200000.
            const qint64 v =
                dt.date().toJulianDay() * 86400000 + (kind == K::Date ? 0 : dt.time().msecsSinceStartOfDay());
            m_out.date(c, v, kind == K::Date ? qnfa::DataType::DBDate : qnfa::DataType::DBTimeStamp);
            break;
        }
        case K::Blob:
            writeText(c, textOf(c));
            break;
        case K::Text:
        case K::Unknown:
            switch (vc) {
            case ValueClass::Integer: {
                const QByteArray digits = QByteArray::number(m_st.int64(c));
                writeText(c, std::string_view(digits.constData(), size_t(digits.size())));
                break;
            }
            case ValueClass::Real:
                writeText(c, QVariant(m_st.real(c)).toString());
                break;
            case ValueClass::Blob:
                writeText(c, textOf(c));
                break;
            default:
                // Text and server decimals go straight from the backend's bytes, without a detour
                // through QString when they are valid UTF-8.
                writeText(c, m_st.bytes(c));
                break;
            }
            break;
        }
        return stable;
    }

    qnfa::FieldDef fieldFor(size_t c) const
    {
        using namespace qnfa;
        const ColumnInfo &col = m_cols[c];
        const Seen &s = m_seen[c];
        FieldDef f;
        f.name = col.name;
        switch (settle(col.kind, s)) {
        case K::Integer:
            f.dataType = s.wide ? DataType::BigInt : DataType::Integer;
            f.size = s.wide ? 8 : 4;
            f.precision = s.wide ? 19 : 10;
            break;
        case K::Boolean:
            f.dataType = DataType::Boolean;
            f.size = 2;
            break;
        case K::Real:
            f.dataType = DataType::Double;
            f.size = 8;
            f.precision = 15;
            break;
        case K::Numeric:
            f.dataType = DataType::Numeric;
            f.size = 19;
            // NUMERIC(18,2) gives precision 18 and scale 2; a precision without a scale gives
            // scale 0. With neither declared, the field keeps its defaults.
            if (col.size > 0 || col.scale >= 0) {
                f.precision = col.size;
                f.numericScale = std::max(col.scale, 0);
            }
            break;
        case K::Date:
            f.dataType = DataType::DBDate;
            f.size = 6;
            break;
        case K::DateTime:
            f.dataType = DataType::DBTimeStamp;
            f.size = 16;
            break;
        case K::Blob:
            f.dataType = DataType::VarBinary;
            break;
        case K::Text:
        case K::Unknown:
            f.dataType = DataType::VarWChar;
            // The declared length is a minimum: VARCHAR(20) with a value of 35 units is sent as
            // 35, and an undeclared column without text as 1.
            f.size = std::max(col.size, std::max(s.longest, 1));
            break;
        }
        return f;
    }

public:
    // Must run before the first pass: observe and cell index m_written, which is empty until then.
    void markWritten() { m_written.assign(m_cols.size(), false); }

private:
    Statement &m_st;
    qnfa::RecordsetXmlStream &m_out;
    std::vector<ColumnInfo> m_cols;
    std::vector<Seen> m_seen;
    std::vector<K> m_kind;
    std::vector<bool> m_written;
    bool m_frozen = false;
    int m_rows = 0;
};
} // namespace

bool writeRecordset(Statement &st, QByteArray &xml, QString &error)
{
    QStringList names;
    for (int c = 0; c < st.columnCount(); ++c)
        names << st.column(c).name;
    qnfa::RecordsetXmlStream out(names);
    Writer w(st, out);
    w.markWritten();
    const bool stable = w.pass();
    // next returns false both at the end and on an error, so failed has to tell them apart. xml is
    // left untouched on any failure.
    if (st.failed(error)) return false;
    if (!stable) {
        w.freeze();
        // The rows written under the old types must go before the second pass, or they would
        // appear twice.
        out.clearRows();
        if (!st.rewind(error)) return false;
        w.pass();
        if (st.failed(error)) return false;
    }
    xml = out.finish(w.fields());
    return true;
}

} // namespace implhost::db
