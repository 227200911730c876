#pragma once

#include "ServiceRegistry.h"

#include <qnfa/ServiceProvider.h>

#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace implhost {

class TraceLog;

// Answers every business service of the plug-in from one SQLite database.
// A new database gets the schema (and, when asked, the demo data) on its first open; the schema
// version kept in PRAGMA user_version stops a second open from seeding again.
class SqliteServiceProvider : public qnfa::ServiceProvider
{
public:
    // Schema version written to a database this provider created.
    static constexpr int SchemaVersion = 1;

    // registerBuiltins: add the common, transfer-formula and account-attribute services.
    explicit SqliteServiceProvider(bool registerBuiltins = true);
    ~SqliteServiceProvider() override;
    SqliteServiceProvider(const SqliteServiceProvider &) = delete;
    SqliteServiceProvider &operator=(const SqliteServiceProvider &) = delete;

    // Opens (creating when missing) the database; false with a readable reason in *error.
    bool open(const QString &dbPath, bool seedDemo, QString *error);
    void close();
    bool isOpen() const;
    QString databasePath() const;
    bool seededNow() const; // the last open created the schema

    ServiceRegistry &registry();
    QSqlDatabase db() const;

    // One line per request to file (appended); "" stops tracing. False when the file cannot be opened.
    bool setTrace(const QString &file, QString *error = nullptr);

    int call(const QString &service, const QString &param, bool ansi, QVariant &result,
             QString &error) override;
    int callEx(const QString &envelope, const QString &param, QVariant &result, QString &error) override;

private:
    int dispatch(const QString &service, const QString &param, bool ansi, QVariant &result, QString &error);
    int runEnvelope(const QString &envelope, const QString &param, QVariant &result, QString &error);

    ServiceRegistry m_registry;
    QString m_connection;
    QString m_path;
    bool m_seededNow = false;
    std::unique_ptr<TraceLog> m_trace;
};

} // namespace implhost
