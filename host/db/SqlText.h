#pragma once

#include "Database.h"

#include <QByteArray>
#include <QList>

// Reading SQL text without a server: where literals, quoted names and comments are, where one
// statement ends, and what kind of statement it is.
namespace implhost::db {

struct SqlPiece
{
    enum Kind { Code, Literal, QuotedName, Comment } kind = Code;
    qsizetype begin = 0;
    qsizetype end = 0;
};

// The text cut into pieces; an unterminated literal or comment runs to the end.
QList<SqlPiece> sqlPieces(const QByteArray &sql, Dialect dialect);

// The statements of a script, each without its ';' and without statements that are empty or only
// comments. SQLite's trigger bodies (BEGIN ... END) stay inside their statement.
QList<QByteArray> splitStatements(const QByteArray &sql, Dialect dialect);

// The first word of a statement, upper case ("SELECT", "WITH", "BEGIN"); "" when none.
QByteArray firstKeyword(const QByteArray &statement);

// Whether a statement may change the database, from its words: SELECT, VALUES, TABLE, SHOW and
// EXPLAIN (without ANALYZE) read, and so does WITH unless it holds INSERT, UPDATE, DELETE or MERGE.
bool statementWrites(const QByteArray &statement);

} // namespace implhost::db
