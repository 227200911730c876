/*
 * Builds recordset XML in one growing byte buffer whose front stays free for the field
 * definitions. The constructor fixes the row attribute names and sizes that front room; beginRow,
 * the cell methods and endRow append behind it, and finish fills in the head and gives the buffer
 * away. A cell is always attr, then the value, then a closing quote. m_len is the shared write
 * position, so code writing through a pointer from grow must advance it itself.
 */
#include "RecordsetXmlStream.h"

#include "CellCodec.h"
#include "RecordsetXmlNames_p.h"

#include <cstring>

namespace qnfa {

namespace {
// Longest text of one FIELD element for a field of this name and row attribute.
size_t fieldDefRoom(const QString &name, const std::string &attr)
{
    // 192 covers the fixed text and the numbers: the markup of one element with Attr takes 82
    // characters and five 64-bit numbers at most 20 each, 182 in all. A new attribute in finish
    // needs this raised.
    return 192 + size_t(name.size()) * detail::EscapedUtf8Max + attr.size() * detail::EscapedUtf8Max;
}
} // namespace

RecordsetXmlStream::RecordsetXmlStream(const QStringList &fieldNames) : m_names(fieldNames)
{
    detail::rowAttributeNames(fieldNames, m_attrs, m_explicitAttr);
    // 64 holds the lines around the FIELD elements, 22 characters before and 22 after.
    size_t room = 64;
    for (qsizetype f = 0; f < fieldNames.size(); ++f)
        room += fieldDefRoom(fieldNames.at(f), m_attrs[size_t(f)]);
    m_gap = qsizetype(room);
    m_buf.resize(m_gap + 4096);
    m_len = m_gap;
}

// Makes sure n bytes fit and returns where they go, without moving m_len. Resizing may move the
// buffer, so the pointer holds only until the next call.
char *RecordsetXmlStream::grow(size_t n)
{
    if (m_len + qsizetype(n) > m_buf.size()) {
        qsizetype want = std::max(m_buf.size() * 2, m_len + qsizetype(n));
        m_buf.resize(want);
    }
    return m_buf.data() + m_len;
}

void RecordsetXmlStream::raw(std::string_view s)
{
    std::memcpy(grow(s.size()), s.data(), s.size());
    m_len += qsizetype(s.size());
}

void RecordsetXmlStream::beginRow()
{
    // Every row starts with "<ROW " (also a row of nulls), which text editors of this XML rely on.
    raw("\t\t<ROW ");
    m_firstCell = true;
}

void RecordsetXmlStream::endRow()
{
    raw("/>\n");
}

// Leaves the attribute open after its quote, so the caller must still write a value and the
// closing quote. The 3 extra bytes are the blank, the equals sign and that quote.
void RecordsetXmlStream::attr(int field)
{
    const std::string &name = m_attrs[size_t(field)];
    char *p = grow(name.size() + 3);
    if (!m_firstCell) *p++ = ' ';
    m_firstCell = false;
    std::memcpy(p, name.data(), name.size());
    p += name.size();
    *p++ = '=';
    *p++ = '"';
    m_len = p - m_buf.data();
}

void RecordsetXmlStream::integer(int field, qint64 value)
{
    attr(field);
    char *p = grow(48);
    p += detail::formatInteger(value, p);
    *p++ = '"';
    m_len = p - m_buf.data();
}

void RecordsetXmlStream::real(int field, double value)
{
    attr(field);
    char *p = grow(48);
    p += detail::formatDouble(value, p);
    *p++ = '"';
    m_len = p - m_buf.data();
}

bool RecordsetXmlStream::decimal(int field, std::string_view text)
{
    std::string canonical;
    // Checked before attr, so a refused text leaves the row untouched and the cell can still be
    // written another way.
    if (detail::parseDecimal(text, canonical) != detail::CellError::None) return false;
    attr(field);
    raw(canonical);
    raw("\"");
    return true;
}

bool RecordsetXmlStream::decimal(int field, double value)
{
    std::string canonical;
    if (!detail::formatDecimalDouble(value, canonical)) return false;
    attr(field);
    raw(canonical);
    raw("\"");
    return true;
}

void RecordsetXmlStream::date(int field, qint64 msecs, int dataType)
{
    attr(field);
    char *p = grow(48);
    p += detail::formatDate(msecs, dataType, p);
    *p++ = '"';
    m_len = p - m_buf.data();
}

void RecordsetXmlStream::text(int field, std::string_view utf8)
{
    attr(field);
    char *p = grow(utf8.size() * detail::EscapedUtf8Max + 1);
    p = detail::writeEscapedUtf8(p, utf8);
    *p++ = '"';
    m_len = p - m_buf.data();
}

void RecordsetXmlStream::text(int field, QStringView text)
{
    attr(field);
    char *p = grow(size_t(text.size()) * detail::EscapedUtf8Max + 1);
    p = detail::writeEscapedUtf8(p, detail::u16(text));
    *p++ = '"';
    m_len = p - m_buf.data();
}

void RecordsetXmlStream::clearRows()
{
    m_len = m_gap;
}

QByteArray RecordsetXmlStream::finish(const QList<FieldDef> &fields)
{
    raw("\t</ROWDATA>\n</RECORDSET>\n");
    // The field definitions go at the end of the room left before the rows; the unused front of
    // the room is cut off without copying the rows.
    std::string head = "<RECORDSET>\n\t<FIELDS>\n";
    char num[48];
    auto number = [&](qint64 v) { head.append(num, size_t(detail::formatInteger(v, num))); };
    auto escaped = [&](std::u16string_view s) {
        std::string tmp(s.size() * detail::EscapedUtf8Max, '\0');
        tmp.resize(size_t(detail::writeEscapedUtf8(tmp.data(), s) - tmp.data()));
        head += tmp;
    };
    // Names come from the constructor, not from def, since the gap was measured with them. The
    // shorter list ends the loop.
    for (qsizetype f = 0; f < fields.size() && f < m_names.size(); ++f) {
        const FieldDef &def = fields.at(f);
        head += "\t\t<FIELD Name=\"";
        escaped(detail::u16(m_names.at(f)));
        head += "\" DataType=\"";
        number(def.dataType);
        head += "\" Option=\"";
        number(def.attributes);
        head += "\" Size=\"";
        number(def.size);
        head += "\" Precision=\"";
        number(def.precision);
        head += "\" NumScale=\"";
        number(def.numericScale);
        if (m_explicitAttr[size_t(f)]) {
            head += "\" Attr=\"";
            const std::string &a = m_attrs[size_t(f)];
            std::string tmp(a.size() * detail::EscapedUtf8Max, '\0');
            tmp.resize(size_t(detail::writeEscapedUtf8(tmp.data(), std::string_view(a)) - tmp.data()));
            head += tmp;
        }
        head += "\"/>\n";
    }
    head += "\t</FIELDS>\n\t<ROWDATA>\n";
    // The head must end exactly where the rows begin: with a gap of 1000 and a head of 700 bytes
    // it starts at 300, and those 300 are removed below.
    const qsizetype start = m_gap - qsizetype(head.size());
    Q_ASSERT(start >= 0);
    std::memcpy(m_buf.data() + start, head.data(), head.size());
    // The spare end is cut first, as m_len counts from the old front, which remove then shifts.
    m_buf.truncate(m_len);
    m_buf.remove(0, start);
    m_len = m_gap = 0;
    return std::move(m_buf);
}

namespace recordsetxml {
bool canonicalDecimal(std::string_view text, std::string &out)
{
    return detail::parseDecimal(text, out) == detail::CellError::None;
}
} // namespace recordsetxml

} // namespace qnfa
