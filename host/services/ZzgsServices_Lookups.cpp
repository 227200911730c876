#include "ZzgsServices_p.h"

// Look-up lists of the formula editor's dialogs: books, markets, link conditions, auxiliary items.
namespace implhost::zzgs {

void registerLookups(ServiceRegistry &registry)
{
    // <Param State="0"/>: every book as L_ID, VC_NAME (the preview's book choice).
    registry.add(QStringLiteral("Account_List"), [](ServiceRequest &req, QVariant &result, QString &error) {
        return selectToResult(
            req.db,
            QStringLiteral("SELECT l_ztbh AS \"L_ID\", vc_name AS \"VC_NAME\" FROM tbook ORDER BY l_ztbh"),
            {}, result, error);
    });

    // No parameter: the markets (dictionary 交易市场), code then name.
    registry.add(
        QStringLiteral("Market_List_Enum2"), [](ServiceRequest &req, QVariant &result, QString &error) {
            return selectToResult(
                req.db,
                QStringLiteral("SELECT vc_code AS \"L_SCLB\", vc_name AS \"VC_NAME\" FROM tdictionary "
                               "WHERE vc_class = ? ORDER BY l_order, vc_code"),
                {QStringLiteral("交易市场")}, result, error);
        });

    // No parameter: the conditions an auxiliary-accounting link can carry.
    registry.add(QStringLiteral("Account_QN_ZZGS_TJList"), [](ServiceRequest &req, QVariant &result,
                                                              QString &error) {
        return selectToResult(
            req.db,
            QStringLiteral(
                "SELECT l_tjid AS \"L_TJID\", vc_name AS \"VC_NAME\" FROM tzzgs_tj ORDER BY l_order, l_tjid"),
            {}, result, error);
    });

    // <Param FundID Type/>: the items of one auxiliary-accounting kind of the book.
    registry.add(QStringLiteral("FZHS_Item"), [](ServiceRequest &req, QVariant &result, QString &error) {
        int book = 0;
        if (!req.intAttr("FundID", book, error)) return -1;
        return selectToResult(
            req.db,
            QStringLiteral("SELECT vc_code, vc_name FROM tfzhs_item WHERE l_ztbh = ? AND vc_type = ? "
                           "ORDER BY vc_code"),
            {book, req.attr("Type")}, result, error);
    });
}

} // namespace implhost::zzgs
