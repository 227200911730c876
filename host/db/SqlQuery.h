#pragma once

#include "Database.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace implhost::db {

// A statement in the shape of QSqlQuery, so that a service reads as it would with Qt SQL:
//   SqlQuery q(req.db);
//   if (!q.prepare(sql)) ...; q.addBindValue(v); if (!q.exec()) ... q.lastError();
//   while (q.next()) q.value(0);
// or q.exec(sql) for a statement without parameters.
// The database's text of a failure, read like QSqlError.
struct SqlError
{
    QString message;
    QString text() const { return message; }
    QString databaseText() const { return message; }
    bool isValid() const { return !message.isEmpty(); }
    operator QString() const { return message; }
};

// The columns of a statement, read like QSqlRecord.
struct SqlRecord
{
    QStringList names;
    int count() const { return int(names.size()); }
    QString fieldName(int i) const { return names.value(i); }
    int indexOf(const QString &name) const;
};

class SqlQuery
{
public:
    explicit SqlQuery(const Database &db) : m_db(db) {}

    bool prepare(const QString &sql);
    void addBindValue(const QVariant &value) { m_values << value; }
    bool exec();
    bool exec(const QString &sql);
    bool next();
    bool isActive() const { return m_active; }
    void setForwardOnly(bool) {} // always: rows are read once, in order

    QVariant value(int column) const;
    SqlRecord record() const;
    bool isNull(int column) const;
    int numRowsAffected() const;
    SqlError lastError() const { return SqlError{m_error}; }
    Statement *statement() const { return m_stmt.get(); }

private:
    Database m_db;
    std::unique_ptr<Statement> m_stmt;
    QVariantList m_values;
    QString m_error;
    bool m_active = false;
    bool m_onRow = false;
};

} // namespace implhost::db
