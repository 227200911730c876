#include "ZzgsServices_p.h"

// Description and execution condition of the vouchers of a formula.
namespace implhost::zzgs {

namespace {
// <Param FundID ItemID Pzh SM CONDITION/>: stores the two texts as sent; both empty removes the
// voucher's row. Only a voucher that holds entries can carry them.
int editCondition(ServiceRequest &req, QVariant &, QString &error)
{
    int book = 0;
    int formula = 0;
    int pzh = 0;
    if (!req.intAttr("FundID", book, error) || !req.intAttr("ItemID", formula, error) ||
        !req.intAttr("Pzh", pzh, error) || !requireFormula(req, book, formula, error))
        return -1;
    QVariant v;
    if (!scalar(
            req,
            QStringLiteral("SELECT COUNT(*) FROM tzdyzzszzmx WHERE l_ztbh = ? AND l_zbbh = ? AND l_pzh = ?"),
            {book, formula, pzh}, v, error))
        return -1;
    if (v.toInt() == 0) {
        error = QStringLiteral("第 %1 张凭证没有分录, 不能设置说明和执行条件").arg(pzh);
        return -1;
    }
    const QString sm = req.attr("SM");
    const QString condition = req.attr("CONDITION");
    SqlQuery q(req.db);
    if (sm.isEmpty() && condition.isEmpty()) {
        return exec(q,
                    QStringLiteral("DELETE FROM tzdyzzszz_pz WHERE l_ztbh = ? AND l_zbbh = ? AND l_pzh = ?"),
                    {book, formula, pzh}, error)
                   ? 0
                   : -1;
    }
    return exec(q,
                QStringLiteral("INSERT INTO tzdyzzszz_pz (l_ztbh, l_zbbh, l_pzh, vc_sm, vc_condition) "
                               "VALUES (?, ?, ?, ?, ?) ON CONFLICT (l_ztbh, l_zbbh, l_pzh) "
                               "DO UPDATE SET vc_sm = excluded.vc_sm, vc_condition = excluded.vc_condition"),
                {book, formula, pzh, sm, condition}, error)
               ? 0
               : -1;
}
} // namespace

void registerVouchers(ServiceRegistry &registry)
{
    // <Param FundID ItemID Pzh/>: vc_sm, vc_condition of the voucher; no row when it has none.
    registry.add(QStringLiteral("Account_QN_ZZGS_GetPzCondition"),
                 [](ServiceRequest &req, QVariant &result, QString &error) {
                     int book = 0;
                     int formula = 0;
                     int pzh = 0;
                     if (!req.intAttr("FundID", book, error) || !req.intAttr("ItemID", formula, error) ||
                         !req.intAttr("Pzh", pzh, error))
                         return -1;
                     return selectToResult(req.db,
                                           QStringLiteral("SELECT vc_sm, vc_condition FROM tzdyzzszz_pz "
                                                          "WHERE l_ztbh = ? AND l_zbbh = ? AND l_pzh = ?"),
                                           {book, formula, pzh}, result, error);
                 });
    registry.add(QStringLiteral("Account_QN_ZZGS_PzConditionEdit"), editCondition);
}

} // namespace implhost::zzgs
