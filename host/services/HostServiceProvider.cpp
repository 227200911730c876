/*
 * Runs named services and SQL envelopes against one open database, each request as one
 * transaction. open() has to succeed first: it opens the database, adds the SQL functions on
 * SQLite and creates the schema in an empty database. call() passes a request to a registered
 * function, while callEx() turns an XML envelope into steps of SQL and runs them. Both go through
 * inTransaction, which may run the work twice, so the work has to start from a clean state each
 * time. Both also turn exceptions into -1 and write the outcome to the trace when one is set.
 */
#include "HostServiceProvider.h"
#include "RecordsetWriter.h"
#include "SqlText.h"
#include "SqliteConnection.h"
#include "SqliteFunctions.h"
#include "TraceLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <limits>

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initSchemaResources()
{
    Q_INIT_RESOURCE(implhost_schema);
}

namespace implhost {

namespace {
constexpr auto SchemaDir = ":/implhost/schema";

// The schema (or demo) files for a dialect, in name order: the shared files of the schema folder,
// each replaced by a file of the same name in the dialect's own folder, plus that folder's others.
QStringList schemaFiles(db::Dialect dialect, bool demo)
{
    const QString own =
        QLatin1String(SchemaDir) + QLatin1Char('/') +
        (dialect == db::Dialect::PostgreSql ? QLatin1String("postgresql") : QLatin1String("sqlite"));
    // Keyed by file name: the dialect's folder is read second, so its file replaces a shared one
    // of the same name, and values() returns the paths sorted by name across both folders.
    QMap<QString, QString> byName;
    for (const QString &dir : {QString::fromLatin1(SchemaDir), own}) {
        for (const QString &f : QDir(dir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            if (f.startsWith(QLatin1String("demo_"), Qt::CaseInsensitive) == demo)
                byName.insert(f, dir + QLatin1Char('/') + f);
        }
    }
    return byName.values();
}

bool scalarInt(const Database &db, const QString &sql, qint64 &out, QString &error)
{
    std::unique_ptr<db::Statement> st = db.prepare(sql, error);
    if (!st || !st->exec(error)) return false;
    // A result without rows counts as 0; failed() then tells an empty result from an error while
    // reading.
    out = st->next() ? st->int64(0) : 0;
    return !st->failed(error);
}

// Texts of a node's text and CDATA children, joined.
QString nodeText(const pugi::xml_node &node)
{
    QString out;
    // Only direct children are read, so text inside nested elements is left out.
    for (pugi::xml_node c : node.children()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out += QString::fromUtf8(c.value());
    }
    return out;
}

bool parseXml(const QString &text, pugi::xml_document &doc, QString &error)
{
    // pugixml copies the buffer in load_buffer, so the document stays valid after utf8 is gone.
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

// Execute runs statements and discards any rows; Query must not write and must yield columns.
enum class StepMode { Execute, Query };

QString shortSql(const QByteArray &sql)
{
    // Line breaks and runs of spaces are folded so that the statement fits into a one-line
    // message.
    QString s = QString::fromUtf8(sql).simplified();
    if (s.size() > 200) s = s.left(200) + QStringLiteral("...");
    return s;
}

// Envelopes run inside the host's transaction: they may neither end it, nor change the session,
// nor reach other files. Returns why a statement is refused, or "".
QString refusal(const QByteArray &statement, db::Dialect dialect)
{
    const QByteArray word = db::firstKeyword(statement);
    static const char *const transaction[] = {"BEGIN", "START",     "COMMIT",  "END",    "ROLLBACK",
                                              "ABORT", "SAVEPOINT", "RELEASE", "PREPARE"};
    for (const char *w : transaction) {
        if (word == w) return QStringLiteral("SQL中不能控制事务(由宿主统一提交或回滚)");
    }
    if (word == "ATTACH" || word == "DETACH") return QStringLiteral("不允许在SQL中附加或分离数据库");
    if (dialect == db::Dialect::PostgreSql) {
        // Such a setting would outlive the transaction and affect later requests on the same
        // connection.
        if (word == "SET" || word == "RESET" || word == "DISCARD")
            return QStringLiteral("SQL中不能修改会话设置: %1").arg(shortSql(statement));
        if (word == "COPY") return QStringLiteral("SQL中不能使用 COPY 读写文件");
    }
    return {};
}

// One request as one transaction, run once more when the database refused it for a conflict with
// another connection (serialization failure, deadlock, a lock held too long).
template <typename Work> int inTransaction(const Database &db, bool readOnly, QString &error, Work &&work)
{
    // At most two runs: attempt 0, and attempt 1 after a conflict. The error is cleared for each,
    // so a successful second run leaves no message from the first.
    for (int attempt = 0;; ++attempt) {
        error.clear();
        int code = -1;
        if (db.begin(readOnly, error)) {
            try {
                code = work();
            } catch (...) {
                // The exception is turned into an error further up, where the transaction is no
                // longer dealt with, so it is ended here.
                db.rollback();
                throw;
            }
            // A negative code from the work, or a failed commit, leads to the rollback below.
            if (code >= 0 && db.commit(error)) return code;
            db.rollback();
        }
        // Asked after the rollback, so the connection has to keep the failure's code through it.
        // The caller gets -1 whichever negative code the work gave.
        if (attempt > 0 || !db.lastWasConflict()) return -1;
    }
}
} // namespace

HostServiceProvider::HostServiceProvider(bool registerBuiltins)
{
    initSchemaResources();
    if (registerBuiltins) registerAllServices(m_registry);
}

HostServiceProvider::~HostServiceProvider()
{
    close();
}

bool HostServiceProvider::open(const QString &target, bool seedDemo, QString *error)
{
    // Closing first means that a failed open leaves the provider closed and not on the previous
    // database.
    close();
    m_seededNow = false;
    const bool postgres = Database::isPostgreSqlTarget(target);
    // Names such as ":memory:" and "file:" URIs are no plain paths, so no folder is created for
    // them.
    const bool inMemory = target.startsWith(QLatin1Char(':')) || target.startsWith(QLatin1String("file:"));
    if (!postgres && !inMemory) {
        const QString dir = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(dir)) {
            if (error) *error = QStringLiteral("无法创建数据库目录 %1").arg(dir);
            return false;
        }
    }
    QString why;
    m_db = Database::open(target, why);
    if (!m_db.isOpen()) {
        if (error) *error = QStringLiteral("无法打开数据库 %1: %2").arg(Database::displayName(target), why);
        return false;
    }
    // The formulas' SQL functions: the server's own on PostgreSQL, the host's on SQLite.
    if (auto *lite = dynamic_cast<db::SqliteConnection *>(m_db.connection())) {
        // Registered as a setup and not just once, because the connection may reopen its file and
        // the new handle needs the functions too.
        if (!lite->addSetup([](sqlite3 *h, QString &e) { return detail::registerSqlFunctions(h, &e); },
                            why)) {
            if (error) *error = why;
            close();
            return false;
        }
    }
    if (!createSchema(seedDemo, why)) {
        if (error) *error = why;
        close();
        return false;
    }
    m_path = Database::displayName(target);
    return true;
}

bool HostServiceProvider::createSchema(bool seedDemo, QString &why)
{
    const db::Dialect dialect = m_db.dialect();
    const bool pg = dialect == db::Dialect::PostgreSql;
    // Two hosts starting on one new shared database: the second waits here and then finds the schema
    // (the lock is taken before the transaction, so that its snapshot sees what the first wrote).
    if (pg && !m_db.execScript("SELECT pg_advisory_lock(7286001)", why)) return false;
    // Releases the lock on each way out, after the commit or rollback has run. The advisory lock
    // belongs to the session, so the end of the transaction alone would not free it.
    struct Unlock
    {
        const Database &db;
        bool pg;
        ~Unlock()
        {
            QString ignored;
            if (pg) db.execScript("SELECT pg_advisory_unlock(7286001)", ignored);
        }
    } unlock{m_db, pg};
    if (!m_db.begin(false, why)) return false;
    qint64 version = 0;
    qint64 tables = 0;
    bool ok = true;
    if (pg) {
        // version first counts the marker table, 0 or 1. At 0 the last query is skipped, as it
        // would fail on the missing table; at 1 it replaces the count by the stored version.
        ok = scalarInt(m_db,
                       QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                      "WHERE table_schema = current_schema()"),
                       tables, why) &&
             scalarInt(m_db,
                       QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = "
                                      "current_schema() AND table_name = 'implhost_schema'"),
                       version, why) &&
             (version == 0 ||
              scalarInt(m_db, QStringLiteral("SELECT COALESCE(max(version), 0) FROM implhost_schema"),
                        version, why));
    } else {
        // A new SQLite file has user_version 0. Names that start with sqlite_ are SQLite's own
        // objects and do not count as content.
        ok = scalarInt(m_db, QStringLiteral("PRAGMA user_version"), version, why) &&
             scalarInt(m_db,
                       QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"),
                       tables, why);
    }
    // Both must be 0: a database that already holds tables but no version is left as it is.
    if (ok && version == 0 && tables == 0) {
        // A new database: the schema files, then the demo data, all or nothing.
        QStringList files = schemaFiles(dialect, false);
        // Demo files are appended and not merged by name, so the tables they fill exist by then.
        if (seedDemo) files += schemaFiles(dialect, true);
        for (const QString &path : std::as_const(files)) {
            QFile file(path);
            const QString name = QFileInfo(path).fileName();
            if (!file.open(QIODevice::ReadOnly)) {
                why = QStringLiteral("%1: %2").arg(name, file.errorString());
                ok = false;
                break;
            }
            QString e;
            if (!m_db.execScript(file.readAll(), e)) {
                why = QStringLiteral("%1: %2").arg(name, e);
                ok = false;
                break;
            }
        }
        // SQLite keeps the version in the file header, and setting it is part of the transaction.
        // PostgreSQL has no such field, so a one-row table holds it.
        const QByteArray setVersion = pg ? "CREATE TABLE implhost_schema (version INTEGER NOT NULL); INSERT "
                                           "INTO implhost_schema VALUES (" +
                                               QByteArray::number(SchemaVersion) + ")"
                                         : "PRAGMA user_version = " + QByteArray::number(SchemaVersion);
        // Skipped after an earlier failure, which also keeps that failure's message in why.
        ok = ok && m_db.execScript(setVersion, why);
        if (ok) m_seededNow = true;
    }
    if (ok && m_db.commit(why)) return true;
    m_db.rollback();
    // The flag may already be set when only the commit failed.
    m_seededNow = false;
    why = QStringLiteral("初始化数据库失败: %1").arg(why);
    return false;
}

