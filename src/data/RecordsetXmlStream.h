#pragma once

#include "Recordset.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QStringView>

#include <string_view>

namespace qnfa {

// Writes recordset XML one row at a time, for hosts that produce rows from a database statement
// without building a Recordset first. The field types are given at the end (a host may only know
// them after seeing every value); the text is the same as writeRecordsetXml writes for a recordset
// with these fields and values. Cells are written in field order; nulls are simply left out.
class QNDATA_EXPORT RecordsetXmlStream
{
public:
    explicit RecordsetXmlStream(const QStringList &fieldNames);
    RecordsetXmlStream(const RecordsetXmlStream &) = delete;
    RecordsetXmlStream &operator=(const RecordsetXmlStream &) = delete;

    int fieldCount() const { return int(m_attrs.size()); }

    void beginRow();
    void endRow();
    void integer(int field, qint64 value);
    void real(int field, double value);               // shortest text that reads back the same
    bool decimal(int field, std::string_view text);   // canonical exact decimal; false: no number
    bool decimal(int field, double value);            // false for inf and nan
    void date(int field, qint64 msecs, int dataType); // julianDay * 86400000 + msecs of the day
    void text(int field, std::string_view utf8);      // valid UTF-8, escaped here
    void text(int field, QStringView text);

    // Forgets the rows written so far (a host that decided to write them again with other types).
    void clearRows();
    qsizetype rowBytes() const { return m_len - m_gap; }

    // The document: field definitions (one per name, in order) and the rows. Ends the stream.
    QByteArray finish(const QList<FieldDef> &fields);

private:
    char *grow(size_t n);
    void attr(int field);
    void raw(std::string_view s);

    std::vector<std::string> m_attrs; // row attribute name of each field
    std::vector<bool> m_explicitAttr; // the attribute name differs from the field name
    QStringList m_names;
    QByteArray m_buf; // [room for the field definitions][rows]
    qsizetype m_gap = 0;
    qsizetype m_len = 0;
    bool m_firstCell = true;
};

// Helpers for hosts that settle a column's type from its values.
namespace recordsetxml {
// The canonical exact decimal of a number text ("+01.50" -> "1.50"); false when it is no number.
QNDATA_EXPORT bool canonicalDecimal(std::string_view text, std::string &out);
} // namespace recordsetxml

} // namespace qnfa
