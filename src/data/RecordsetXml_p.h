#pragma once

// The recordset XML reader's two paths one at a time, for the tests and the fuzz target that hold
// them to the same answers. readRecordsetXml takes the row scanner and falls back on the full parse.

#include "RecordsetXml.h"

namespace qnfa::detail {

enum class XmlReadPath {
    Scanner, // rows scanned straight from the text (the rest parsed by pugixml)
    Full,    // the whole document parsed by pugixml
};
enum class XmlReadOutcome { Accepted, Refused, NotScanned };

// NotScanned: the scanner left the document to the full parse (rows beyond plain ROW elements).
QNDATA_EXPORT XmlReadOutcome readRecordsetXmlPath(XmlReadPath path, const char *utf8, qsizetype length,
                                                  Recordset &out, QString *error = nullptr);

} // namespace qnfa::detail
