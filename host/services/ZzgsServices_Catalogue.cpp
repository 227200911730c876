#include "ZzgsServices_p.h"

// The catalogue: books, voucher types, the formulas of a book, creating and deleting a formula.
namespace implhost::zzgs {

namespace {
const QString VoucherClass = QStringLiteral("凭证分类");
constexpr int MaxDescription = 100;

// A book's formula joined with the row that holds its texts: its own row, or the row of the
// same number in the book l_sqltype names. Everything the editor shows and writes back comes
// from the text row, so an edit made through any book that shares the texts shows everywhere.
// %1 is the run order (kept as text on PostgreSQL, where the editor's '' must reach the table).
const char *const FormulaSelect =
    "SELECT f.l_ztbh AS \"L_ZTBH\", f.l_bh AS \"L_BH\", t.vc_type AS \"VC_TYPE\", t.vc_sm AS \"VC_SM\", "
    "t.vc_sql AS \"VC_SQL\", "
    "t.vc_fclssql AS vc_fclssql, t.vc_data AS vc_data, COALESCE(f.l_sqltype, f.l_ztbh) AS l_sqltype, "
    "t.vc_name AS vc_name, %1 AS l_xh, t.vc_ywbm AS vc_ywbm, t.vc_pzzd AS vc_pzzd, t.vc_tzzd AS vc_tzzd "
    "FROM tzdyzzszz f JOIN tzdyzzszz t ON t.l_ztbh = COALESCE(f.l_sqltype, f.l_ztbh) AND t.l_bh = f.l_bh "
    "WHERE f.l_ztbh = ? AND (? = 0 OR f.l_bh = ?) AND (? = '0' OR t.vc_type = ?) ORDER BY f.l_bh";

int listBooks(ServiceRequest &req, QVariant &result, QString &error)
{
    // bxmbxzz 1 lists every book; 0 leaves out the template books (those other books were set up from).
    int withTemplates = 0;
    if (!req.intAttr("bxmbxzz", withTemplates, error)) return -1;
    return selectToResult(
        req.db,
        QStringLiteral("SELECT l_ztbh AS \"L_ID\", vc_name AS \"VC_NAME\" FROM tbook b WHERE ? <> 0 OR "
                       "NOT EXISTS (SELECT 1 FROM tbook t WHERE t.l_ztmb = b.l_ztbh) ORDER BY l_ztbh"),
        {withTemplates}, result, error);
}

int listFormulas(ServiceRequest &req, QVariant &result, QString &error)
{
    int book = 0;
    int formula = 0;
    if (!req.intAttr("FundID", book, error) || !req.intAttr("ItemID", formula, error)) return -1;
    QString type = req.attr("Pzlx").trimmed();
    if (type.isEmpty()) type = QStringLiteral("0");
    const QString sql =
        QLatin1String(FormulaSelect)
            .arg(req.db.dialect() == db::Dialect::PostgreSql ? QLatin1String("CAST(t.l_xh AS INTEGER)")
                                                             : QLatin1String("t.l_xh"));
    return selectToResult(req.db, sql, {book, formula, formula, type, type}, result, error);
}

bool checkNewFormula(const ServiceRequest &req, int &book, int &formula, QString &type, QString &description,
                     QString &error)
{
    if (!req.intAttr("FundID", book, error) || !requireBook(req, book, error)) return false;
    if (!req.intAttr("ItemID", formula, error)) return false;
    if (formula <= 0) {
        error = QStringLiteral("转账公式编号必须大于0");
        return false;
    }
    type = req.attr("Pzlx").trimmed();
    if (type.isEmpty()) {
        error = QStringLiteral("请选择凭证类型");
        return false;
    }
    QVariant v;
    if (!scalar(req, QStringLiteral("SELECT 1 FROM tdictionary WHERE vc_class = ? AND vc_code = ?"),
                {VoucherClass, type}, v, error))
        return false;
    if (!v.isValid()) {
        error = QStringLiteral("凭证类型 \"%1\" 不存在").arg(type);
        return false;
    }
    description = req.attr("vc_sm");
    if (description.trimmed().isEmpty()) {
        error = QStringLiteral("转账公式说明不能为空");
        return false;
    }
    if (description.size() > MaxDescription) {
        error = QStringLiteral("转账公式说明不能超过%1个字").arg(MaxDescription);
        return false;
    }
    if (!scalar(req, QStringLiteral("SELECT vc_sm FROM tzdyzzszz WHERE l_ztbh = ? AND l_bh = ?"),
                {book, formula}, v, error))
        return false;
    if (v.isValid()) {
        error =
            QStringLiteral("账套 %1 中已有编号为 %2 的转账公式“%3”").arg(book).arg(formula).arg(v.toString());
        return false;
    }
    return true;
}

// A new formula has its own (empty) texts and runs after the book's other formulas.
int insertFormula(ServiceRequest &req, QVariant &, QString &error)
{
    int book = 0;
    int formula = 0;
    QString type;
    QString description;
    if (!checkNewFormula(req, book, formula, type, description, error)) return -1;
    SqlQuery q(req.db);
    if (!exec(q,
              QStringLiteral(
                  "INSERT INTO tzdyzzszz (l_bh, l_ztbh, vc_sm, vc_name, l_xh, vc_type) VALUES (?, ?, ?, ?, "
                  "(SELECT COALESCE(MAX(CAST(l_xh AS INTEGER)), 0) + 1 FROM tzdyzzszz WHERE l_ztbh = ?), ?)"),
              {formula, book, description, description, book, type}, error))
        return -1;
    return formula;
}

// Deletes the formula with its entries (their fields, links and auxiliary links go with them)
// and voucher conditions. Books whose formula of the same number reads its texts from this row
// get a copy of the texts first, so they keep working.
int deleteFormula(ServiceRequest &req, QVariant &, QString &error)
{
    int book = 0;
    int formula = 0;
    if (!req.intAttr("FundID", book, error) || !req.intAttr("ItemID", formula, error) ||
        !requireFormula(req, book, formula, error))
        return -1;
    SqlQuery q(req.db);
    const bool ok =
        exec(q,
             QStringLiteral(
                 "UPDATE tzdyzzszz SET (vc_sm, vc_sql, vc_name, l_xh, vc_ywbm, vc_pzzd, vc_tzzd, vc_type, "
                 "vc_data, vc_fclssql, l_sqltype) = (SELECT t.vc_sm, t.vc_sql, t.vc_name, t.l_xh, "
                 "t.vc_ywbm, t.vc_pzzd, t.vc_tzzd, t.vc_type, t.vc_data, t.vc_fclssql, CAST(NULL AS INTEGER) "
                 "FROM tzdyzzszz t WHERE t.l_ztbh = ? AND t.l_bh = ?) "
                 "WHERE l_sqltype = ? AND l_bh = ? AND l_ztbh <> ?"),
             {book, formula, book, formula, book}, error) &&
        exec(q, QStringLiteral("DELETE FROM tzdyzzszzmx WHERE l_ztbh = ? AND l_zbbh = ?"), {book, formula},
             error) &&
        exec(q, QStringLiteral("DELETE FROM tzdyzzszz_pz WHERE l_ztbh = ? AND l_zbbh = ?"), {book, formula},
             error) &&
        exec(q, QStringLiteral("DELETE FROM tzdyzzszz WHERE l_ztbh = ? AND l_bh = ?"), {book, formula},
             error);
    return ok ? 0 : -1;
}
} // namespace

void registerCatalogue(ServiceRegistry &registry)
{
    // <Param State="0" bxmbxzz="0|1"/>: the books as L_ID, VC_NAME.
    registry.add(QStringLiteral("Account_QN_ZZGS_Port"), listBooks);

    // No parameter: the voucher types (the dictionary 凭证分类) as VC_BH, VC_NAME.
    registry.add(
        QStringLiteral("Account_QN_ZZGS_Pzlx"), [](ServiceRequest &req, QVariant &result, QString &error) {
            return selectToResult(
                req.db,
                QStringLiteral("SELECT vc_code AS \"VC_BH\", vc_name AS \"VC_NAME\" FROM tdictionary "
                               "WHERE vc_class = ? ORDER BY l_order, vc_code"),
                {VoucherClass}, result, error);
        });

    // <Param FundID="1" ItemID="0|n" Pzlx="0|type"/>: the book's formulas, all or one, of all types or one.
    registry.add(QStringLiteral("Account_QN_ZZGS"), listFormulas);

    // <Param FundID="1" ItemID="12" Pzlx="2" vc_sm=".."/>: result the new formula's number.
    registry.add(QStringLiteral("Account_QN_ZZGS_Insert"), insertFormula);

    // <Param FundID="1" ItemID="12"/>.
    registry.add(QStringLiteral("Account_QN_ZZGS_Delete"), deleteFormula);
}

} // namespace implhost::zzgs
