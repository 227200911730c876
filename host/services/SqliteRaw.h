#pragma once

// Internal to the services library: the raw SQLite handle and the rows-to-recordset builder.

#include "data/Recordset.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

struct sqlite3;

namespace implhost::detail {

struct ColumnRows
{
    QStringList names;
    QList<QByteArray> declTypes; // one per column; empty for expressions
    QList<QVariantList> rows;    // null, qlonglong, double, QString or QByteArray
};

qnfa::Recordset buildRecordset(const ColumnRows &data);
qnfa::Recordset buildRecordset(const ColumnRows &data, const QList<qnfa::FieldDef> &fields);

sqlite3 *rawHandle(const QSqlDatabase &db); // null when db is no open SQLite connection

// Adds the SQL functions the formulas of a fund-accounting host use (to_date, to_char, nvl) to a
// connection; false with SQLite's text in *error. SqliteFunctions.cpp.
bool registerSqlFunctions(sqlite3 *db, QString *error);

struct ScriptOutcome
{
    qint64 changes = 0;   // rows inserted, updated or deleted
    bool hasRows = false; // some statement returned columns
    ColumnRows rows;      // the rows of the last statement that returned columns
};

enum class ScriptMode { Schema, Execute, Query };
// Runs every statement of the text in order (SQLite's own statement splitting). Execute and Query
// refuse statements that attach files or control the transaction; Query also refuses any statement
// that writes. Stops at the first failure with the database's text in *error.
bool runScript(sqlite3 *db, const QByteArray &utf8, ScriptMode mode, ScriptOutcome &out, QString *error);

} // namespace implhost::detail
