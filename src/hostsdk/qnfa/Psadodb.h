#pragma once

#include "QnfaGlobal.h"
#include "data/Recordset.h"

#include <QVariant>

namespace qnfa {
// TpsADOData.GetFieldValue: a recordset column's value as a variant (null as an invalid QVariant).
struct QNFA_EXPORT TpsADOData
{
    static QVariant GetFieldValue(const Recordset &rs, int row, int field);
    static QVariant GetFieldValue(const Recordset &rs, int row, const QString &fieldName);
};
}  // namespace qnfa
