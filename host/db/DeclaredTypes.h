#pragma once

#include "Database.h"

#include <QByteArray>

namespace implhost::db {

// An SQL type name as a column kind: SQLite's affinity rules, plus the date and boolean names hosts
// declare; the numbers of "VARCHAR(20)" or "DECIMAL(18,2)" as size and scale.
ColumnInfo columnInfoForTypeName(const QString &name, const QByteArray &typeName);

} // namespace implhost::db
