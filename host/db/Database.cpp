/*
 * Database is a thin handle: open() picks the backend from the target's prefix, and the other
 * calls go on to the shared Connection. A handle without a connection is a valid state that each
 * forwarding call checks for: prepare, execScript and begin put a reason in error, while rollback
 * and setBusyTimeout do nothing. Statement::value() turns a backend's typed accessors into one
 * QVariant.
 */
#include "Database.h"

#include "SqliteConnection.h"
#ifdef IMPLHOST_HAVE_POSTGRESQL
#include "PgConnection.h"
#endif

#include <QUrl>
#include <QUrlQuery>

namespace implhost::db {

Statement::~Statement() = default;
Connection::~Connection() = default;

QVariant Statement::value(int i) const
{
    switch (valueClass(i)) {
    case ValueClass::Null:
        return QVariant();
    case ValueClass::Integer:
        return qlonglong(int64(i));
    case ValueClass::Real:
        return real(i);
    // Decimals leave as text because a double would round them: 1234567890123456.78 would become
    // 1234567890123456.75. fromUtf8 copies the bytes, so the result doesn't depend on the view.
    case ValueClass::Text:
    case ValueClass::Decimal: {
        const std::string_view b = bytes(i);
        return QString::fromUtf8(b.data(), qsizetype(b.size()));
    }
    case ValueClass::Blob: {
        const std::string_view b = bytes(i);
        return QByteArray(b.data(), qsizetype(b.size()));
    }
    }
    return QVariant();
}

// Whatever fails this test, a misspelt scheme included, is opened as an SQLite path.
bool Database::isPostgreSqlTarget(const QString &target)
{
    return target.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           target.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString Database::displayName(const QString &target)
{
    if (!isPostgreSqlTarget(target)) return target;
    QUrl url(target);
    // Text that QUrl can't parse isn't echoed, since a password could stand anywhere in it.
    if (!url.isValid()) return QStringLiteral("postgresql://…");
    url.setPassword(QString());
    QUrlQuery query(url);
    // libpq also accepts these as URI parameters, so clearing the user-info password isn't enough:
    // password=x&sslmode=require becomes sslmode=require.
    for (const QString &key : {QStringLiteral("password"), QStringLiteral("passfile")}) {
        if (query.hasQueryItem(key)) query.removeAllQueryItems(key);
    }
    url.setQuery(query);
    return url.toString(QUrl::RemovePassword);
}

Database Database::open(const QString &target, QString &error)
{
    std::shared_ptr<Connection> c;
    if (isPostgreSqlTarget(target)) {
#ifdef IMPLHOST_HAVE_POSTGRESQL
        c = PgConnection::open(target, error);
#else
        // c stays null here, so the caller gets a Database whose isOpen() is false.
        error = QStringLiteral("此版本的宿主不支持 PostgreSQL 数据库");
#endif
    } else {
        c = SqliteConnection::open(target, error);
    }
    return Database(std::move(c));
}

Dialect Database::dialect() const
{
    // A closed handle also answers Sqlite; only isOpen() tells the two apart.
    return d ? d->dialect() : Dialect::Sqlite;
}

std::unique_ptr<Statement> Database::prepare(const QString &sql, QString &error) const
{
    if (!d) {
        error = QStringLiteral("数据库未打开");
        return nullptr;
    }
    return d->prepare(sql.toUtf8(), true, error);
}

std::unique_ptr<Statement> Database::prepareAsWritten(const QString &sql, QString &error) const
{
    if (!d) {
        error = QStringLiteral("数据库未打开");
        return nullptr;
    }
    return d->prepare(sql.toUtf8(), false, error);
}

bool Database::execScript(const QByteArray &utf8, QString &error) const
{
    if (!d) {
        error = QStringLiteral("数据库未打开");
        return false;
    }
    return d->execScript(utf8, error);
}

bool Database::begin(bool readOnly, QString &error) const
{
    if (!d) {
        error = QStringLiteral("数据库未打开");
        return false;
    }
    return d->begin(readOnly, error);
}

bool Database::commit(QString &error) const
{
    // Without a connection this is false and error keeps its earlier text.
    return d && d->commit(error);
}

void Database::rollback() const
{
    if (d) d->rollback();
}

void Database::setBusyTimeout(int milliseconds) const
{
    if (d) d->setBusyTimeout(milliseconds);
}

bool Database::lastWasConflict() const
{
    return d && d->lastWasConflict();
}

} // namespace implhost::db
