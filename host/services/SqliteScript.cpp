/*
 * Runs a text of several SQL statements on a raw SQLite handle, compiling and stepping them one at
 * a time and keeping the rows of the last one that had columns. Outside Schema mode an authorizer
 * can refuse a statement while it is compiled, and its reason reaches the caller through a shared
 * Guard. The caller owns the transaction: after a failure, the statements that already ran stay in
 * effect until the caller rolls back.
 */
#include "SqliteRaw.h"

#include <QString>
#include <sqlite3.h>

namespace implhost::detail {

namespace {
struct Guard
{
    ScriptMode mode;
    QString refused; // why the authorizer said no
};

// Envelopes run inside the provider's transaction and must neither end it nor reach other files.
int authorize(void *ctx, int action, const char *, const char *, const char *, const char *)
{
    auto *g = static_cast<Guard *>(ctx);
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        g->refused = QStringLiteral("不允许在SQL中附加或分离数据库");
        return SQLITE_DENY;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        g->refused = QStringLiteral("SQL中不能控制事务(由宿主统一提交或回滚)");
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

QString shortSql(const char *begin, const char *end)
{
    QString s = QString::fromUtf8(begin, int(end - begin)).simplified();
    if (s.size() > 200) s = s.left(200) + QStringLiteral("...");
    return s;
}

QVariant columnValue(sqlite3_stmt *stmt, int c)
{
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(stmt, c));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, c);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                 sqlite3_column_bytes(stmt, c));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)),
                          sqlite3_column_bytes(stmt, c));
    default:
        return QVariant();
    }
}

bool runOne(sqlite3 *db, sqlite3_stmt *stmt, ScriptOutcome &out, QString *error)
{
    const int cols = sqlite3_column_count(stmt);
    ColumnRows rows;
    if (cols > 0) {
        for (int c = 0; c < cols; ++c) {
            rows.names << QString::fromUtf8(sqlite3_column_name(stmt, c));
            const char *decl = sqlite3_column_decltype(stmt, c);
            rows.declTypes << QByteArray(decl ? decl : "");
        }
    }
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
        if (cols > 0) {
            QVariantList row;
            row.reserve(cols);
            for (int c = 0; c < cols; ++c)
                row << columnValue(stmt, c);
            rows.rows << row;
        }
    }
    // Tests columns, not rows: a SELECT that finds nothing still replaces the earlier rows with an
    // empty set, while a later UPDATE without columns leaves them in place.
    if (cols > 0) {
        out.hasRows = true;
        out.rows = std::move(rows);
    }
    return true;
}
} // namespace

bool runScript(sqlite3 *db, const QByteArray &utf8, ScriptMode mode, ScriptOutcome &out, QString *error)
{
    if (!db) {
        if (error) *error = QStringLiteral("数据库未打开");
        return false;
    }
    Guard guard{mode, {}};
    const bool guarded = mode != ScriptMode::Schema;
    const qint64 before = sqlite3_total_changes64(db);
    const char *sql = utf8.constData();
    const char *end = sql + utf8.size();
    bool ok = true;
    while (ok && sql < end) {
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        // SQLite asks the authorizer during compilation, so it is installed just around prepare.
        // Left in place, it would also refuse the provider's own COMMIT and ROLLBACK on this
        // connection.
        if (guarded) sqlite3_set_authorizer(db, authorize, &guard);
        const int rc = sqlite3_prepare_v2(db, sql, int(end - sql), &stmt, &tail);
        if (guarded) sqlite3_set_authorizer(db, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // A refusal's own reason replaces SQLite's general "not authorized" text.
            if (error)
                *error = guard.refused.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : guard.refused;
            ok = false;
            break;
        }
        // Blank text or a lone comment compiles to no statement; the loop then just moves on to
        // tail.
        if (stmt) {
            // SQLite counts BEGIN, COMMIT and SAVEPOINT as read-only, so this test cannot stand in
            // for the authorizer.
            if (mode == ScriptMode::Query && !sqlite3_stmt_readonly(stmt)) {
                if (error)
                    *error = QStringLiteral("查询只能读取数据, 不能执行修改数据的语句: %1")
                                 .arg(shortSql(sql, tail));
                ok = false;
            } else {
                ok = runOne(db, stmt, out, error);
            }
            sqlite3_finalize(stmt);
        }
        sql = tail ? tail : end;
    }
    // The counter runs for the whole life of the connection, hence the difference: 120 before and
    // 125 after gives 5. Rows changed by triggers count too.
    out.changes = sqlite3_total_changes64(db) - before;
    return ok;
}

} // namespace implhost::detail
