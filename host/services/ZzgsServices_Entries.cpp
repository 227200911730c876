#include "ZzgsServices_p.h"

// The voucher entries of a formula: list, one entry with its auxiliary formulas, insert, update,
// delete, and the book's auxiliary-accounting kinds.
namespace implhost::zzgs {

namespace {
// Entry columns under the names the editor reads (matched without regard to letter case there).
const char *const EntryColumns =
    "m.l_hh AS l_hh, m.vc_sm AS vc_sm, m.l_fx AS l_fx, m.l_fxbd AS l_fxbd, m.vc_jegs AS vc_jegs, "
    "m.vc_zy AS \"VC_ZY\", m.vc_kjkm AS vc_kjkm, m.vc_slgs AS \"VC_SLGS\", m.vc_djgs AS \"VC_DJGS\", "
    "m.vc_zqnmgs AS \"VC_zqnmGS\", m.vc_wbgs AS vc_wbgs, m.vc_hlgs AS vc_hlgs, m.vc_cjgs AS \"VC_CJGS\", "
    "m.vc_wbcjgs AS \"VC_WBCJGS\", m.l_fllb AS l_fllb, m.l_pzh AS l_pzh, m.l_ztbh AS l_ztbh, m.l_zbbh AS "
    "l_zbbh";

// The text fields of an entry request, as attribute and column.
const char *const TextFields[] = {"vc_sm",     "vc_zy",   "vc_kjkm", "vc_jegs", "vc_slgs",  "vc_djgs",
                                  "vc_zqnmgs", "vc_wbgs", "vc_hlgs", "vc_cjgs", "vc_wbcjgs"};

struct EntryValues
{
    int fx = 1;
    int fxbd = 0;
    int pzh = 1;
    int fllb = 0;
    QVariantList texts; // in TextFields order
    QVariant mxsql;     // null for an ordinary entry
};

bool readEntry(const ServiceRequest &req, EntryValues &e, QString &error)
{
    if (!intInRange(req, "l_fx", -1, 1, QStringLiteral("借贷方向"), e.fx, error)) return false;
    if (e.fx == 0) {
        error = QStringLiteral("借贷方向无效: \"%1\"").arg(req.attr("l_fx"));
        return false;
    }
    if (!intInRange(req, "l_fxbd", 0, 1, QStringLiteral("方向变动"), e.fxbd, error) ||
        !intInRange(req, "Pzh", 1, 9, QStringLiteral("凭证号(1到9)"), e.pzh, error) ||
        !intInRange(req, "flms", 0, 1, QStringLiteral("分录模式"), e.fllb, error))
        return false;
    for (const char *f : TextFields)
        e.texts << req.attr(f);
    e.mxsql = e.fllb == 1 ? QVariant(req.text()) : QVariant();
    return true;
}

// The auxiliary formulas the request names replace the stored ones; kinds it does not name stay.
bool writeFzhsValues(const ServiceRequest &req, int book, int formula, int line, QString &error)
{
    QStringList kinds;
    if (!fzhsKinds(req, book, kinds, error)) return false;
    SqlQuery q(req.db);
    for (const QString &kind : std::as_const(kinds)) {
        const QByteArray name = kind.toLatin1();
        if (!req.hasAttr(name.constData())) continue;
        const QString text = req.attr(name.constData());
        if (!exec(q,
                  QStringLiteral("DELETE FROM tzdyzzszzmx_fzhs WHERE l_ztbh = ? AND l_zbbh = ? AND l_hh = ? "
                                 "AND vc_type = ?"),
                  {book, formula, line, kind}, error))
            return false;
        if (!text.isEmpty() &&
            !exec(q,
                  QStringLiteral("INSERT INTO tzdyzzszzmx_fzhs (l_ztbh, l_zbbh, l_hh, vc_type, vc_gs) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {book, formula, line, kind, text}, error))
            return false;
    }
    return true;
}

bool storedVoucher(const ServiceRequest &req, int book, int formula, int line, int &pzh, QString &error)
{
    QVariant v;
    if (!scalar(req,
                QStringLiteral("SELECT l_pzh FROM tzdyzzszzmx WHERE l_ztbh = ? AND l_zbbh = ? AND l_hh = ?"),
                {book, formula, line}, v, error))
        return false;
    if (!v.isValid()) {
        error = QStringLiteral("转账公式 %1 中没有序号为 %2 的分录").arg(formula).arg(line);
        return false;
    }
    pzh = v.toInt();
    return true;
}

int countInVoucher(const ServiceRequest &req, int book, int formula, int pzh, QString &error)
{
    QVariant v;
    if (!scalar(
            req,
            QStringLiteral("SELECT COUNT(*) FROM tzdyzzszzmx WHERE l_ztbh = ? AND l_zbbh = ? AND l_pzh = ?"),
            {book, formula, pzh}, v, error))
        return -1;
    return v.toInt();
}

// When an entry that is the only one of its voucher goes to a voucher without entries, the
// voucher is in effect renumbered and its description and condition go with it.
bool carryVoucherCondition(const ServiceRequest &req, int book, int formula, int from, int to, QString &error)
{
    if (from == to) return true;
    const int left = countInVoucher(req, book, formula, from, error);
    const int there = left < 0 ? -1 : countInVoucher(req, book, formula, to, error);
    if (left < 0 || there < 0) return false;
    if (left != 1 || there != 0) return true;
    SqlQuery q(req.db);
    return exec(q, QStringLiteral("DELETE FROM tzdyzzszz_pz WHERE l_ztbh = ? AND l_zbbh = ? AND l_pzh = ?"),
                {book, formula, to}, error) &&
           exec(q,
                QStringLiteral(
                    "UPDATE tzdyzzszz_pz SET l_pzh = ? WHERE l_ztbh = ? AND l_zbbh = ? AND l_pzh = ?"),
                {to, book, formula, from}, error);
}

// <Param FundID GSID l_fx .. flms vc_sm vc_zy vc_kjkm [kind codes]>detail SQL</Param>:
// result the new entry's line number, one past the formula's highest.
int insertItem(ServiceRequest &req, QVariant &, QString &error)
{
    int book = 0;
    int formula = 0;
    EntryValues e;
    if (!req.intAttr("FundID", book, error) || !req.intAttr("GSID", formula, error) ||
        !requireFormula(req, book, formula, error) || !readEntry(req, e, error))
        return -1;
    QVariant v;
    if (!scalar(req,
                QStringLiteral(
                    "SELECT COALESCE(MAX(l_hh), 0) + 1 FROM tzdyzzszzmx WHERE l_ztbh = ? AND l_zbbh = ?"),
                {book, formula}, v, error))
        return -1;
    const int line = v.toInt();
    QVariantList values{book, formula, line, e.pzh, e.fx, e.fxbd, e.fllb, e.mxsql};
    values += e.texts;
    SqlQuery q(req.db);
    if (!exec(q,
              QStringLiteral(
                  "INSERT INTO tzdyzzszzmx (l_ztbh, l_zbbh, l_hh, l_pzh, l_fx, l_fxbd, l_fllb, vc_mxsql, "
                  "vc_sm, vc_zy, vc_kjkm, vc_jegs, vc_slgs, vc_djgs, vc_zqnmgs, vc_wbgs, vc_hlgs, vc_cjgs, "
                  "vc_wbcjgs) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              values, error) ||
        !writeFzhsValues(req, book, formula, line, error))
        return -1;
    return line;
}

// <Param Ztbh Zbbh Hh l_fx .. flms vc_sm vc_zy vc_kjkm [kind codes]>detail SQL</Param>.
int updateItem(ServiceRequest &req, QVariant &, QString &error)
{
    int book = 0;
    int formula = 0;
    int line = 0;
    int oldPzh = 0;
    EntryValues e;
    if (!req.intAttr("Ztbh", book, error) || !req.intAttr("Zbbh", formula, error) ||
        !req.intAttr("Hh", line, error) || !storedVoucher(req, book, formula, line, oldPzh, error) ||
        !readEntry(req, e, error) || !carryVoucherCondition(req, book, formula, oldPzh, e.pzh, error))
        return -1;
    QVariantList values{e.pzh, e.fx, e.fxbd, e.fllb, e.mxsql};
    values += e.texts;
    values << book << formula << line;
    SqlQuery q(req.db);
    if (!exec(q,
              QStringLiteral(
                  "UPDATE tzdyzzszzmx SET l_pzh = ?, l_fx = ?, l_fxbd = ?, l_fllb = ?, vc_mxsql = ?, "
                  "vc_sm = ?, vc_zy = ?, vc_kjkm = ?, vc_jegs = ?, vc_slgs = ?, vc_djgs = ?, vc_zqnmgs = ?, "
                  "vc_wbgs = ?, vc_hlgs = ?, vc_cjgs = ?, vc_wbcjgs = ? "
                  "WHERE l_ztbh = ? AND l_zbbh = ? AND l_hh = ?"),
              values, error) ||
        !writeFzhsValues(req, book, formula, line, error) ||
        !dropEmptyVoucherConditions(req, book, formula, error))
        return -1;
    return 0;
}

// <Param FundID ItemID Hh Pzh/>: the entry goes with its auxiliary formulas and links; a voucher
// left without entries loses its condition. Other entries keep their line numbers.
int deleteItem(ServiceRequest &req, QVariant &, QString &error)
{
    int book = 0;
    int formula = 0;
    int line = 0;
    int pzh = 0;
    int stored = 0;
    if (!req.intAttr("FundID", book, error) || !req.intAttr("ItemID", formula, error) ||
        !req.intAttr("Hh", line, error) || !req.intAttr("Pzh", pzh, error) ||
        !storedVoucher(req, book, formula, line, stored, error))
        return -1;
    if (stored != pzh) {
        error =
            QStringLiteral("序号为 %1 的分录属于第 %2 张凭证, 不是第 %3 张").arg(line).arg(stored).arg(pzh);
        return -1;
    }
    SqlQuery q(req.db);
    if (!exec(q, QStringLiteral("DELETE FROM tzdyzzszzmx WHERE l_ztbh = ? AND l_zbbh = ? AND l_hh = ?"),
              {book, formula, line}, error) ||
        !dropEmptyVoucherConditions(req, book, formula, error))
        return -1;
    return 0;
}

int oneItem(ServiceRequest &req, QVariant &result, QString &error)
{
    int book = 0;
    int formula = 0;
    int line = 0;
    QStringList kinds;
    if (!req.intAttr("Ztbh", book, error) || !req.intAttr("Zbbh", formula, error) ||
        !req.intAttr("Hh", line, error) || !fzhsKinds(req, book, kinds, error))
        return -1;
    QString sql = QStringLiteral("SELECT %1, m.vc_mxsql AS \"VC_MXSQL\"").arg(QLatin1String(EntryColumns));
    QVariantList values;
    for (const QString &kind : std::as_const(kinds)) {
        // kind is a plain identifier (fzhsKinds); its value is bound.
        sql +=
            QStringLiteral(", COALESCE((SELECT x.vc_gs FROM tzdyzzszzmx_fzhs x WHERE x.l_ztbh = m.l_ztbh AND "
                           "x.l_zbbh = m.l_zbbh AND x.l_hh = m.l_hh AND x.vc_type = ?), '') AS \"%1\"")
                .arg(kind);
        values << kind;
    }
    sql += QStringLiteral(" FROM tzdyzzszzmx m WHERE m.l_ztbh = ? AND m.l_zbbh = ? AND m.l_hh = ?");
    values << book << formula << line;
    return selectToResult(req.db, sql, values, result, error);
}
} // namespace

void registerEntries(ServiceRegistry &registry)
{
    // <Param FundID ItemID/>: the formula's entries, grouped by voucher, in line order within each.
    registry.add(QStringLiteral("Account_QN_ZZGS_Items"),
                 [](ServiceRequest &req, QVariant &result, QString &error) {
                     int book = 0;
                     int formula = 0;
                     if (!req.intAttr("FundID", book, error) || !req.intAttr("ItemID", formula, error))
                         return -1;
                     return selectToResult(
                         req.db,
                         QStringLiteral("SELECT %1 FROM tzdyzzszzmx m WHERE m.l_ztbh = ? AND m.l_zbbh = ? "
                                        "ORDER BY m.l_pzh, m.l_hh")
                             .arg(QLatin1String(EntryColumns)),
                         {book, formula}, result, error);
                 });

    // <Param Ztbh Zbbh Hh/>: the entry with one column per auxiliary-accounting kind of the book.
    registry.add(QStringLiteral("Account_QN_ZZGS_Item"), oneItem);
    registry.add(QStringLiteral("Account_QN_ZZGS_InsertItem"), insertItem);
    registry.add(QStringLiteral("Account_QN_ZZGS_UpdateItem"), updateItem);
    registry.add(QStringLiteral("Account_QN_ZZGS_DeleteItem"), deleteItem);

    // <Param FundID/>: the book's auxiliary-accounting kinds as VC_NAME, VC_TYPE in display order.
    registry.add(QStringLiteral("FZHS_List"), [](ServiceRequest &req, QVariant &result, QString &error) {
        int book = 0;
        if (!req.intAttr("FundID", book, error)) return -1;
        return selectToResult(
            req.db,
            QStringLiteral("SELECT vc_name AS \"VC_NAME\", vc_type AS \"VC_TYPE\" FROM tfzhs_kind "
                           "WHERE l_ztbh = ? ORDER BY l_order, vc_type"),
            {book}, result, error);
    });
}

} // namespace implhost::zzgs
