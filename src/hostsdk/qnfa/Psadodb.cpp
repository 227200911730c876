/*
 * Reads one recordset cell, returning an invalid QVariant for an invalid recordset, an index out
 * of range or a null field; the by-name overload delegates to the by-index one.
 */
#include "Psadodb.h"

namespace qnfa {
QVariant TpsADOData::GetFieldValue(const Recordset &rs, int row, int field)
{
    if (!rs.isValid() || row < 0 || row >= rs.rowCount() || field < 0 || field >= rs.fieldCount())
        return QVariant();
    if (rs.isNull(row, field)) return QVariant();
    return rs.value(row, field);
}

QVariant TpsADOData::GetFieldValue(const Recordset &rs, int row, const QString &fieldName)
{
    if (!rs.isValid()) return QVariant();
    return GetFieldValue(rs, row, rs.fieldIndex(fieldName));
}
} // namespace qnfa
