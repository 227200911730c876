/*
 * Implements a database connection and its statements on one SQLite handle. A connection is
 * opened, configured and then used to prepare statements, which bind values, run and hand out
 * rows. Statements report their step results back through noteResult, so that the connection can
 * tell after a failure whether another connection was in the way. Whatever a handle needs is
 * applied in configure, because begin() may replace the handle by a new one.
 */
#include "SqliteConnection.h"

#include "DeclaredTypes.h"

#include <sqlite3.h>

namespace implhost::db {

namespace {
QString errorText(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

bool isConflictCode(int code)
{
    // Extended result codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, SQLITE_BUSY. Without the mask such conflicts would be missed, since
    // openHandle turns extended codes on.
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Carries the reason out of the authorizer callback, which can itself return only a code to
// SQLite.
struct Refusal
{
    QString why;
};

// SQLite calls this while it compiles a statement; SQLITE_DENY makes the preparation fail, so a
// refused statement never runs.
int authorize(void *ctx, int action, const char *, const char *, const char *, const char *)
{
    auto *r = static_cast<Refusal *>(ctx);
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        r->why = QStringLiteral("不允许在SQL中附加或分离数据库");
        return SQLITE_DENY;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        r->why = QStringLiteral("SQL中不能控制事务(由宿主统一提交或回滚)");
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

class SqliteStatement : public Statement
{
public:
    SqliteStatement(SqliteConnection *c, sqlite3_stmt *stmt) : m_conn(c), m_stmt(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    bool bind(const QVariantList &values, QString &error) override
    {
        // SQLite refuses to bind while a statement is running, hence the reset first. A reset
        // keeps the old values, so they are cleared separately.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        if (values.size() != sqlite3_bind_parameter_count(m_stmt)) {
            error = QStringLiteral("参数个数不符: 语句需要 %1 个, 给了 %2 个")
                        .arg(sqlite3_bind_parameter_count(m_stmt))
                        .arg(values.size());
            return false;
        }
        for (int i = 0; i < values.size(); ++i) {
            // SQLite numbers parameters from 1, the list from 0.
            if (!bindOne(i + 1, values.at(i))) {
                error = errorText(sqlite3_db_handle(m_stmt));
                return false;
            }
        }
        return true;
    }

    // Takes the first step at once, so that a write is carried out and its errors show here and
    // not in next(). A row found by that step is kept for next() through m_pending. The change
    // count is complete after this step, because SQLite makes all changes of a statement in its
    // first step, even with RETURNING.
    bool exec(QString &error) override
    {
        sqlite3_reset(m_stmt);
        m_pending = false;
        m_failed = false;
        // Rows changed by this statement, those of its triggers and cascades included.
        const sqlite3_int64 before = sqlite3_total_changes64(sqlite3_db_handle(m_stmt));
        const int rc = sqlite3_step(m_stmt);
        m_conn->noteResult(rc);
        if (rc == SQLITE_ROW) {
            m_pending = true;
        } else if (rc != SQLITE_DONE) {
            error = errorText(sqlite3_db_handle(m_stmt));
            // The message is read first; the reset then puts the statement back at its start,
            // where next() finds it not busy and gives no rows.
            sqlite3_reset(m_stmt);
            return false;
        }
        m_changes = sqlite3_total_changes64(sqlite3_db_handle(m_stmt)) - before;
        return true;
    }

    bool next() override
    {
        if (m_pending) {
            m_pending = false;
            return true;
        }
        // Once a statement has run to its end it is no longer busy. Stepping it again would start
        // it afresh and repeat its effects, so next() stops here.
        if (m_failed || sqlite3_stmt_busy(m_stmt) == 0) return false;
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) {
            m_conn->noteResult(rc);
            m_failed = true;
            m_error = errorText(sqlite3_db_handle(m_stmt));
        }
        return false;
    }

    // next() returns false both at the end of the rows and on an error; callers ask here to tell
    // the two apart.
    bool failed(QString &error) const override
    {
        if (m_failed) error = m_error;
        return m_failed;
    }

    // exec() resets the statement but leaves its bindings, so the rows come again for the same
    // values.
    bool rewind(QString &error) override { return exec(error); }

    int columnCount() const override { return sqlite3_column_count(m_stmt); }

    ColumnInfo column(int i) const override
    {
        // SQLite gives a null declared type for a column that is an expression and not a plain
        // table column; it is passed on as "".
        const char *decl = sqlite3_column_decltype(m_stmt, i);
        return columnInfoForTypeName(QString::fromUtf8(sqlite3_column_name(m_stmt, i)),
                                     QByteArray(decl ? decl : ""));
    }

    // SQLite types belong to values, not columns, so the answer holds for the current row only and
    // may differ in the next.
    ValueClass valueClass(int i) const override
    {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER:
            return ValueClass::Integer;
        case SQLITE_FLOAT:
            return ValueClass::Real;
        case SQLITE_TEXT:
            return ValueClass::Text;
        case SQLITE_BLOB:
            return ValueClass::Blob;
        default:
            return ValueClass::Null;
        }
    }
    qint64 int64(int i) const override { return sqlite3_column_int64(m_stmt, i); }
    double real(int i) const override { return sqlite3_column_double(m_stmt, i); }
    std::string_view bytes(int i) const override
    {
        // The pointer is fetched before the length, because sqlite3_column_text may convert the
        // value and so change its byte count. The view points into SQLite's memory and ends with
        // the next step, reset or finalize.
        const void *p = sqlite3_column_type(m_stmt, i) == SQLITE_BLOB ? sqlite3_column_blob(m_stmt, i)
                                                                      : sqlite3_column_text(m_stmt, i);
        const int n = sqlite3_column_bytes(m_stmt, i);
        return p ? std::string_view(static_cast<const char *>(p), size_t(n)) : std::string_view();
    }
    qint64 changes() const override { return m_changes; }
    bool writes() const override { return !sqlite3_stmt_readonly(m_stmt); }

private:
    bool bindOne(int index, const QVariant &v)
    {
        if (!v.isValid() || v.isNull()) return sqlite3_bind_null(m_stmt, index) == SQLITE_OK;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
            return sqlite3_bind_int64(m_stmt, index, v.toLongLong()) == SQLITE_OK;
        case QMetaType::Bool:
            return sqlite3_bind_int64(m_stmt, index, v.toBool() ? 1 : 0) == SQLITE_OK;
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(m_stmt, index, v.toDouble()) == SQLITE_OK;
        case QMetaType::QByteArray: {
            // b is gone when this method returns, long before the statement is stepped, so
            // SQLITE_TRANSIENT makes SQLite take its own copy. The same goes for the text below.
            const QByteArray b = v.toByteArray();
            return sqlite3_bind_blob64(m_stmt, index, b.constData(), sqlite3_uint64(b.size()),
                                       SQLITE_TRANSIENT) == SQLITE_OK;
        }
        // Strings, and types without a case above, are bound as the UTF-8 text of toString().
        default: {
            const QByteArray t = v.toString().toUtf8();
            return sqlite3_bind_text64(m_stmt, index, t.constData(), sqlite3_uint64(t.size()),
                                       SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
        }
        }
    }

    // Not owned: exec() and a failing next() call it, so a statement must not be stepped after its
    // connection is gone.
    SqliteConnection *m_conn;
    sqlite3_stmt *m_stmt;
    // True while the row that exec() stepped onto has not been handed out by next().
    bool m_pending = false;
    bool m_failed = false;
    QString m_error;
    qint64 m_changes = 0;
};
} // namespace

sqlite3 *SqliteConnection::openHandle(const QByteArray &name, QString &error)
{
    sqlite3 *db = nullptr;
    // SQLITE_OPEN_URI lets a name that starts with "file:" carry options such as mode=ro.
    const int rc = sqlite3_open_v2(name.constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? errorText(db) : QString::fromUtf8(sqlite3_errstr(rc));
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed; closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    return db;
}

std::shared_ptr<SqliteConnection> SqliteConnection::open(const QString &path, QString &error)
{
    const QByteArray name = path.toUtf8();
    sqlite3 *db = openHandle(name, error);
    if (!db) return nullptr;
    std::shared_ptr<SqliteConnection> c(new SqliteConnection(db, name));
    // On failure the connection is dropped here, and its destructor closes the handle.
    if (!c->configure(&error)) return nullptr;
    return c;
}

// Brings a fresh handle to the state callers expect. Foreign key enforcement, the busy timeout and
// added functions belong to the handle and not to the file, so reopening has to apply them again.
bool SqliteConnection::configure(QString *error)
{
    sqlite3_busy_timeout(m_db, m_busyTimeout);
    if (!exec("PRAGMA foreign_keys = ON", error)) return false;
    for (const Setup &setup : m_setups) {
        QString why;
        if (!setup(m_db, why)) {
            if (error) *error = why;
            return false;
        }
    }
    return true;
}

bool SqliteConnection::addSetup(Setup setup, QString &error)
{
    // The setup is stored only after it has worked once, so configure() does not repeat one that
    // failed here.
    if (!setup(m_db, error)) return false;
    m_setups.push_back(std::move(setup));
    return true;
}

SqliteConnection::~SqliteConnection()
{
    // sqlite3_close_v2 accepts statements that are still open: the handle is released when the
    // last of them is finalized.
    sqlite3_close_v2(m_db);
}

void SqliteConnection::setBusyTimeout(int ms)
{
    // Kept as well as applied, so that configure() can set it on a reopened handle.
    m_busyTimeout = ms;
    sqlite3_busy_timeout(m_db, ms);
}

// A file that could only be opened read-only (its permissions, a read-only mount) is opened again
// once it can be written, so that the host recovers without a restart.
void SqliteConnection::reopenIfWritableAgain()
{
    if (sqlite3_db_readonly(m_db, "main") != 1 || m_name.contains("mode=ro")) return;
    QString ignored;
    sqlite3 *db = openHandle(m_name, ignored);
    if (!db) return;
    // Still not writable: the new handle is dropped and the old one stays in use.
    if (sqlite3_db_readonly(db, "main") != 0) {
        sqlite3_close_v2(db);
        return;
    }
    // After the swap db is the old handle. Statements prepared on it keep it alive until they are
    // finalized, but a pointer taken earlier from handle() no longer belongs to this connection.
    std::swap(m_db, db);
    sqlite3_close_v2(db);
    configure(nullptr);
}

bool SqliteConnection::exec(const char *sql, QString *error)
{
    char *msg = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &msg);
    m_lastCode = rc;
    if (rc == SQLITE_OK) return true;
    if (error) *error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(m_db));
    // SQLite allocated the message, so it is freed with sqlite3_free, which accepts null.
    sqlite3_free(msg);
    return false;
}

std::unique_ptr<Statement> SqliteConnection::prepare(const QByteArray &utf8, bool, QString &error)
{
    sqlite3_stmt *stmt = nullptr;
    Refusal refusal;
    if (m_guarded) sqlite3_set_authorizer(m_db, authorize, &refusal);
    const char *tail = nullptr;
    int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, &tail);
    if (rc == SQLITE_OK && stmt && tail && *tail) {
        // One statement at a time: a second one would be left out without a word.
        sqlite3_stmt *more = nullptr;
        const char *end = utf8.constData() + utf8.size();
        // Compiling the rest tells real SQL from mere spaces and comments, which give no
        // statement. "SELECT 1; -- end" is accepted, "SELECT 1; SELECT 2" is refused.
        if (sqlite3_prepare_v2(m_db, tail, int(end - tail), &more, nullptr) != SQLITE_OK || more) {
            sqlite3_finalize(more);
            sqlite3_finalize(stmt);
            stmt = nullptr;
            rc = SQLITE_MISUSE;
            refusal.why = QStringLiteral("一次只能执行一条语句: %1")
                              .arg(QString::fromUtf8(tail).simplified().left(200));
        }
    }
    // The authorizer holds the address of the local refusal, so it has to be removed before this
    // method returns.
    if (m_guarded) sqlite3_set_authorizer(m_db, nullptr, nullptr);
    m_lastCode = rc;
    // Text of only spaces or comments compiles without error but yields no statement; that case
    // gets its own message.
    if (rc != SQLITE_OK || !stmt) {
        error = !refusal.why.isEmpty() ? refusal.why
                : rc != SQLITE_OK      ? errorText(m_db)
                                       : QStringLiteral("SQL 语句为空");
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return std::make_unique<SqliteStatement>(this, stmt);
}

bool SqliteConnection::execScript(const QByteArray &utf8, QString &error)
{
    // Runs the statements in turn and stops at the first that fails. Those before it stay done
    // unless the caller's transaction is rolled back.
    return exec(utf8.constData(), &error);
}

bool SqliteConnection::begin(bool, QString &error)
{
    // Must come before BEGIN: a swap inside a transaction would leave that transaction behind on
    // the old handle.
    reopenIfWritableAgain();
    return exec("BEGIN", &error);
}

bool SqliteConnection::commit(QString &error)
{
    return exec("COMMIT", &error);
}

void SqliteConnection::rollback()
{
    // SQLite rolls back by itself on some errors; autocommit is then on again and a further
    // ROLLBACK would fail.
    if (!sqlite3_get_autocommit(m_db)) {
        // exec() overwrites m_lastCode, so the code of the real failure is put back. Otherwise
        // lastWasConflict(), asked after a rollback, would see the ROLLBACK's own result.
        const int code = m_lastCode;
        exec("ROLLBACK", nullptr);
        m_lastCode = code;
    }
}

bool SqliteConnection::lastWasConflict() const
{
    return isConflictCode(m_lastCode);
}

sqlite3 *sqliteHandle(const Database &db)
{
    auto *c = dynamic_cast<SqliteConnection *>(db.connection());
    return c ? c->handle() : nullptr;
}

} // namespace implhost::db
