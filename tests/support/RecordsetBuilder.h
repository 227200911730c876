#pragma once

#include "QtPrinters.h"

#include "data/Recordset.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace testsupport {

// A field definition for tests.
qnfa::FieldDef field(const QString &name, int dataType = qnfa::DataType::VarWChar);
// A recordset with these fields and rows (an invalid QVariant is a null); a value the column
// cannot take fails the running test.
qnfa::Recordset recordsetFor(const QList<qnfa::FieldDef> &fields, const QList<QVariantList> &rows);
// The same as the recordset XML a host sends.
QString xmlFor(const QList<qnfa::FieldDef> &fields, const QList<QVariantList> &rows);
// An empty recordset of these fields, as XML (handy for fallbacks).
QString emptyXmlFor(const QList<qnfa::FieldDef> &fields);

} // namespace testsupport
