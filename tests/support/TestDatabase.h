#pragma once

#include <QString>

// The database a test's reference host runs on. By default an SQLite file; when the suite runs on
// PostgreSQL (IMPLHOST_TEST_PG names the socket folder of the throw-away server that
// scripts/pg-test-server started for the run), a new database of its own on that server.
namespace implhost::test {

bool onPostgreSql();
// A libpq URI for a database of the test server (the socket folder percent-encoded).
QString postgresUri(const QString &database);

class TestDatabase
{
public:
    // demo: on PostgreSQL the new database is a copy of one seeded with the demo data (made once per
    // server); otherwise it is empty and the provider creates the schema. sqliteFile is the file used
    // on SQLite.
    explicit TestDatabase(const QString &sqliteFile, bool demo = true);
    ~TestDatabase(); // drops the PostgreSQL database (the provider must be closed by then)
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QString target() const { return m_target; }
    bool isPostgreSql() const { return !m_pgName.isEmpty(); }
    QString error() const { return m_error; } // why the database could not be made

private:
    QString m_target;
    QString m_pgName;
    QString m_error;
};

} // namespace implhost::test
