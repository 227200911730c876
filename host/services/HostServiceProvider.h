#pragma once

#include "ServiceRegistry.h"

#include <qnfa/ServiceProvider.h>

#include <QString>
#include <memory>

namespace implhost {

class TraceLog;

// Answers every business service of the plug-in from one database: an SQLite file (the default) or
// a PostgreSQL database that a team shares (a postgresql:// URI).
// A new database gets the schema (and, when asked, the demo data) on its first open; the schema
// version it records (PRAGMA user_version, or the table implhost_schema) stops a second open from
// seeding again. Each request is one transaction; a request the database refuses because another
// connection changed the same rows at the same time is run once more before it fails.
class HostServiceProvider : public qnfa::ServiceProvider
{
public:
    // Schema version written to a database this provider created.
    static constexpr int SchemaVersion = 1;

    // registerBuiltins: add the common, transfer-formula and account-attribute services.
    explicit HostServiceProvider(bool registerBuiltins = true);
    ~HostServiceProvider() override;
    HostServiceProvider(const HostServiceProvider &) = delete;
    HostServiceProvider &operator=(const HostServiceProvider &) = delete;

    // Opens (creating when missing) the database; false with a readable reason in *error.
    bool open(const QString &target, bool seedDemo, QString *error);
    void close();
    bool isOpen() const;
    QString databasePath() const; // the target as opened, without a password
    bool seededNow() const;       // the last open created the schema

    ServiceRegistry &registry();
    Database db() const;

    // How long a request waits for a lock that another process or connection holds before it fails.
    void setBusyTimeout(int milliseconds);

    // One line per request to file (appended); "" stops tracing. False when the file cannot be opened.
    bool setTrace(const QString &file, QString *error = nullptr);

    int call(const QString &service, const QString &param, bool ansi, QVariant &result,
             QString &error) override;
    int callEx(const QString &envelope, const QString &param, QVariant &result, QString &error) override;

private:
    bool createSchema(bool seedDemo, QString &why);
    int dispatch(const QString &service, const QString &param, bool ansi, QVariant &result, QString &error);
    int runEnvelope(const QString &envelope, const QString &param, QVariant &result, QString &error);

    ServiceRegistry m_registry;
    Database m_db;
    QString m_path;
    bool m_seededNow = false;
    std::unique_ptr<TraceLog> m_trace;
};

} // namespace implhost
