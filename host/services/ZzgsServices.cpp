/*
 * Holds the SQL checks that the formula services share, and registers those services group by
 * group. Queries go through exec, which settles the error text; scalar builds on it to fetch one
 * value, and the existence checks take an invalid value to mean that there is no such row. The
 * helpers return false on failure, so callers can chain them and stop at the first that fails.
 */
#include "ZzgsServices_p.h"

#include <QRegularExpression>

// Services of the transfer-formula tool: the catalogue, the entries of a formula, voucher
// conditions and the links of entries.
namespace implhost {
namespace zzgs {

bool exec(SqlQuery &q, const QString &sql, const QVariantList &values, QString &error)
{
    if (execSql(q, sql, values, error)) return true;
    // The database's own text replaces the message from execSql unless it is blank.
    const QString db = q.lastError().databaseText().trimmed();
    if (!db.isEmpty()) error = db;
    return false;
}

// True means that the query ran, not that it found a row: with no row, out becomes an invalid
// QVariant, so callers test both.
bool scalar(const ServiceRequest &req, const QString &sql, const QVariantList &values, QVariant &out,
            QString &error)
{
    SqlQuery q(req.db);
    q.setForwardOnly(true);
    if (!exec(q, sql, values, error)) return false;
    out = q.next() ? q.value(0) : QVariant();
    return true;
}

// Both bounds are inclusive, and out changes only on success. With 1 to 9, " 9 " gives 9, while
// "10", "x" and an empty value are refused.
bool intInRange(const ServiceRequest &req, const char *name, int min, int max, const QString &what, int &out,
                QString &error)
{
    if (!req.hasAttr(name)) {
        error = QStringLiteral("参数缺少 %1").arg(QLatin1String(name));
        return false;
    }
    bool ok = false;
    const int v = req.attr(name).trimmed().toInt(&ok);
    if (!ok || v < min || v > max) {
        error = QStringLiteral("%1无效: \"%2\"").arg(what, req.attr(name));
        return false;
    }
    out = v;
    return true;
}

bool requireBook(const ServiceRequest &req, int book, QString &error)
{
    QVariant v;
    if (!scalar(req, QStringLiteral("SELECT 1 FROM tbook WHERE l_ztbh = ?"), {book}, v, error)) return false;
    if (!v.isValid()) {
        error = QStringLiteral("账套 %1 不存在").arg(book);
        return false;
    }
    return true;
}

bool requireFormula(const ServiceRequest &req, int book, int formula, QString &error)
{
    QVariant v;
    if (!scalar(req, QStringLiteral("SELECT 1 FROM tzdyzzszz WHERE l_ztbh = ? AND l_bh = ?"), {book, formula},
                v, error))
        return false;
    if (!v.isValid()) {
        error = QStringLiteral("账套 %1 中没有编号为 %2 的转账公式").arg(book).arg(formula);
        return false;
    }
    return true;
}

// Skips codes that are not plain identifiers, because oneItem puts them into its SQL as column
// names, which cannot be bound: "K_1" passes, "1K" and "K-1" do not.
bool fzhsKinds(const ServiceRequest &req, int book, QStringList &codes, QString &error)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    SqlQuery q(req.db);
    q.setForwardOnly(true);
    if (!exec(q, QStringLiteral("SELECT vc_type FROM tfzhs_kind WHERE l_ztbh = ? ORDER BY l_order, vc_type"),
              {book}, error))
        return false;
    codes.clear();
    while (q.next()) {
        const QString code = q.value(0).toString();
        if (identifier.match(code).hasMatch()) codes << code;
    }
    return true;
}

// Must run after the entries have changed: run earlier, it would still see the old entries and
// keep the condition of a voucher about to become empty.
bool dropEmptyVoucherConditions(const ServiceRequest &req, int book, int formula, QString &error)
{
    SqlQuery q(req.db);
    return exec(q,
                QStringLiteral("DELETE FROM tzdyzzszz_pz WHERE l_ztbh = ? AND l_zbbh = ? AND NOT EXISTS "
                               "(SELECT 1 FROM tzdyzzszzmx m WHERE m.l_ztbh = tzdyzzszz_pz.l_ztbh "
                               "AND m.l_zbbh = tzdyzzszz_pz.l_zbbh AND m.l_pzh = tzdyzzszz_pz.l_pzh)"),
                {book, formula}, error);
}

} // namespace zzgs

void registerZzgsServices(ServiceRegistry &registry)
{
    zzgs::registerCatalogue(registry);
    zzgs::registerEntries(registry);
    zzgs::registerEntryMoves(registry);
    zzgs::registerVouchers(registry);
    zzgs::registerLinks(registry);
    zzgs::registerLookups(registry);
}

} // namespace implhost
