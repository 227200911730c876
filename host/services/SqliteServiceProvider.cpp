/*
 * Opens an SQLite database, fills a new one from the embedded schema scripts, and runs calls
 * against it. A named call goes through the registry to one service function; an envelope carries
 * its own SQL, which the script runner executes. Both paths check their input before BEGIN, commit
 * on success, and report failure as a negative code with a text and no result. The outer methods
 * turn exceptions into such failures and write the trace, while the inner ones do the work. One
 * named Qt connection is shared by all of this, so open() must succeed before calls can reach the
 * database.
 */
#include "SqliteServiceProvider.h"
#include "SqliteRaw.h"
#include "TraceLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <atomic>
#include <limits>
#include <sqlite3.h>

// Q_INIT_RESOURCE must be used outside a namespace, hence a plain static function here. Without
// the call, resources linked from a static library may not be registered and the schema directory
// would look empty.
static void initSchemaResources()
{
    Q_INIT_RESOURCE(implhost_schema);
}

namespace implhost {

namespace {
constexpr auto SchemaDir = ":/implhost/schema";

QStringList schemaFiles(bool demo)
{
    QStringList out;
    const QStringList all =
        QDir(QLatin1String(SchemaDir)).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &f : all) {
        // Keeps the files whose "demo_" prefix agrees with the flag, in name order, so file names
        // decide the order in which scripts run.
        if (f.startsWith(QLatin1String("demo_"), Qt::CaseInsensitive) == demo) out << f;
    }
    return out;
}

bool rawExec(sqlite3 *db, const char *sql, QString *error)
{
    char *msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    if (error) *error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
    // SQLite allocated the message, so it must be released with sqlite3_free, which accepts null.
    sqlite3_free(msg);
    return false;
}

int intPragma(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    // Stays -1 when the statement fails or gives no row, so that open() can tell an error from the
    // 0 of a new database.
    int v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        v = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return v;
}

// Texts of a node's text and CDATA children, joined.
QString nodeText(const pugi::xml_node &node)
{
    QString out;
    for (pugi::xml_node c : node.children()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out += QString::fromUtf8(c.value());
    }
    return out;
}

bool parseXml(const QString &text, pugi::xml_document &doc, QString &error)
{
    // load_buffer copies the bytes, so doc remains usable after utf8 is gone.
    const QByteArray utf8 = text.toUtf8();
    const pugi::xml_parse_result r =
        doc.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
        error = QStringLiteral("%1 (位置 %2)").arg(QString::fromUtf8(r.description())).arg(qint64(r.offset));
        return false;
    }
    if (!doc.document_element()) {
        error = QStringLiteral("没有根元素");
        return false;
    }
    return true;
}

// Qt finds connections by name across the process; a fresh number for each open keeps two
// providers from sharing one.
std::atomic<int> connectionCounter{0};
} // namespace

SqliteServiceProvider::SqliteServiceProvider(bool registerBuiltins)
{
    initSchemaResources();
    if (registerBuiltins) registerAllServices(m_registry);
}

SqliteServiceProvider::~SqliteServiceProvider()
{
    close();
}

bool SqliteServiceProvider::open(const QString &dbPath, bool seedDemo, QString *error)
{
    close();
    m_seededNow = false;
    // Names such as ":memory:" or "file:..." are not plain paths, so no directory is made for
    // them.
    const bool inMemory = dbPath.startsWith(QLatin1Char(':')) || dbPath.startsWith(QLatin1String("file:"));
    if (!inMemory) {
        const QString dir = QFileInfo(dbPath).absolutePath();
        if (!QDir().mkpath(dir)) {
            if (error) *error = QStringLiteral("无法创建数据库目录 %1").arg(dir);
            return false;
        }
    }
    m_connection = QStringLiteral("implhost-%1").arg(++connectionCounter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(dbPath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            if (error) *error = QStringLiteral("无法打开数据库 %1: %2").arg(dbPath, db.lastError().text());
            // The local handle must let go of the connection before close() removes it, because Qt
            // expects no handle to be in use at that point.
            db = QSqlDatabase();
            close();
            return false;
        }
    }
    sqlite3 *raw = detail::rawHandle(this->db());
    QString why;
    if (!raw) {
        why = QStringLiteral("不是 SQLite 连接");
    } else if (!rawExec(raw, "PRAGMA foreign_keys = ON", &why)) {
    } else if (!detail::registerSqlFunctions(raw, &why)) {
    } else {
        const int version = intPragma(raw, "PRAGMA user_version");
        const int tables =
            intPragma(raw, "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'");
        // Only version 0 with no tables counts as new. A file that has tables but version 0 is
        // opened as it stands, without running the scripts.
        if (version < 0 || tables < 0) {
            why = QString::fromUtf8(sqlite3_errmsg(raw));
        } else if (version == 0 && tables == 0) {
            // A new database: the schema files, then the demo data, all or nothing.
            QStringList files = schemaFiles(false);
            if (seedDemo) files += schemaFiles(true);
            bool ok = rawExec(raw, "BEGIN IMMEDIATE", &why);
            for (const QString &f : std::as_const(files)) {
                if (!ok) break;
                QFile file(QLatin1String(SchemaDir) + QLatin1Char('/') + f);
                if (!file.open(QIODevice::ReadOnly)) {
                    why = QStringLiteral("%1: %2").arg(f, file.errorString());
                    ok = false;
                    break;
                }
                detail::ScriptOutcome outcome;
                QString e;
                if (!detail::runScript(raw, file.readAll(), detail::ScriptMode::Schema, outcome, &e)) {
                    why = QStringLiteral("%1: %2").arg(f, e);
                    ok = false;
                }
            }
            const QByteArray setVersion = "PRAGMA user_version = " + QByteArray::number(SchemaVersion);
            // The version is written in the same transaction as the tables. If anything fails, the
            // rollback leaves version 0 and no tables, and the next open() starts afresh.
            ok = ok && rawExec(raw, setVersion.constData(), &why) && rawExec(raw, "COMMIT", &why);
            if (!ok) {
                // Passes no error target, so the first failure's text in why survives.
                rawExec(raw, "ROLLBACK", nullptr);
                why = QStringLiteral("初始化数据库失败: %1").arg(why);
            } else {
                m_seededNow = true;
            }
        }
    }
    if (!why.isEmpty()) {
        if (error) *error = why;
        close();
        return false;
    }
    m_path = dbPath;
    return true;
}

