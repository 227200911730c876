#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <string_view>

// The reference host's database layer: one interface over the database backends it runs on
// (SQLite through its C API, PostgreSQL through libpq). Services, envelopes and the schema are
// written once against it; values travel as the backend's UTF-8 bytes.
namespace implhost::db {

enum class Dialect { Sqlite, PostgreSql };

// What a column was declared as, mapped onto the kinds the recordset XML knows.
enum class DeclaredKind { Unknown, Integer, Boolean, Real, Numeric, Text, Blob, Date, DateTime };

struct ColumnInfo
{
    QString name;
    DeclaredKind kind = DeclaredKind::Unknown;
    int size = 0;        // declared length of a text (VARCHAR(20)) or precision of a NUMERIC(18,2)
    int scale = -1;      // declared scale of a NUMERIC(18,2); -1 when none
    QByteArray typeName; // as declared (SQLite), empty for expressions
};

// The storage class of one value of the current row.
enum class ValueClass { Null, Integer, Real, Text, Blob, Decimal };

// A prepared statement. Placeholders are '?' (bound in order) on every backend.
class Statement
{
public:
    virtual ~Statement();
    virtual bool bind(const QVariantList &values, QString &error) = 0;
    // Runs the statement (again); rows, when it returns any, are then read with next().
    virtual bool exec(QString &error) = 0;
    virtual bool next() = 0;                       // false after the last row (or when the step failed)
    virtual bool failed(QString &error) const = 0; // the last next() ended on an error
    virtual bool rewind(QString &error) = 0;       // the same rows again from the first

    virtual int columnCount() const = 0;
    virtual ColumnInfo column(int i) const = 0;
    virtual ValueClass valueClass(int i) const = 0;
    virtual qint64 int64(int i) const = 0;
    virtual double real(int i) const = 0;
    virtual std::string_view bytes(int i) const = 0; // UTF-8 text (or blob bytes) of the value
    QVariant value(int i) const;                     // null, qlonglong, double, QString or QByteArray

    virtual qint64 changes() const = 0; // rows inserted, updated or deleted by exec()
    virtual bool writes() const = 0;    // the statement may change the database
};

class Connection;

// A shared handle on one open connection (copies share it), like QSqlDatabase.
class Database
{
public:
    Database() = default;
    explicit Database(std::shared_ptr<Connection> c) : d(std::move(c)) {}

    // Opens a database: a postgresql:// or postgres:// URI (libpq), otherwise an SQLite file path
    // (":memory:" and "file:" URIs included). Credentials come from the URI, PGPASSFILE or the
    // environment; none is kept here. False with a readable reason (never the password).
    static Database open(const QString &target, QString &error);
    static bool isPostgreSqlTarget(const QString &target);
    // The target with any password removed, fit for a log, a trace or a window title.
    static QString displayName(const QString &target);

    bool isOpen() const { return d != nullptr; }
    Dialect dialect() const;
    Connection *connection() const { return d.get(); }

    std::unique_ptr<Statement> prepare(const QString &sql, QString &error) const;
    // A statement as a person wrote it (an envelope's SQL): run as written, '?' not taken as a
    // placeholder, nothing to bind.
    std::unique_ptr<Statement> prepareAsWritten(const QString &sql, QString &error) const;
    // Runs statements without results (text that may hold several, separated by ';').
    bool execScript(const QByteArray &utf8, QString &error) const;

    // Transactions. begin(readOnly) on PostgreSQL also makes the transaction read-only.
    bool begin(bool readOnly, QString &error) const;
    bool commit(QString &error) const;
    void rollback() const;
    // The last failure was a conflict with another connection that a retry may overcome
    // (serialization failure, deadlock, a lock held too long).
    bool lastWasConflict() const;
    void setBusyTimeout(int milliseconds) const;

private:
    std::shared_ptr<Connection> d;
};

class Connection
{
public:
    virtual ~Connection();
    virtual Dialect dialect() const = 0;
    // One statement; placeholders: '?' marks the values bound in order.
    virtual std::unique_ptr<Statement> prepare(const QByteArray &utf8, bool placeholders, QString &error) = 0;
    virtual bool execScript(const QByteArray &utf8, QString &error) = 0;
    virtual bool begin(bool readOnly, QString &error) = 0;
    virtual bool commit(QString &error) = 0;
    virtual void rollback() = 0;
    virtual bool lastWasConflict() const = 0;
    // How long a statement waits for a lock another connection holds before it fails.
    virtual void setBusyTimeout(int milliseconds) = 0;
};

} // namespace implhost::db
