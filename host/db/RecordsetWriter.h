#pragma once

#include "Database.h"

#include <QByteArray>

namespace implhost::db {

// The rows of an executed statement as recordset XML (docs/recordset-xml.md), written in one pass
// from the backend's UTF-8 bytes. Each column's type comes from its declared type; a column whose
// values do not fit it (a text in an INTEGER column, a date with a time in a DATE column) is sent
// in the type that holds them all, text at worst, so nothing is lost; columns without a declared
// type take the type of their values. Only when such a column changes its type after rows were
// written are the rows read a second time. False with the database's text when a step fails.
bool writeRecordset(Statement &st, QByteArray &xml, QString &error);

} // namespace implhost::db
