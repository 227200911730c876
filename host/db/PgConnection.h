#pragma once

#include "Database.h"

typedef struct pg_conn PGconn;

namespace implhost::db {

// The PostgreSQL backend, on libpq. Every request runs as one SERIALIZABLE transaction, so that two
// hosts editing the same book cannot interleave; the server's refusal of a conflicting one is a
// conflict (lastWasConflict) that the caller may retry.
class PgConnection : public Connection
{
public:
    static std::shared_ptr<PgConnection> open(const QString &uri, QString &error);
    ~PgConnection() override;

    Dialect dialect() const override { return Dialect::PostgreSql; }
    std::unique_ptr<Statement> prepare(const QByteArray &utf8, bool placeholders, QString &error) override;
    bool execScript(const QByteArray &utf8, QString &error) override;
    bool begin(bool readOnly, QString &error) override;
    bool commit(QString &error) override;
    void rollback() override;
    bool lastWasConflict() const override;
    void setBusyTimeout(int milliseconds) override;
    static constexpr int DefaultLockTimeoutMs = 5000;

    PGconn *handle() const { return m_conn; }
    void noteState(const char *sqlState);
    // '?' placeholders outside literals, quoted names and comments become $1, $2, ...
    static QByteArray numberPlaceholders(const QByteArray &sql, int &count);

private:
    explicit PgConnection(PGconn *c) : m_conn(c) {}
    bool command(const char *sql, QString *error);
    bool configure(QString *error);

    PGconn *m_conn = nullptr;
    QByteArray m_lastState;
    int m_lockTimeout = DefaultLockTimeoutMs;
};

} // namespace implhost::db
