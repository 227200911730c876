#pragma once

#include "data/Recordset.h"

#include <QString>
#include <QVariant>

// Helpers shared by the files of the formula editor and the entry editor.
namespace zzgsitems {

// BussinessMethod (wide) with empty out values.
int callService(const QString &service, const QString &param, QVariant &result, QString &error);
// The host's error text under the operation caption (flags 48); nothing for an empty text.
void showServiceError(const QString &error, const QString &caption);
// A column's text in a row (letter case of the name ignored); "" for null or a missing column.
QString textOf(const qnfa::Recordset &rs, int row, const char *field);

} // namespace zzgsitems
