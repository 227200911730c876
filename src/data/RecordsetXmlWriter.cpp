/*
 * Writes a complete Recordset as XML: the field definitions first, then one ROW element per row
 * with an attribute for each cell that is not null. Everything is appended to an Out buffer, sized
 * beforehand by an estimate and copied into a QByteArray at the end. The layout has to stay equal
 * to that of RecordsetXmlStream, so the two must change together.
 */
#include "RecordsetXml.h"

#include "CellCodec.h"
#include "RecordsetXmlNames_p.h"
#include "Recordset_p.h"

#include <QSet>

#include <cstring>
#include <string>

namespace qnfa {

using detail::Column;
using detail::Storage;

namespace {

// Append-only output: grow gives room for the worst case, the formatter writes there, and commit
// counts only what was written. The room is not initialised, so committing more than was written
// would put garbage into the text.
class Out
{
public:
    explicit Out(size_t reserve) { m_buf.reserve(reserve); }
    void raw(std::string_view s) { m_buf.append(s.data(), s.size()); }
    void escaped(std::u16string_view s)
    {
        char *p = m_buf.grow(s.size() * detail::EscapedUtf8Max);
        m_buf.commit(size_t(detail::writeEscapedUtf8(p, s) - p));
    }
    void escaped(std::string_view s)
    {
        char *p = m_buf.grow(s.size() * detail::EscapedUtf8Max);
        m_buf.commit(size_t(detail::writeEscapedUtf8(p, s) - p));
    }
    void number(int64_t v)
    {
        // The longest 64-bit number, -9223372036854775808, has 20 characters.
        char *p = m_buf.grow(24);
        m_buf.commit(size_t(detail::formatInteger(v, p)));
    }
    QByteArray take() const { return QByteArray(m_buf.data(), qsizetype(m_buf.size())); }

private:
    detail::PodBuffer<char> m_buf;
};

} // namespace

QByteArray writeRecordsetXml(const Recordset &rs)
{
    const RecordsetData *d = RecordsetData::of(rs);
    const int nf = rs.fieldCount();
    const int rows = rs.rowCount();

    // Row attribute names: the field name when it is a usable XML name not taken by an earlier field.
    std::vector<std::string> attrs;
    std::vector<bool> explicitAttr;
    QStringList names;
    for (int f = 0; f < nf; ++f)
        names << rs.field(f).name;
    detail::rowAttributeNames(names, attrs, explicitAttr);

    // Only a first guess to spare reallocations; out grows when it is short. Two fields, 100 rows
    // and empty arenas give 256 + 192 + 4800 = 5248.
    size_t estimate = 256 + size_t(nf) * 96;
    if (d)
        for (const auto &c : d->cols)
            estimate += c.arena.size() + size_t(rows) * 24;
    Out out(estimate);
    out.raw("<RECORDSET>\n\t<FIELDS>\n");
    for (int f = 0; f < nf; ++f) {
        const FieldDef &def = rs.field(f);
        out.raw("\t\t<FIELD Name=\"");
        out.escaped(detail::u16(def.name));
        out.raw("\" DataType=\"");
        out.number(def.dataType);
        out.raw("\" Option=\"");
        out.number(def.attributes);
        out.raw("\" Size=\"");
        out.number(def.size);
        out.raw("\" Precision=\"");
        out.number(def.precision);
        out.raw("\" NumScale=\"");
        out.number(def.numericScale);
        if (explicitAttr[size_t(f)]) {
            out.raw("\" Attr=\"");
            out.escaped(std::string_view(attrs[size_t(f)]));
        }
        out.raw("\"/>\n");
    }
    out.raw("\t</FIELDS>\n\t<ROWDATA>\n");
    char buf[48];
    for (int r = 0; r < rows; ++r) {
        // Every row starts with "<ROW " (also a row of nulls), which text editors of this XML rely on.
        out.raw("\t\t<ROW ");
        bool first = true;
        for (int f = 0; f < nf; ++f) {
            const Column &c = d->cols[size_t(f)];
            // A null shows as a missing attribute; an empty text that is not null is still
            // written, with an empty value.
            if (c.nulls.test(size_t(r))) continue;
            // The row's opening text already ends in a blank, so only later cells need one.
            if (!first) out.raw(" ");
            first = false;
            out.raw(attrs[size_t(f)]);
            out.raw("=\"");
            switch (c.kind) {
            case Storage::Text:
            // Decimals are stored as text, so they go out digit for digit without passing through
            // a double.
            case Storage::Decimal:
                out.escaped(c.view(r));
                break;
            case Storage::Int:
                out.number(c.ints[size_t(r)]);
                break;
            case Storage::Float:
                out.raw(std::string_view(buf, size_t(detail::formatDouble(c.floats[size_t(r)], buf))));
                break;
            case Storage::Date:
                out.raw(
                    std::string_view(buf, size_t(detail::formatDate(c.ints[size_t(r)], c.dataType, buf))));
                break;
            }
            out.raw("\"");
        }
        out.raw("/>\n");
    }
    out.raw("\t</ROWDATA>\n</RECORDSET>\n");
    return out.take();
}

QString writeRecordsetXmlText(const Recordset &rs)
{
    return QString::fromUtf8(writeRecordsetXml(rs));
}

} // namespace qnfa
