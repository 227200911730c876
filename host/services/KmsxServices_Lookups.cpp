#include "KmsxServices_p.h"

// Books and the look-up lists of the account-attribute tool.
namespace implhost::kmsx {

namespace {
constexpr int SecurityKindClass = 10205;
constexpr int TradeDayClass = 10207;

int dictionaryClass(ServiceRequest &req, int classFlag, QVariant &result, QString &error)
{
    return selectToResult(
        req.db,
        QStringLiteral("SELECT c_lemma_item, vc_item_name FROM tdicclass WHERE l_classflag = ? "
                       "ORDER BY l_order, c_lemma_item"),
        {classFlag}, result, error);
}
} // namespace

void registerLookups(ServiceRegistry &registry)
{
    // <Param bxmbxzz="0|1"/>: the books as l_id, vc_name. 1 lists every book; 0 leaves out the
    // template books (the books that other books were set up from).
    registry.add(
        QStringLiteral("TSYSINFO_GetBook"), [](ServiceRequest &req, QVariant &result, QString &error) {
            int withTemplates = 0;
            if (!req.intAttr("bxmbxzz", withTemplates, error)) return -1;
            return selectToResult(
                req.db,
                QStringLiteral("SELECT l_ztbh AS l_id, vc_name FROM tbook b WHERE ? <> 0 OR NOT EXISTS "
                               "(SELECT 1 FROM tbook t WHERE t.l_ztmb = b.l_ztbh) ORDER BY l_ztbh"),
                {withTemplates}, result, error);
        });

    // <Param DicClassFlag="10205"/>: the entries of a numbered dictionary class.
    registry.add(QStringLiteral("DicClass_List"), [](ServiceRequest &req, QVariant &result, QString &error) {
        int classFlag = 0;
        if (!req.intAttr("DicClassFlag", classFlag, error)) return -1;
        return dictionaryClass(req, classFlag, result, error);
    });

    // No parameter: the trade-day types.
    registry.add(QStringLiteral("TDICTIONARY_GetName"),
                 [](ServiceRequest &req, QVariant &result, QString &error) {
                     return dictionaryClass(req, TradeDayClass, result, error);
                 });

    // No parameter: the detail methods.
    registry.add(QStringLiteral("TMXFS_GetData"), [](ServiceRequest &req, QVariant &result, QString &error) {
        return selectToResult(req.db,
                              QStringLiteral("SELECT vc_bh, vc_mc FROM tmxfs ORDER BY l_order, vc_bh"), {},
                              result, error);
    });

    // No parameter: the settlement currencies, from the host's dictionary "结算币种".
    registry.add(
        QStringLiteral("Exchange_List_Enum2"), [](ServiceRequest &req, QVariant &result, QString &error) {
            return selectToResult(
                req.db,
                QStringLiteral("SELECT vc_code AS \"VC_GJBM\", vc_name AS \"VC_NAME\" FROM tdictionary "
                               "WHERE vc_class = ? ORDER BY l_order, vc_code"),
                {QStringLiteral("结算币种")}, result, error);
        });

    // <param FundID="1" type="9986"/>: 1 when the book was set up from that template, 0 when not.
    registry.add(QStringLiteral("Check_Ztmb"), [](ServiceRequest &req, QVariant &result, QString &error) {
        qint64 book = 0, type = 0;
        if (!bookAttr(req, "FundID", book, error) || !bookAttr(req, "type", type, error)) return -1;
        SqlQuery q(req.db);
        if (!execSql(q, QStringLiteral("SELECT l_ztmb FROM tbook WHERE l_ztbh = ?"), {book}, error))
            return -1;
        if (!q.next()) {
            error = QStringLiteral("账套 %1 不存在").arg(book);
            return -1;
        }
        return !q.value(0).isNull() && q.value(0).toLongLong() == type ? 1 : 0;
    });

    // <Param ztbh="1"/>: the lengths of the book's account-code levels, first level first.
    registry.add(
        QStringLiteral("TLEVELDEFS_GetLength"), [](ServiceRequest &req, QVariant &result, QString &error) {
            qint64 book = 0;
            if (!bookAttr(req, "ztbh", book, error)) return -1;
            return selectToResult(
                req.db,
                QStringLiteral("SELECT l_level, l_length FROM tleveldefs WHERE l_ztbh = ? ORDER BY l_level"),
                {book}, result, error);
        });
}

} // namespace implhost::kmsx
