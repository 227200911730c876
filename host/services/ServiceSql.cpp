/*
 * Prepares, binds and runs one statement for a service, either on the caller's query object or to
 * turn its rows into recordset XML.
 */
#include "RecordsetWriter.h"
#include "ServiceRegistry.h"

// The statement helpers every service uses.
namespace implhost {

bool execSql(SqlQuery &q, const QString &sql, const QVariantList &values, QString &error)
{
    if (!q.prepare(sql)) {
        error = q.lastError();
        return false;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        error = q.lastError();
        return false;
    }
    return true;
}

int selectToResult(const Database &db, const QString &sql, const QVariantList &values, QVariant &result,
                   QString &error)
{
    std::unique_ptr<db::Statement> st = db.prepare(sql, error);
    if (!st || !st->bind(values, error) || !st->exec(error)) return -1;
    QByteArray xml;
    if (!db::writeRecordset(*st, xml, error)) return -1;
    // Reached only after the whole recordset was written, so a failure halfway leaves result as it
    // was.
    result = std::move(xml);
    return 0;
}

} // namespace implhost
