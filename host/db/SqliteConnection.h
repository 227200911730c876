#pragma once

#include "Database.h"

#include <functional>
#include <vector>

struct sqlite3;

namespace implhost::db {

// The SQLite backend, on SQLite's C API.
class SqliteConnection : public Connection
{
public:
    static constexpr int DefaultBusyTimeoutMs = 5000;

    static std::shared_ptr<SqliteConnection> open(const QString &path, QString &error);
    ~SqliteConnection() override;

    Dialect dialect() const override { return Dialect::Sqlite; }
    std::unique_ptr<Statement> prepare(const QByteArray &utf8, bool placeholders, QString &error) override;
    bool execScript(const QByteArray &utf8, QString &error) override;
    bool begin(bool readOnly, QString &error) override;
    bool commit(QString &error) override;
    void rollback() override;
    bool lastWasConflict() const override;

    sqlite3 *handle() const { return m_db; }
    // Runs setup on the connection now and again whenever the file is opened anew (functions the
    // host adds, say); false with its error.
    using Setup = std::function<bool(sqlite3 *, QString &)>;
    bool addSetup(Setup setup, QString &error);
    void setBusyTimeout(int ms) override;
    void noteResult(int code) { m_lastCode = code; }
    // While guarded, statements that attach files or control the transaction are refused when
    // they are prepared (the envelopes' statements run inside the host's transaction).
    void setGuarded(bool guarded) { m_guarded = guarded; }

private:
    explicit SqliteConnection(sqlite3 *db, QByteArray name) : m_db(db), m_name(std::move(name)) {}
    static sqlite3 *openHandle(const QByteArray &name, QString &error);
    bool exec(const char *sql, QString *error);
    bool configure(QString *error);
    void reopenIfWritableAgain();

    sqlite3 *m_db = nullptr;
    QByteArray m_name; // as opened, to open again
    int m_busyTimeout = DefaultBusyTimeoutMs;
    std::vector<Setup> m_setups;
    int m_lastCode = 0;
    bool m_guarded = false;
};

// The SQLite handle of a database, for registering functions; null on other backends.
sqlite3 *sqliteHandle(const Database &db);

} // namespace implhost::db
