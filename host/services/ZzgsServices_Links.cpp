#include "ZzgsServices_p.h"

// What hangs on the entries of a formula: account-attribute links.
namespace implhost::zzgs {

void registerLinks(ServiceRegistry &registry)
{
    // <Param FundID ItemID [Pzlx]/>: every account-attribute link of the formula's entries, with the
    // attribute's name, classification and auxiliary-accounting flags (empty when the book no longer
    // has the attribute).
    registry.add(QStringLiteral("Account_QN_ZZGS_Links"), [](ServiceRequest &req, QVariant &result, QString &error) {
        int book = 0;
        int formula = 0;
        if (!req.intAttr("FundID", book, error) || !req.intAttr("ItemID", formula, error))
            return -1;
        return selectToResult(
            req.db,
            QStringLiteral("SELECT k.l_ztbh AS l_ztbh, k.l_zbbh AS l_zbbh, k.l_hh AS l_hh, k.vc_sxdm AS vc_sxdm, "
                           "COALESCE(a.VC_NAME_QN, '') AS vc_name_qn, a.L_SCLB AS l_sclb, a.L_ZQLB AS l_zqlb, "
                           "a.L_ZQLBMX1 AS L_ZQLBMX1, a.L_ZQLBMX2 AS L_ZQLBMX2, COALESCE(a.VC_FZHS, '') AS vc_fzhs "
                           "FROM tzdyzzszzmx_kmsx k LEFT JOIN taccount_qn a ON a.L_ZTBH = k.l_ztbh "
                           "AND a.VC_CODE = k.vc_sxdm WHERE k.l_ztbh = ? AND k.l_zbbh = ? "
                           "ORDER BY k.l_hh, k.vc_sxdm"),
            {book, formula}, result, error);
    });
}

}  // namespace implhost::zzgs