void SqliteServiceProvider::close()
{
    if (m_connection.isEmpty()) return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        // This handle lives in its own block so that it is gone before removeDatabase runs.
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    m_path.clear();
}

bool SqliteServiceProvider::isOpen() const
{
    // The false argument stops Qt from opening a closed connection merely because it was looked
    // up.
    return !m_connection.isEmpty() && QSqlDatabase::database(m_connection, false).isOpen();
}

QString SqliteServiceProvider::databasePath() const
{
    return m_path;
}

bool SqliteServiceProvider::seededNow() const
{
    return m_seededNow;
}

ServiceRegistry &SqliteServiceProvider::registry()
{
    return m_registry;
}

QSqlDatabase SqliteServiceProvider::db() const
{
    return m_connection.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_connection, false);
}

bool SqliteServiceProvider::setTrace(const QString &file, QString *error)
{
    // The old log is dropped first, so tracing stays off when the new file cannot be opened; an
    // empty name just turns it off.
    m_trace.reset();
    if (file.isEmpty()) return true;
    auto log = std::make_unique<TraceLog>();
    if (!log->open(file, error)) return false;
    m_trace = std::move(log);
    return true;
}

int SqliteServiceProvider::call(const QString &service, const QString &param, bool ansi, QVariant &result,
                                QString &error)
{
    result = QVariant();
    error.clear();
    int code = -1;
    try {
        code = dispatch(service, param, ansi, result, error);
    } catch (const std::exception &e) {
        code = -1;
        error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        code = -1;
        error = QStringLiteral("业务服务 %1 内部错误").arg(service);
    }
    // A service may have filled result before failing; callers must not see that partial value.
    if (code < 0) result = QVariant();
    if (m_trace) m_trace->write(service, param, code, error);
    return code;
}

int SqliteServiceProvider::dispatch(const QString &service, const QString &param, bool ansi, QVariant &result,
                                    QString &error)
{
    const ServiceFn *fn = m_registry.find(service);
    if (!fn) {
        error = QStringLiteral("未知的业务服务: %1").arg(service);
        return -1;
    }
    sqlite3 *raw = detail::rawHandle(db());
    if (!raw) {
        error = QStringLiteral("数据库未打开");
        return -1;
    }
    // req.param is only a handle into doc, so doc has to outlive the service call.
    pugi::xml_document doc;
    ServiceRequest req;
    req.name = service;
    req.paramText = param;
    req.ansi = ansi;
    req.db = db();
    // Blank text is allowed and leaves param as a null node, on which attr() gives "" and
    // hasAttr() gives false.
    if (!param.trimmed().isEmpty()) {
        QString why;
        if (!parseXml(param, doc, why)) {
            error = QStringLiteral("参数不是有效的XML: %1").arg(why);
            return -1;
        }
        req.param = doc.document_element();
    }
    if (!rawExec(raw, "BEGIN", &error)) return -1;
    int code = -1;
    try {
        code = (*fn)(req, result, error);
    } catch (...) {
        rawExec(raw, "ROLLBACK", nullptr);
        // Rolls back while the exception is in flight, then lets call() turn it into an error
        // text.
        throw;
    }
    if (code < 0) {
        rawExec(raw, "ROLLBACK", nullptr);
        return code;
    }
    // COMMIT can fail, for example on a deferred foreign key, and leave the transaction open.
    // Without the rollback the next BEGIN on this connection would fail.
    if (!rawExec(raw, "COMMIT", &error)) {
        rawExec(raw, "ROLLBACK", nullptr);
        result = QVariant();
        return -1;
    }
    return code;
}

