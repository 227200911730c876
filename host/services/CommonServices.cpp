#include "ServiceRegistry.h"

// Services both tools and the host libraries share.
namespace implhost {

void registerCommonServices(ServiceRegistry &registry)
{
    // <Param Class="凭证分类"/>: the dictionary's entries, in the host's order.
    registry.add(
        QStringLiteral("Host_Dictionary"), [](ServiceRequest &req, QVariant &result, QString &error) {
            if (!req.hasAttr("Class")) {
                error = QStringLiteral("参数缺少 Class");
                return -1;
            }
            return selectToResult(
                req.db,
                QStringLiteral("SELECT vc_code AS \"VC_CODE\", vc_name AS \"VC_NAME\" FROM tdictionary "
                               "WHERE vc_class = ? ORDER BY l_order, vc_code"),
                {req.attr("Class")}, result, error);
        });
    // The database's local date-time as an OLE day number (days since 1899-12-30) in F_DATE.
    registry.add(QStringLiteral("Host_DatabaseDate"), [](ServiceRequest &req, QVariant &result,
                                                         QString &error) {
        const QString sql =
            req.db.dialect() == db::Dialect::PostgreSql
                ? QStringLiteral("SELECT CAST(EXTRACT(EPOCH FROM LOCALTIMESTAMP) / 86400 + 25569 AS DOUBLE "
                                 "PRECISION) AS \"F_DATE\"")
                : QStringLiteral("SELECT julianday('now','localtime') - 2415018.5 AS \"F_DATE\"");
        return selectToResult(req.db, sql, {}, result, error);
    });
}

} // namespace implhost