void HostServiceProvider::close()
{
    m_db = Database();
    m_path.clear();
}

bool HostServiceProvider::isOpen() const
{
    return m_db.isOpen();
}

QString HostServiceProvider::databasePath() const
{
    return m_path;
}

bool HostServiceProvider::seededNow() const
{
    return m_seededNow;
}

ServiceRegistry &HostServiceProvider::registry()
{
    return m_registry;
}

Database HostServiceProvider::db() const
{
    return m_db;
}

void HostServiceProvider::setBusyTimeout(int milliseconds)
{
    m_db.setBusyTimeout(milliseconds);
}

bool HostServiceProvider::setTrace(const QString &file, QString *error)
{
    // The old trace is closed first, so after a failed open there is no tracing at all.
    m_trace.reset();
    if (file.isEmpty()) return true;
    auto log = std::make_unique<TraceLog>();
    if (!log->open(file, error)) return false;
    m_trace = std::move(log);
    return true;
}

int HostServiceProvider::call(const QString &service, const QString &param, bool ansi, QVariant &result,
                              QString &error)
{
    result = QVariant();
    error.clear();
    int code = -1;
    // No exception may leave this method; callers see only a code and a text.
    try {
        code = dispatch(service, param, ansi, result, error);
    } catch (const std::exception &e) {
        code = -1;
        error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        code = -1;
        error = QStringLiteral("业务服务 %1 内部错误").arg(service);
    }
    // Drops whatever a failed service had already put into the result.
    if (code < 0) result = QVariant();
    if (m_trace) m_trace->write(service, param, code, error);
    return code;
}

