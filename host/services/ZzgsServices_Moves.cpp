#include "ZzgsServices_p.h"

// Reordering entries within their voucher, and the notice that an entry changes voucher.
namespace implhost::zzgs {

namespace {
bool setLine(const ServiceRequest &req, int book, int formula, int from, int to, QString &error)
{
    // The entry's fields, links and auxiliary links follow through ON UPDATE CASCADE.
    SqlQuery q(req.db);
    return exec(
        q, QStringLiteral("UPDATE tzdyzzszzmx SET l_hh = ? WHERE l_ztbh = ? AND l_zbbh = ? AND l_hh = ?"),
        {to, book, formula, from}, error);
}

// <Param Fundid ItemID Pzh Hh Offset="-1|1"/>: the entry changes places with its neighbour in the
// same voucher (the two swap line numbers); the result is the moved entry's new line number.
int setIndex(ServiceRequest &req, QVariant &, QString &error)
{
    int book = 0;
    int formula = 0;
    int pzh = 0;
    int line = 0;
    int offset = 0;
    if (!req.intAttr("Fundid", book, error) || !req.intAttr("ItemID", formula, error) ||
        !req.intAttr("Pzh", pzh, error) || !req.intAttr("Hh", line, error) ||
        !req.intAttr("Offset", offset, error))
        return -1;
    if (offset != -1 && offset != 1) {
        error = QStringLiteral("分录只能上移或下移一行 (Offset 为 -1 或 1), 而不是 %1").arg(offset);
        return -1;
    }
    QVariant v;
    if (!scalar(req,
                QStringLiteral("SELECT l_pzh FROM tzdyzzszzmx WHERE l_ztbh = ? AND l_zbbh = ? AND l_hh = ?"),
                {book, formula, line}, v, error))
        return -1;
    if (!v.isValid() || v.toInt() != pzh) {
        error = QStringLiteral("第 %1 张凭证中没有序号为 %2 的分录").arg(pzh).arg(line);
        return -1;
    }
    const QString neighbour =
        offset < 0 ? QStringLiteral(
                         "SELECT MAX(l_hh) FROM tzdyzzszzmx WHERE l_ztbh = ? AND l_zbbh = ? AND l_pzh = ? "
                         "AND l_hh < ?")
                   : QStringLiteral(
                         "SELECT MIN(l_hh) FROM tzdyzzszzmx WHERE l_ztbh = ? AND l_zbbh = ? AND l_pzh = ? "
                         "AND l_hh > ?");
    if (!scalar(req, neighbour, {book, formula, pzh, line}, v, error)) return -1;
    if (v.isNull()) {
        error = offset < 0 ? QStringLiteral("已是第 %1 张凭证的第一条分录, 不能上移").arg(pzh)
                           : QStringLiteral("已是第 %1 张凭证的最后一条分录, 不能下移").arg(pzh);
        return -1;
    }
    const int other = v.toInt();
    if (!scalar(req, QStringLiteral("SELECT MAX(l_hh) + 1 FROM tzdyzzszzmx WHERE l_ztbh = ? AND l_zbbh = ?"),
                {book, formula}, v, error))
        return -1;
    const int parked = v.toInt();
    if (!setLine(req, book, formula, line, parked, error) ||
        !setLine(req, book, formula, other, line, error) ||
        !setLine(req, book, formula, parked, other, error))
        return -1;
    return other;
}

// <Param Ztbh Zbbh OldPzh/>: sent before an update that moves an entry out of voucher OldPzh. The
// request names neither the entry nor its new voucher, so it only checks them; the update itself
// carries the voucher's condition along or drops it when the voucher is left without entries.
int updatePzh(ServiceRequest &req, QVariant &, QString &error)
{
    int book = 0;
    int formula = 0;
    int old = 0;
    if (!req.intAttr("Ztbh", book, error) || !req.intAttr("Zbbh", formula, error) ||
        !intInRange(req, "OldPzh", 1, 9, QStringLiteral("原凭证号(1到9)"), old, error) ||
        !requireFormula(req, book, formula, error))
        return -1;
    return 0;
}
} // namespace

void registerEntryMoves(ServiceRegistry &registry)
{
    registry.add(QStringLiteral("Account_QN_ZZGS_SetIndex"), setIndex);
    registry.add(QStringLiteral("Account_QN_ZZGS_UpdatePzh"), updatePzh);
}

} // namespace implhost::zzgs
