/*
 * Gives each test a database: the SQLite file it names, or a new PostgreSQL database created
 * through an administrative connection. Demo databases are copied from a template that is seeded
 * once per server, which saves seeding each one. The constructor leaves the target empty and the
 * reason in m_error when creation fails, and the destructor drops only what was created.
 */
#include "TestDatabase.h"

#include <Database.h>
#include <HostServiceProvider.h>

#include <QCoreApplication>
#include <QUrl>

#include <atomic>

namespace implhost::test {

namespace {
constexpr auto DemoTemplate = "implhost_demo";

QString pgDir()
{
    return qEnvironmentVariable("IMPLHOST_TEST_PG");
}

bool run(const db::Database &db, const QString &sql, QString &error)
{
    return db.execScript(sql.toUtf8(), error);
}

bool exists(const db::Database &db, const QString &name, QString &error)
{
    std::unique_ptr<db::Statement> st =
        db.prepare(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), error);
    if (!st || !st->bind({name}, error) || !st->exec(error) || !st->next()) return false;
    return st->int64(0) > 0;
}

// The seeded demo database that test databases are copied from; made by the first test that needs
// it, under a lock so that tests running at once make it only once.
bool ensureDemoTemplate(const db::Database &admin, QString &error)
{
    // The lock belongs to the admin session, so other processes wait here and then find the
    // finished template.
    if (!run(admin, QStringLiteral("SELECT pg_advisory_lock(7286002)"), error)) return false;
    bool ok = true;
    if (!exists(admin, QLatin1String(DemoTemplate), error)) {
        // Seeding happens under a temporary name, so the template's name appears only once its
        // data is complete. A leftover from an interrupted run is dropped first.
        const QString building = QLatin1String(DemoTemplate) + QStringLiteral("_building");
        ok = run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building), error) &&
             run(admin, QStringLiteral("CREATE DATABASE %1").arg(building), error);
        if (ok) {
            // The inner scope destroys the provider before the rename, which PostgreSQL refuses
            // while a session is connected to that database.
            HostServiceProvider seed(false);
            QString why;
            ok = seed.open(postgresUri(building), true, &why);
            if (!ok) error = why;
        }
        ok = ok &&
             run(admin,
                 QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, QLatin1String(DemoTemplate)),
                 error);
    }
    // A separate string keeps an unlock error from overwriting the one being reported.
    QString ignored;
    run(admin, QStringLiteral("SELECT pg_advisory_unlock(7286002)"), ignored);
    return ok;
}

std::atomic<int> counter{0};
} // namespace

bool onPostgreSql()
{
    return !pgDir().isEmpty();
}

QString postgresUri(const QString &database)
{
    // Encoding turns /tmp/pg into %2Ftmp%2Fpg. The two-argument arg() fills both markers in one
    // pass, so the %2F is not taken for a marker.
    return QStringLiteral("postgresql://implhost@/%1?host=%2")
        .arg(database, QString::fromLatin1(QUrl::toPercentEncoding(pgDir())));
}

TestDatabase::TestDatabase(const QString &sqliteFile, bool demo)
{
    if (!onPostgreSql()) {
        m_target = sqliteFile;
        return;
    }
    db::Database admin = db::Database::open(postgresUri(QStringLiteral("postgres")), m_error);
    if (!admin.isOpen()) return;
    if (demo && !ensureDemoTemplate(admin, m_error)) return;
    // Process id and counter keep names apart between parallel processes and within one, for
    // example t_4711_1 and then t_4711_2.
    const QString name = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    const QString create =
        demo ? QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, QLatin1String(DemoTemplate))
             : QStringLiteral("CREATE DATABASE %1").arg(name);
    if (!run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name), m_error) ||
        !run(admin, create, m_error))
        return;
    // Set only after creation succeeded, since the destructor drops the database with this name.
    m_pgName = name;
    m_target = postgresUri(name);
}

TestDatabase::~TestDatabase()
{
    if (m_pgName.isEmpty()) return;
    QString error;
    db::Database admin = db::Database::open(postgresUri(QStringLiteral("postgres")), error);
    // FORCE ends sessions still connected, which would otherwise make the drop fail.
    if (admin.isOpen())
        run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName), error);
}

} // namespace implhost::test