int HostServiceProvider::dispatch(const QString &service, const QString &param, bool ansi, QVariant &result,
                                  QString &error)
{
    const ServiceFn *fn = m_registry.find(service);
    if (!fn) {
        error = QStringLiteral("未知的业务服务: %1").arg(service);
        return -1;
    }
    if (!m_db.isOpen()) {
        error = QStringLiteral("数据库未打开");
        return -1;
    }
    // req.param is only a handle into this document, so doc must live until the service has
    // returned.
    pugi::xml_document doc;
    ServiceRequest req;
    req.name = service;
    req.paramText = param;
    req.ansi = ansi;
    req.db = m_db;
    // An empty parameter is allowed and leaves req.param at its default.
    if (!param.trimmed().isEmpty()) {
        QString why;
        if (!parseXml(param, doc, why)) {
            error = QStringLiteral("参数不是有效的XML: %1").arg(why);
            return -1;
        }
        req.param = doc.document_element();
    }
    // Started as a writing transaction, since a registered function may change data.
    return inTransaction(m_db, false, error, [&] {
        // Cleared here as well, because a second run must not see what the first left.
        result = QVariant();
        return (*fn)(req, result, error);
    });
}

int HostServiceProvider::callEx(const QString &envelope, const QString &param, QVariant &result,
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

int HostServiceProvider::runEnvelope(const QString &envelope, const QString &param, QVariant &result,
                                     QString &error)
{
    if (!m_db.isOpen()) {
        error = QStringLiteral("数据库未打开");
        return -1;
    }
    // The whole envelope is parsed and its statements are checked before a transaction begins, so
    // a refusal in the last step means that no step has run.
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
        // With several Param elements the last ValuePath counts. "@Text" reads the attribute Text
        // of the second argument's root; a path without '@' yields no statement.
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
        StepMode mode;
        QList<QByteArray> statements;
    };
    const db::Dialect dialect = m_db.dialect();
    QList<Step> steps;
    // Stays true only while each step is a Query; it decides below whether the transaction is
    // read-only.
    bool onlyQueries = true;
    for (pugi::xml_node c : proc.children()) {
        if (qstricmp(c.name(), "Content") != 0) continue;
        const QString type = QString::fromUtf8(c.attribute("Type").value()).trimmed();
        Step step{StepMode::Execute, {}};
        if (type.compare(QLatin1String("Query"), Qt::CaseInsensitive) == 0) {
            step.mode = StepMode::Query;
        } else if (type.compare(QLatin1String("Execute"), Qt::CaseInsensitive) != 0) {
            error = QStringLiteral("不支持的 Content 类型: \"%1\" (应为 Execute 或 Query)").arg(type);
            return -1;
        }
        QString sql = nodeText(c);
        // SQL written in the Content element wins; the one from the second argument fills each
        // element that is empty.
        if (sql.trimmed().isEmpty()) sql = paramSql;
        if (sql.trimmed().isEmpty()) {
            error = QStringLiteral("SQL 信封中的语句为空");
            return -1;
        }
        // Text of only comments gives no statements: an Execute step then does nothing, and a
        // Query step ends with the error about missing columns.
        step.statements = db::splitStatements(sql.toUtf8(), dialect);
        for (const QByteArray &st : std::as_const(step.statements)) {
            const QString no = refusal(st, dialect);
            if (!no.isEmpty()) {
                error = no;
                return -1;
            }
        }
        onlyQueries = onlyQueries && step.mode == StepMode::Query;
        steps << step;
    }
    if (steps.isEmpty()) {
        error = QStringLiteral("SQL 信封中没有 Content 元素");
        return -1;
    }

    const bool pg = dialect == db::Dialect::PostgreSql;
    QByteArray rows;
    // May run twice, so its counters are local and rows, which lives outside, is cleared at the
    // start.
    auto runSteps = [&]() -> int {
        qint64 changes = 0;
        bool haveQuery = false;
        rows.clear();
        for (const Step &step : std::as_const(steps)) {
            const bool query = step.mode == StepMode::Query;
            // Inside an envelope that also writes, a query still runs read-only on PostgreSQL.
            const bool fence = pg && query && !onlyQueries;
            // SET LOCAL made after a savepoint is undone by rolling back to it, so the steps that
            // follow can write again.
            if (fence &&
                !m_db.execScript("SAVEPOINT implhost_query; SET LOCAL transaction_read_only = on", error))
                return -1;
            bool stepRows = false;
            for (const QByteArray &sql : step.statements) {
                db::SqliteConnection *lite = dynamic_cast<db::SqliteConnection *>(m_db.connection());
                // Guarded only while the envelope's statement is prepared; the host's own BEGIN
                // and COMMIT must still pass.
                if (lite) lite->setGuarded(true);
                std::unique_ptr<db::Statement> st = m_db.prepareAsWritten(QString::fromUtf8(sql), error);
                if (lite) lite->setGuarded(false);
                if (!st) return -1;
                // Checked after preparing but before running, so a writing statement in a Query
                // step changes nothing.
                if (query && st->writes()) {
                    error = QStringLiteral("查询只能读取数据, 不能执行修改数据的语句: %1").arg(shortSql(sql));
                    return -1;
                }
                if (!st->exec(error)) return -1;
                changes += st->changes();
                if (st->columnCount() > 0 && query) {
                    if (!db::writeRecordset(*st, rows, error)) return -1;
                    stepRows = true;
                } else {
                    // An Execute statement may return rows, with RETURNING for example. They are
                    // read to the end so that it finishes and a late error is noticed.
                    while (st->next()) {
                    }
                    if (st->failed(error)) return -1;
                }
            }
            if (fence && !m_db.execScript(
                             "ROLLBACK TO SAVEPOINT implhost_query; RELEASE SAVEPOINT implhost_query", error))
                return -1;
            // At least one statement of a Query step has to yield columns; the others may yield
            // none.
            if (query && !stepRows) {
                error = QStringLiteral("查询语句没有返回数据列");
                return -1;
            }
            haveQuery = haveQuery || query;
        }
        // clear() makes the array null, which is how the code below knows that no query ran and
        // leaves the result empty.
        if (!haveQuery) rows.clear();
        // Capped and not just cast: 3000000000 changes give 2147483647, where a cast could turn
        // negative and look like a failure.
        return int(std::min<qint64>(changes, std::numeric_limits<int>::max()));
    };
    // An envelope of queries alone runs in a read-only transaction on PostgreSQL and so needs no
    // savepoints.
    const int code = inTransaction(m_db, pg && onlyQueries, error, runSteps);
    if (code >= 0 && !rows.isNull()) result = rows;
    return code;
}

} // namespace implhost
