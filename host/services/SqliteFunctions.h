#pragma once

#include <QString>

struct sqlite3;

namespace implhost::detail {

// Adds the SQL functions the formulas of a fund-accounting host use (to_date, to_char, nvl) to an
// SQLite connection; false with SQLite's text in *error. SqliteFunctions.cpp.
bool registerSqlFunctions(sqlite3 *db, QString *error);

} // namespace implhost::detail
