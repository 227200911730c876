#pragma once

#include "Recordset.h"

#include <QByteArray>
#include <QString>

namespace qnfa {

// Reads the recordset XML that hosts send (see docs/recordset-xml.md). On failure returns false,
// leaves `out` untouched and puts a reason a person can read into *error. Never throws.
QNDATA_EXPORT bool readRecordsetXml(const char *utf8, qsizetype length, Recordset &out,
                                    QString *error = nullptr);
QNDATA_EXPORT bool readRecordsetXml(const QString &xml, Recordset &out, QString *error = nullptr);

// Writes a recordset as recordset XML (UTF-8, no declaration). Nulls are left out; text is escaped.
QNDATA_EXPORT QByteArray writeRecordsetXml(const Recordset &rs);
QNDATA_EXPORT QString writeRecordsetXmlText(const Recordset &rs);

// Documents above this size are refused rather than parsed.
constexpr qsizetype MaxRecordsetXmlBytes = qsizetype(1) << 30;

} // namespace qnfa