int SqliteServiceProvider::callEx(const QString &envelope, const QString &param, QVariant &result,
                                  QString &error)
{
    result = QVariant();
    error.clear();
    int code = -1;
    try {
        code = runEnvelope(envelope, param, result, error);
    } catch (const std::exception &e) {
        code = -1;
        error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        code = -1;
        error = QStringLiteral("SQL 执行内部错误");
    }
    if (code < 0) result = QVariant();
    if (m_trace)
        m_trace->write(QStringLiteral("BussinessMethodEx"),
                       param.isEmpty() ? envelope : envelope + QLatin1Char(' ') + param, code, error);
    return code;
}

int SqliteServiceProvider::runEnvelope(const QString &envelope, const QString &param, QVariant &result,
                                       QString &error)
{
    sqlite3 *raw = detail::rawHandle(db());
    if (!raw) {
        error = QStringLiteral("数据库未打开");
        return -1;
    }
    pugi::xml_document doc;
    QString why;
    if (!parseXml(envelope, doc, why)) {
        error = QStringLiteral("SQL 信封不是有效的XML: %1").arg(why);
        return -1;
    }
    const pugi::xml_node proc = doc.document_element();
    if (qstricmp(proc.name(), "Proc") != 0) {
        error = QStringLiteral("SQL 信封的根元素必须是 Proc, 而不是 %1").arg(QString::fromUtf8(proc.name()));
        return -1;
    }

    // The statement may also travel in the second argument: the attribute that the envelope's Param
    // element names with its value path ("@Sql").
    QString paramSql;
    if (!param.trimmed().isEmpty()) {
        pugi::xml_document pdoc;
        if (!parseXml(param, pdoc, why)) {
            error = QStringLiteral("参数不是有效的XML: %1").arg(why);
            return -1;
        }
        // With several Param elements the last ValuePath wins. "@Sql" reads the attribute Sql with
        // exact letter case; a path without "@" leaves paramSql empty.
        QString path = QStringLiteral("@Sql");
        for (pugi::xml_node p : proc.children()) {
            if (qstricmp(p.name(), "Param") == 0 && p.attribute("ValuePath"))
                path = QString::fromUtf8(p.attribute("ValuePath").value());
        }
        if (path.startsWith(QLatin1Char('@')))
            paramSql = QString::fromUtf8(
                pdoc.document_element().attribute(path.mid(1).toUtf8().constData()).value());
    }

    struct Step
    {
        detail::ScriptMode mode;
        QString sql;
    };
    // Steps are collected and checked in full before BEGIN, so a bad type or an empty statement in
    // the last Content stops the envelope before any SQL has run.
    QList<Step> steps;
    for (pugi::xml_node c : proc.children()) {
        if (qstricmp(c.name(), "Content") != 0) continue;
        const QString type = QString::fromUtf8(c.attribute("Type").value()).trimmed();
        Step step{detail::ScriptMode::Execute, nodeText(c)};
        if (type.compare(QLatin1String("Query"), Qt::CaseInsensitive) == 0) {
            step.mode = detail::ScriptMode::Query;
        } else if (type.compare(QLatin1String("Execute"), Qt::CaseInsensitive) != 0) {
            error = QStringLiteral("不支持的 Content 类型: \"%1\" (应为 Execute 或 Query)").arg(type);
            return -1;
        }
        // Inline SQL takes precedence. Each empty Content falls back to the same paramSql, so two
        // of them would run it twice.
        if (step.sql.trimmed().isEmpty()) step.sql = paramSql;
        if (step.sql.trimmed().isEmpty()) {
            error = QStringLiteral("SQL 信封中的语句为空");
            return -1;
        }
        steps << step;
    }
    if (steps.isEmpty()) {
        error = QStringLiteral("SQL 信封中没有 Content 元素");
        return -1;
    }

    if (!rawExec(raw, "BEGIN", &error)) return -1;
    qint64 changes = 0;
    bool haveQuery = false;
    detail::ColumnRows rows;
    for (const Step &step : std::as_const(steps)) {
        detail::ScriptOutcome out;
        if (!detail::runScript(raw, step.sql.toUtf8(), step.mode, out, &error)) {
            rawExec(raw, "ROLLBACK", nullptr);
            return -1;
        }
        changes += out.changes;
        if (step.mode == detail::ScriptMode::Query) {
            // hasRows means that columns came back, so a SELECT with no matching rows passes,
            // while a text holding only a comment fails here.
            if (!out.hasRows) {
                rawExec(raw, "ROLLBACK", nullptr);
                error = QStringLiteral("查询语句没有返回数据列");
                return -1;
            }
            haveQuery = true;
            // Only the last query's rows are returned: for Query, Execute, Query the first set is
            // discarded, while changes adds up over all three steps.
            rows = std::move(out.rows);
        }
    }
    if (!rawExec(raw, "COMMIT", &error)) {
        rawExec(raw, "ROLLBACK", nullptr);
        return -1;
    }
    if (haveQuery) result = recordsetXml(detail::buildRecordset(rows));
    // A plain cast could make a large count negative, which callers read as failure: 3000000000
    // would become -1294967296. It is capped at 2147483647 instead.
    return int(std::min<qint64>(changes, std::numeric_limits<int>::max()));
}

} // namespace implhost
