/*
 * Lists, replaces and deletes the two kinds of links an entry can have. The writing services first
 * resolve book, formula and line through entryKey, which also proves that the entry exists, then
 * check the codes against the book's own tables and write. Both update services replace a whole
 * set, so a request must carry every link that is to remain; for the auxiliary links that set is
 * limited to one kind. The listing services only read and do not check that the entry exists.
 */
#include "ZzgsServices_p.h"

// What hangs on the entries of a formula: account-attribute links and auxiliary-accounting links.
namespace implhost::zzgs {

namespace {
// Needed because a DELETE or an empty list for an unknown entry would otherwise pass as success
// without having touched anything.
bool requireEntry(const ServiceRequest &req, int book, int formula, int line, QString &error)
{
    QVariant v;
    if (!scalar(req, QStringLiteral("SELECT 1 FROM tzdyzzszzmx WHERE l_ztbh = ? AND l_zbbh = ? AND l_hh = ?"),
                {book, formula, line}, v, error))
        return false;
    if (!v.isValid()) {
        error =
            QStringLiteral("账套 %1 的转账公式 %2 中没有序号为 %3 的分录").arg(book).arg(formula).arg(line);
        return false;
    }
    return true;
}

// The steps run left to right and stop at the first failure, so the lookup sees only numbers that
// were parsed. The outputs can be partly filled when this returns false, and callers must then not
// use them.
bool entryKey(const ServiceRequest &req, const char *bookName, const char *formulaName, const char *lineName,
              int &book, int &formula, int &line, QString &error)
{
    return req.intAttr(bookName, book, error) && req.intAttr(formulaName, formula, error) &&
           req.intAttr(lineName, line, error) && requireEntry(req, book, formula, line, error);
}

// The code list '1001','2002' (quotes inside a code doubled); "" is the empty list.
bool parseCodeList(const QString &text, QStringList &codes, QString &error)
{
    // On failure codes may hold the part read so far, so it is usable only when the result is
    // true. Blank text skips the loop and succeeds with no codes, whereas '' yields one code that
    // is empty.
    codes.clear();
    const QString t = text.trimmed();
    qsizetype i = 0;
    // Each round starts at an opening quote and takes one code plus the comma after it. Blanks are
    // trimmed only at the ends of the whole text, so '1001', '2002' with a space after the comma
    // is refused.
    while (i < t.size()) {
        if (t.at(i) != QLatin1Char('\'')) {
            error = QStringLiteral("科目属性代码列表格式不对: \"%1\"").arg(text);
            return false;
        }
        QString code;
        ++i;
        for (;;) {
            // The text ended before the closing quote, as in '1001 without its last quote.
            if (i >= t.size()) {
                error = QStringLiteral("科目属性代码列表格式不对: \"%1\"").arg(text);
                return false;
            }
            if (t.at(i) == QLatin1Char('\'')) {
                // Two quotes in a row stand for one quote inside the code; a single one closes it.
                // In 'O''K' the quote at index 2 is followed by another, so one quote is added and
                // reading goes on at index 4, giving O'K.
                if (i + 1 < t.size() && t.at(i + 1) == QLatin1Char('\'')) {
                    code += QLatin1Char('\'');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            code += t.at(i++);
        }
        // Drops repeats but keeps the order of first appearance, so updateLinks inserts each code
        // once.
        if (!codes.contains(code)) codes << code;
        if (i < t.size()) {
            // A comma must have something after it. For '1001', the comma is at index 6 of 7
            // characters, so i + 1 reaches the size and the list is refused instead of losing its
            // last element unnoticed.
            if (t.at(i) != QLatin1Char(',') || i + 1 >= t.size()) {
                error = QStringLiteral("科目属性代码列表格式不对: \"%1\"").arg(text);
                return false;
            }
            ++i;
        }
    }
    return true;
}

// Replaces the entry's account-attribute links with the codes listed; every code must be one of
// the book's account attributes or one the entry is linked to already.
int updateLinks(ServiceRequest &req, QVariant &, QString &error)
{
    int book = 0;
    int formula = 0;
    int line = 0;
    QStringList codes;
    if (!entryKey(req, "FundID", "ItemID", "Hh", book, formula, line, error) ||
        !parseCodeList(req.attr("qn_code"), codes, error))
        return -1;
    SqlQuery q(req.db);
    // All codes are checked before the old links are deleted. The second half of the query reads
    // those links, so deleting first would make a code that the book has dropped look unknown.
    for (const QString &code : std::as_const(codes)) {
        QVariant v;
        // A code the entry is linked to already may stay even when the book has dropped the
        // attribute: the picker cannot show it, so the user could not take it out of the list.
        if (!scalar(
                req,
                QStringLiteral("SELECT 1 FROM taccount_qn WHERE L_ZTBH = ? AND VC_CODE = ? UNION ALL "
                               "SELECT 1 FROM tzdyzzszzmx_kmsx WHERE l_ztbh = ? AND l_zbbh = ? AND l_hh = ? "
                               "AND vc_sxdm = ?"),
                {book, code, book, formula, line, code}, v, error))
            return -1;
        // One row from either half of the UNION ALL is enough. When both match there are two rows,
        // but scalar reads just the first.
        if (!v.isValid()) {
            error = QStringLiteral("账套 %1 中没有科目属性 %2").arg(book).arg(code);
            return -1;
        }
    }
    // With an empty code list this is the only write, and the entry ends up without
    // account-attribute links.
    if (!exec(q, QStringLiteral("DELETE FROM tzdyzzszzmx_kmsx WHERE l_ztbh = ? AND l_zbbh = ? AND l_hh = ?"),
              {book, formula, line}, error))
        return -1;
    for (const QString &code : std::as_const(codes)) {
        if (!exec(q,
                  QStringLiteral(
                      "INSERT INTO tzdyzzszzmx_kmsx (l_ztbh, l_zbbh, l_hh, vc_sxdm) VALUES (?, ?, ?, ?)"),
                  {book, formula, line, code}, error))
            return -1;
    }
    return 0;
}

// Here qn_code is one bare code, not the quoted list that updateLinks parses, so it is compared as
// it stands and quotes in it would count as part of the code.
int deleteLink(ServiceRequest &req, QVariant &, QString &error)
{
    int book = 0;
    int formula = 0;
    int line = 0;
    if (!entryKey(req, "FundID", "ItemID", "Hh", book, formula, line, error)) return -1;
    const QString code = req.attr("qn_code");
    SqlQuery q(req.db);
    if (!exec(
            q,
            QStringLiteral(
                "DELETE FROM tzdyzzszzmx_kmsx WHERE l_ztbh = ? AND l_zbbh = ? AND l_hh = ? AND vc_sxdm = ?"),
            {book, formula, line, code}, error))
        return -1;
    // A DELETE that matches nothing is no SQL error, so the row count is what tells a removed link
    // from one that was never there.
    if (q.numRowsAffected() < 1) {
        error = QStringLiteral("分录没有关联科目属性 %1").arg(code);
        return -1;
    }
    return 0;
}

// Without this check, a misspelt kind in a request that lists no items would delete nothing and
// still report success.
bool requireKind(const ServiceRequest &req, int book, const QString &kind, QString &error)
{
    QVariant v;
    if (!scalar(req, QStringLiteral("SELECT 1 FROM tfzhs_kind WHERE l_ztbh = ? AND vc_type = ?"),
                {book, kind}, v, error))
        return false;
    if (!v.isValid()) {
        error = QStringLiteral("账套 %1 没有辅助核算项 %2").arg(book).arg(kind);
        return false;
    }
    return true;
}

// <param FundID ItemID Hh FZHSType><Item fzhsdm tjid/>...</param>: the entry's links of that kind
// become exactly the items listed; each must be an item of the kind, each condition a known one.
int updateFzhs(ServiceRequest &req, QVariant &, QString &error)
{
    int book = 0;
    int formula = 0;
    int line = 0;
    const QString kind = req.attr("FZHSType");
    if (!entryKey(req, "FundID", "ItemID", "Hh", book, formula, line, error) ||
        !requireKind(req, book, kind, error))
        return -1;
    // Removes the links of this kind only; those of other kinds stay. A request without Item
    // children therefore clears the kind.
    SqlQuery q(req.db);
    if (!exec(q,
              QStringLiteral("DELETE FROM tzdyzzszzmx_fzhsgl WHERE l_ztbh = ? AND l_zbbh = ? AND l_hh = ? "
                             "AND vc_type = ?"),
              {book, formula, line, kind}, error))
        return -1;
    for (pugi::xml_node item : req.param.children()) {
        // Element names match in any letter case; other child nodes, such as text or comments, are
        // passed over.
        if (qstricmp(item.name(), "Item") != 0) continue;
        const QString code = QString::fromUtf8(item.attribute("fzhsdm").value());
        const QString tj = QString::fromUtf8(item.attribute("tjid").value()).trimmed();
        // Stays null when tjid is missing or blank, which stores the link without a condition. "0"
        // is not blank: it becomes the number 0 and must exist in tzzgs_tj like any other.
        QVariant condition;
        if (!tj.isEmpty()) {
            bool ok = false;
            condition = tj.toInt(&ok);
            if (!ok) {
                error = QStringLiteral("辅助核算项 %1 的条件无效: \"%2\"").arg(code, tj);
                return -1;
            }
        }
        // The lookup uses the kind as well as the code, so an item that belongs to a different
        // kind of the same book is refused.
        QVariant v;
        if (!scalar(
                req,
                QStringLiteral("SELECT 1 FROM tfzhs_item WHERE l_ztbh = ? AND vc_type = ? AND vc_code = ?"),
                {book, kind, code}, v, error))
            return -1;
        if (!v.isValid()) {
            error = QStringLiteral("辅助核算项 %1 中没有明细项 %2").arg(kind, code);
            return -1;
        }
        if (!condition.isNull()) {
            if (!scalar(req, QStringLiteral("SELECT 1 FROM tzzgs_tj WHERE l_tjid = ?"), {condition}, v,
                        error))
                return -1;
            if (!v.isValid()) {
                error = QStringLiteral("条件 %1 不存在").arg(tj);
                return -1;
            }
        }
        // The old rows are gone by now, so a conflict can come only from an item listed twice in
        // the request. The later one wins: the same fzhsdm with tjid 3 and then 5 leaves one row
        // with 5, and a later blank tjid resets the condition to null.
        if (!exec(q,
                  QStringLiteral(
                      "INSERT INTO tzdyzzszzmx_fzhsgl (l_ztbh, l_zbbh, l_hh, vc_type, vc_fzhsdm, l_tjid) "
                      "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (l_ztbh, l_zbbh, l_hh, vc_type, vc_fzhsdm) "
                      "DO UPDATE SET l_tjid = excluded.l_tjid"),
                  {book, formula, line, kind, code, condition}, error))
            return -1;
    }
    return 0;
}

// Unlike the updates, this reads with zbbh and hh as attribute names and does not call entryKey,
// so an entry that does not exist gives no rows instead of an error.
int fzhsLinks(ServiceRequest &req, QVariant &result, QString &error)
{
    int book = 0;
    int formula = 0;
    int line = 0;
    // A voucher header row has no line number: no links.
    if (!req.intAttr("FundID", book, error) || !req.intAttr("zbbh", formula, error)) return -1;
    bool ok = false;
    line = req.attr("hh").trimmed().toInt(&ok);
    if (!ok) line = 0;
    // The left join keeps links without a condition, with an empty FZHSTJ and a null VC_TJID.
    // FZHSMC carries the item code again, not a separate name.
    return selectToResult(
        req.db,
        QStringLiteral("SELECT g.vc_fzhsdm AS \"FZHSDM\", g.vc_fzhsdm AS \"FZHSMC\", "
                       "COALESCE(t.vc_name, '') AS \"FZHSTJ\", g.l_tjid AS \"VC_TJID\" "
                       "FROM tzdyzzszzmx_fzhsgl g LEFT JOIN tzzgs_tj t ON t.l_tjid = g.l_tjid "
                       "WHERE g.l_ztbh = ? AND g.l_zbbh = ? AND g.l_hh = ? AND g.vc_type = ? "
                       "ORDER BY g.vc_fzhsdm"),
        {book, formula, line, req.attr("FZHSType")}, result, error);
}
} // namespace

void registerLinks(ServiceRegistry &registry)
{
    // <Param FundID ItemID [Pzlx]/>: every account-attribute link of the formula's entries, with the
    // attribute's name, classification and auxiliary-accounting flags (empty when the book no longer
    // has the attribute).
    registry.add(
        QStringLiteral("Account_QN_ZZGS_Links"), [](ServiceRequest &req, QVariant &result, QString &error) {
            // Pzlx is accepted but not read, so it does not narrow the list.
            int book = 0;
            int formula = 0;
            if (!req.intAttr("FundID", book, error) || !req.intAttr("ItemID", formula, error)) return -1;
            // For an attribute the book has dropped, the name and vc_fzhs come back as empty text,
            // while the classification columns stay null.
            return selectToResult(
                req.db,
                QStringLiteral(
                    "SELECT k.l_ztbh AS l_ztbh, k.l_zbbh AS l_zbbh, k.l_hh AS l_hh, k.vc_sxdm AS vc_sxdm, "
                    "COALESCE(a.VC_NAME_QN, '') AS vc_name_qn, a.L_SCLB AS l_sclb, a.L_ZQLB AS l_zqlb, "
                    "a.L_ZQLBMX1 AS \"L_ZQLBMX1\", a.L_ZQLBMX2 AS \"L_ZQLBMX2\", "
                    "COALESCE(a.VC_FZHS, '') AS vc_fzhs "
                    "FROM tzdyzzszzmx_kmsx k LEFT JOIN taccount_qn a ON a.L_ZTBH = k.l_ztbh "
                    "AND a.VC_CODE = k.vc_sxdm WHERE k.l_ztbh = ? AND k.l_zbbh = ? "
                    "ORDER BY k.l_hh, k.vc_sxdm"),
                {book, formula}, result, error);
        });

    // <Param FundID ItemID Hh/>: the codes linked to one entry.
    registry.add(
        QStringLiteral("Account_QN_ZZGS_Links2"), [](ServiceRequest &req, QVariant &result, QString &error) {
            int book = 0;
            int formula = 0;
            int line = 0;
            if (!req.intAttr("FundID", book, error) || !req.intAttr("ItemID", formula, error) ||
                !req.intAttr("Hh", line, error))
                return -1;
            // Returns bare codes without quotes; to send them back to updateLinks, each must be
            // quoted, with inner quotes doubled, and joined by commas.
            return selectToResult(
                req.db,
                QStringLiteral("SELECT vc_sxdm FROM tzdyzzszzmx_kmsx WHERE l_ztbh = ? AND l_zbbh = ? "
                               "AND l_hh = ? ORDER BY vc_sxdm"),
                {book, formula, line}, result, error);
        });

    // <Param FundID ItemID Hh qn_code="'1001','2002'"/>.
    registry.add(QStringLiteral("Account_QN_ZZGS_UpdateLinks"), updateLinks);
    // <Param FundID ItemID Hh qn_code="1001"/>.
    registry.add(QStringLiteral("Account_QN_ZZGS_DeleteLink"), deleteLink);

    // <Param FundID FZHSType zbbh hh/>: the entry's items of one kind with their conditions.
    registry.add(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), fzhsLinks);
    registry.add(QStringLiteral("Account_QN_ZZGS_UpdateFZHS"), updateFzhs);

    // <Param FundID/>: the book's account attributes for the picker.
    registry.add(QStringLiteral("Account_QN_Propertys"), [](ServiceRequest &req, QVariant &result,
                                                            QString &error) {
        int book = 0;
        if (!req.intAttr("FundID", book, error)) return -1;
        // Reads the same table that updateLinks checks against, so a code offered here passes that
        // check for the same book as long as the attribute remains.
        return selectToResult(
            req.db,
            QStringLiteral(
                "SELECT VC_CODE AS vc_sxdm, VC_NAME_QN AS vc_name_qn, L_SCLB AS l_sclb, "
                "L_ZQLB AS l_zqlb, L_ZQLBMX1 AS \"L_ZQLBMX1\", L_ZQLBMX2 AS \"L_ZQLBMX2\" FROM taccount_qn "
                "WHERE L_ZTBH = ? ORDER BY VC_CODE"),
            {book}, result, error);
    });
}

} // namespace implhost::zzgs
