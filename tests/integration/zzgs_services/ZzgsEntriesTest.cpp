// Entries, their order, voucher conditions and a formula's whole life on the reference host.
#include "ZzgsHostFixture.h"

using namespace zzgstest;

namespace {
// The text in more is pasted in before the closing slash, so it has to begin with a space and hold
// complete attributes: " Hh=\"2\" Pzh=\"1\"" for formula 500 gives a request with FundID 2, ItemID
// 500, Hh 2 and Pzh 1. Only Latin-1 characters come through.
QString key(int formula, const char *more = "")
{
    return QStringLiteral("<Param FundID=\"2\" ItemID=\"%1\"%2/>").arg(formula).arg(QLatin1String(more));
}
// The texts go through param() as values and are not pasted into a template as in key(), because
// the tests send quotes, "<", "&" and line breaks in them.
QString conditionEdit(int formula, int pzh, const QString &sm, const QString &condition)
{
    return param({{"FundID", QStringLiteral("2")},
                  {"ItemID", QString::number(formula)},
                  {"Pzh", QString::number(pzh)},
                  {"SM", sm},
                  {"CONDITION", condition}});
}
// The entry is named by its line number hh, and pzh has to be the voucher it is in. An offset of
// -1 moves it up, 1 moves it down.
QString moveParam(int formula, int pzh, int hh, int offset)
{
    return QStringLiteral("<Param Fundid=\"2\" ItemID=\"%1\" Pzh=\"%2\" Hh=\"%3\" Offset=\"%4\"/>")
        .arg(formula)
        .arg(pzh)
        .arg(hh)
        .arg(offset);
}
} // namespace

// Every test here works on book 2 and, where it needs a formula, creates number 500 for itself.
// The helpers read back through the host's own services, except orphans(), which counts in the
// tables directly, and link(), which writes there. A typical test sends a request, checks its code
// or error, and then compares entries() or condition() with what should be stored.
class ZzgsEntries : public ZzgsHost
{
protected:
    // The entry rows of a formula as "pzh:hh:sm" in the host's order.
    QStringList entries(int formula)
    {
        // The rows are not sorted here, because the order itself is tested: by voucher first, then
        // by line number.
        const qnfa::Recordset rs = rows(call(QStringLiteral("Account_QN_ZZGS_Items"), key(formula)));
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r)
            out << QStringLiteral("%1:%2:%3")
                       .arg(cell(rs, r, "l_pzh"), cell(rs, r, "l_hh"), cell(rs, r, "vc_sm"));
        return out;
    }
    // A voucher without texts gives no rows, which is how the tests see that its texts are gone.
    // Read a cell of row 0 only where a row is expected.
    qnfa::Recordset condition(int formula, int pzh)
    {
        return rows(
            call(QStringLiteral("Account_QN_ZZGS_GetPzCondition"),
                 QStringLiteral("<Param FundID=\"2\" ItemID=\"%1\" Pzh=\"%2\"/>").arg(formula).arg(pzh)));
    }
    // Counts the rows that have lost their parent, over five tables: details and links without
    // their entry, entries without their formula, voucher texts without any entry in that voucher.
    // Zero means that nothing was left behind.
    int orphans()
    {
        // Three tables share this condition because they have the same three key columns. It
        // refers to the alias t, so the table names passed to count() must carry it.
        const QString noEntry = QStringLiteral("NOT EXISTS (SELECT 1 FROM tzdyzzszzmx m WHERE m.l_ztbh = "
                                               "t.l_ztbh AND m.l_zbbh = t.l_zbbh AND m.l_hh = t.l_hh)");
        return count(QStringLiteral("tzdyzzszzmx_fzhs t"), noEntry) +
               count(QStringLiteral("tzdyzzszzmx_kmsx t"), noEntry) +
               count(QStringLiteral("tzdyzzszzmx_fzhsgl t"), noEntry) +
               count(QStringLiteral("tzdyzzszzmx t"),
                     QStringLiteral("NOT EXISTS (SELECT 1 FROM tzdyzzszz f WHERE f.l_ztbh = t.l_ztbh AND "
                                    "f.l_bh = t.l_zbbh)")) +
               count(QStringLiteral("tzdyzzszz_pz t"),
                     QStringLiteral("NOT EXISTS (SELECT 1 FROM tzdyzzszzmx m WHERE m.l_ztbh = t.l_ztbh AND "
                                    "m.l_zbbh = t.l_zbbh AND m.l_pzh = t.l_pzh)"));
    }
    // Puts one attribute link and one auxiliary link on the entry, straight into the tables. The
    // values go by position and so depend on the column order. Both statements use %1 and %2, and
    // each arg() fills every place with that number.
    void link(int formula, int hh, const QString &code)
    {
        ASSERT_TRUE(execute(QStringLiteral(
                                "insert into tzdyzzszzmx_kmsx values (2, %1, %2, '%3');"
                                "insert into tzdyzzszzmx_fzhsgl values (2, %1, %2, 'VC_BOURSE', '33052', 0)")
                                .arg(formula)
                                .arg(hh)
                                .arg(code))
                        .ok());
    }
};

TEST_F(ZzgsEntries, AFormulasWholeLifeLeavesNothingBehind)
{
    // The demo data has to start without orphans, or the zero at the end would say nothing about
    // formula 500.
    ASSERT_EQ(orphans(), 0) << "demo data";
    ASSERT_EQ(newFormula(500, QStringLiteral("港股通买入")).code, 500);
    EXPECT_EQ(addEntry(500, 1, QStringLiteral("成本")).code, 1);
    EXPECT_EQ(addEntry(500, 2, QStringLiteral("交收")).code, 2);
    EXPECT_EQ(addEntry(500, 1, QStringLiteral("费用"), {{"VC_BOURSE", QStringLiteral("vc_xwh")}}).code, 3);
    EXPECT_EQ(addEntry(500, 1, QStringLiteral("清算款")).code, 4);
    link(500, 3, QStringLiteral("110201"));
    EXPECT_EQ(entries(500), QStringList({"1:1:成本", "1:3:费用", "1:4:清算款", "2:2:交收"}));

    // "费用" moves up past "成本": the two swap line numbers and its links go with it.
    const Reply up = call(QStringLiteral("Account_QN_ZZGS_SetIndex"), moveParam(500, 1, 3, -1));
    ASSERT_EQ(up.code, 1) << up.error.toStdString();
    EXPECT_EQ(entries(500), QStringList({"1:1:费用", "1:3:成本", "1:4:清算款", "2:2:交收"}));
    EXPECT_EQ(
        count(QStringLiteral("tzdyzzszzmx_kmsx"), QStringLiteral("l_ztbh = 2 AND l_zbbh = 500 AND l_hh = 1")),
        1);
    EXPECT_EQ(count(QStringLiteral("tzdyzzszzmx_fzhsgl"),
                    QStringLiteral("l_ztbh = 2 AND l_zbbh = 500 AND l_hh = 1")),
              1);
    const qnfa::Recordset moved = rows(call(QStringLiteral("Account_QN_ZZGS_Item"),
                                            QStringLiteral("<Param Ztbh=\"2\" Zbbh=\"500\" Hh=\"1\"/>")));
    ASSERT_EQ(moved.rowCount(), 1);
    EXPECT_EQ(cell(moved, 0, "VC_BOURSE"), QStringLiteral("vc_xwh"));

    const Reply set = call(QStringLiteral("Account_QN_ZZGS_PzConditionEdit"),
                           conditionEdit(500, 2, QStringLiteral("交收凭证"), QStringLiteral("en_qsje <> 0")));
    ASSERT_TRUE(set.ok()) << set.error.toStdString();
    EXPECT_EQ(cell(condition(500, 2), 0, "vc_condition"), QStringLiteral("en_qsje <> 0"));

    ASSERT_TRUE(call(QStringLiteral("Account_QN_ZZGS_Delete"), key(500)).ok());
    // The formula's own table holds its number in l_bh, the other two in l_zbbh. qstrcmp gives 0
    // only for "tzdyzzszz t", which therefore takes the second name.
    for (const char *table : {"tzdyzzszz t", "tzdyzzszzmx t", "tzdyzzszz_pz t"})
        EXPECT_EQ(count(QLatin1String(table),
                        QStringLiteral("t.l_ztbh = 2 AND %1 = 500")
                            .arg(QLatin1String(qstrcmp(table, "tzdyzzszz t") ? "t.l_zbbh" : "t.l_bh"))),
                  0)
            << table;
    // This also covers the detail and link tables, which the loop above does not count: with the
    // entries gone, any row left there would be an orphan.
    EXPECT_EQ(orphans(), 0);
    EXPECT_EQ(rows(call(QStringLiteral("Account_QN_ZZGS_Links"), key(500))).rowCount(), 0);
}

TEST_F(ZzgsEntries, MovesStayInsideTheirVoucher)
{
    ASSERT_TRUE(newFormula(500, QStringLiteral("公式")).ok());
    addEntry(500, 1, QStringLiteral("a"));
    addEntry(500, 2, QStringLiteral("b"));
    addEntry(500, 1, QStringLiteral("c"));
    struct Case
    {
        int pzh, hh, offset;
        int code; // -1: refused
        const char *error;
    };
    const Case cases[] = {
        {1, 1, -1, -1, "已是第 1 张凭证的第一条分录, 不能上移"},
        {1, 3, 1, -1, "已是第 1 张凭证的最后一条分录, 不能下移"},
        {2, 2, -1, -1, "已是第 2 张凭证的第一条分录, 不能上移"},
        {1, 1, 2, -1, "分录只能上移或下移一行 (Offset 为 -1 或 1), 而不是 2"},
        {2, 1, 1, -1, "第 2 张凭证中没有序号为 1 的分录"},
        {1, 1, 1, 3, ""},
    };
    for (const Case &c : cases) {
        const Reply r =
            call(QStringLiteral("Account_QN_ZZGS_SetIndex"), moveParam(500, c.pzh, c.hh, c.offset));
        // Any negative code counts as refused and is turned into -1; a successful code is compared
        // as it is.
        EXPECT_EQ(r.code < 0 ? -1 : r.code, c.code) << c.pzh << "/" << c.hh << "/" << c.offset;
        EXPECT_EQ(r.error, QString::fromUtf8(c.error));
    }
    EXPECT_EQ(entries(500), QStringList({"1:1:c", "1:3:a", "2:2:b"}));
}

TEST_F(ZzgsEntries, InsertAndUpdateCheckTheirValuesAndKeepTextsExactly)
{
    ASSERT_TRUE(newFormula(500, QStringLiteral("公式")).ok());
    // This text has the characters that XML reserves, both kinds of quotes and a letter outside
    // ASCII. It has to come back exactly as sent.
    const QString tricky = QStringLiteral("iif(a<b && c>\"d\", 'e', '买')");
    // The last argument is the detail SQL, with the same kind of characters in it. The unknown
    // VC_NOT_A_KIND does not make the request fail.
    const Reply dynamic = addEntry(500, 3, tricky, {{"VC_DEPARTMENT", tricky}, {"VC_NOT_A_KIND", "x"}},
                                   QStringLiteral("select * from t where a < 1 & b = '中'"));
    ASSERT_EQ(dynamic.code, 1) << dynamic.error.toStdString();
    qnfa::Recordset one = rows(call(QStringLiteral("Account_QN_ZZGS_Item"),
                                    QStringLiteral("<Param Ztbh=\"2\" Zbbh=\"500\" Hh=\"1\"/>")));
    ASSERT_EQ(one.rowCount(), 1);
    EXPECT_EQ(cell(one, 0, "vc_sm"), tricky);
    EXPECT_EQ(cell(one, 0, "VC_DEPARTMENT"), tricky);
    // A known kind that the request left out reads as empty, while the unknown one below has no
    // column at all.
    EXPECT_EQ(cell(one, 0, "VC_CASH"), QString());
    EXPECT_EQ(one.fieldIndex(QStringLiteral("VC_NOT_A_KIND")), -1);
    EXPECT_EQ(cell(one, 0, "l_fllb"), QStringLiteral("1"));
    EXPECT_EQ(cell(one, 0, "VC_MXSQL"), QStringLiteral("select * from t where a < 1 & b = '中'"));

    struct Case
    {
        const char *attr;
        QString value;
        const char *error;
    };
    // Each case spoils one value and is sent both as an insert and as an update, which must refuse
    // it with the same message.
    const Case bad[] = {{"l_fx", "0", "借贷方向无效: \"0\""},   {"l_fx", "借", "借贷方向无效: \"借\""},
                        {"l_fxbd", "2", "方向变动无效: \"2\""}, {"Pzh", "10", "凭证号(1到9)无效: \"10\""},
                        {"Pzh", "", "凭证号(1到9)无效: \"\""},  {"flms", "9", "分录模式无效: \"9\""}};
    for (const Case &c : bad) {
        const Reply i = addEntry(500, 1, QStringLiteral("x"), {{c.attr, c.value}});
        EXPECT_LT(i.code, 0) << c.attr;
        EXPECT_EQ(i.error, QString::fromUtf8(c.error)) << c.attr;
        // The update is complete and valid until the loop below replaces the one attribute of the
        // case, so the error can only come from that value.
        Attrs a{{"Ztbh", "2"},   {"Zbbh", "500"}, {"Hh", "1"},  {"l_fx", "1"},
                {"l_fxbd", "0"}, {"Pzh", "1"},    {"flms", "0"}};
        for (auto &p : a)
            if (qstrcmp(p.first, c.attr) == 0) p.second = c.value;
        const Reply u = call(QStringLiteral("Account_QN_ZZGS_UpdateItem"), param(a));
        EXPECT_LT(u.code, 0) << c.attr;
        EXPECT_EQ(u.error, QString::fromUtf8(c.error)) << c.attr;
    }

    // Back to an ordinary entry: the detail SQL goes; kinds the request leaves out keep their formula.
    const Reply u = call(QStringLiteral("Account_QN_ZZGS_UpdateItem"), param({{"Ztbh", "2"},
                                                                              {"Zbbh", "500"},
                                                                              {"Hh", "1"},
                                                                              {"l_fx", "-1"},
                                                                              {"l_fxbd", "1"},
                                                                              {"Pzh", "3"},
                                                                              {"flms", "0"},
                                                                              {"vc_sm", "改"},
                                                                              {"VC_CASH", "'1101'"}},
                                                                             QStringLiteral("ignored")));
    ASSERT_TRUE(u.ok()) << u.error.toStdString();
    one = rows(call(QStringLiteral("Account_QN_ZZGS_Item"),
                    QStringLiteral("<Param Ztbh=\"2\" Zbbh=\"500\" Hh=\"1\"/>")));
    EXPECT_EQ(cell(one, 0, "l_fx"), QStringLiteral("-1"));
    EXPECT_EQ(cell(one, 0, "VC_MXSQL"), QString());
    // With flms 0 even the detail SQL sent in this very request is not kept, and the stored field
    // is null, not an empty text.
    EXPECT_TRUE(one.isNull(0, one.fieldIndex(QStringLiteral("VC_MXSQL"))));
    EXPECT_EQ(cell(one, 0, "VC_DEPARTMENT"), tricky);
    EXPECT_EQ(cell(one, 0, "VC_CASH"), QStringLiteral("'1101'"));
    // Still one entry, so none of the refused inserts stored anything.
    EXPECT_EQ(rows(call(QStringLiteral("Account_QN_ZZGS_Items"), key(500))).rowCount(), 1);
}

TEST_F(ZzgsEntries, AVoucherConditionFollowsItsVoucherAndNeverOutlivesIt)
{
    ASSERT_TRUE(newFormula(500, QStringLiteral("公式")).ok());
    addEntry(500, 1, QStringLiteral("a")); // hh 1
    addEntry(500, 2, QStringLiteral("b")); // hh 2
    addEntry(500, 2, QStringLiteral("c")); // hh 3

    // Texts belong to a voucher that has entries; number 4 has none, so there is nothing to attach
    // them to.
    EXPECT_EQ(call(QStringLiteral("Account_QN_ZZGS_PzConditionEdit"), conditionEdit(500, 4, "x", "y")).error,
              QStringLiteral("第 4 张凭证没有分录, 不能设置说明和执行条件"));
    // A plain line break inside an XML attribute is read back as a space. The text keeps it only
    // if it is written as a character reference, which the comparison below checks along with the
    // quotes and "&".
    const QString text = QStringLiteral("a < \"b\" & c\n and '中'");
    ASSERT_TRUE(
        call(QStringLiteral("Account_QN_ZZGS_PzConditionEdit"), conditionEdit(500, 1, text, text)).ok());
    // One text is enough for a row; the condition may stay empty.
    ASSERT_TRUE(
        call(QStringLiteral("Account_QN_ZZGS_PzConditionEdit"), conditionEdit(500, 2, "交收", "")).ok());
    EXPECT_EQ(cell(condition(500, 1), 0, "vc_sm"), text);
    EXPECT_EQ(cell(condition(500, 1), 0, "vc_condition"), text);

    // Moves an entry in two requests: UpdatePzh first, then UpdateItem with the new voucher number
    // and the other values an update needs. The assertions only leave the lambda, so the checks
    // after each call still run.
    auto moveTo = [&](int hh, int pzh) {
        ASSERT_TRUE(call(QStringLiteral("Account_QN_ZZGS_UpdatePzh"),
                         QStringLiteral("<Param Ztbh=\"2\" Zbbh=\"500\" OldPzh=\"1\" />"), true)
                        .ok());
        const Reply r =
            call(QStringLiteral("Account_QN_ZZGS_UpdateItem"), param({{"Ztbh", "2"},
                                                                      {"Zbbh", "500"},
                                                                      {"Hh", QString::number(hh)},
                                                                      {"l_fx", "1"},
                                                                      {"l_fxbd", "0"},
                                                                      {"Pzh", QString::number(pzh)},
                                                                      {"flms", "0"}}));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    };
    // The only entry of voucher 1 goes to the empty voucher 5: the voucher is renumbered.
    moveTo(1, 5);
    // The texts went along to voucher 5 and no copy stayed under the old number.
    EXPECT_EQ(condition(500, 1).rowCount(), 0);
    EXPECT_EQ(cell(condition(500, 5), 0, "vc_condition"), text);
    // Then into voucher 2, which has entries and its own texts: voucher 5 is gone, and so are its texts.
    moveTo(1, 2);
    EXPECT_EQ(condition(500, 5).rowCount(), 0);
    // Voucher 2 keeps its own texts; those that came with the entry do not replace them.
    EXPECT_EQ(cell(condition(500, 2), 0, "vc_sm"), QStringLiteral("交收"));

    // Both texts empty removes the row; deleting the voucher's last entries removes it too.
    ASSERT_TRUE(call(QStringLiteral("Account_QN_ZZGS_PzConditionEdit"), conditionEdit(500, 2, "", "")).ok());
    EXPECT_EQ(count(QStringLiteral("tzdyzzszz_pz"), QStringLiteral("l_ztbh = 2 AND l_zbbh = 500")), 0);
    // The texts are set once more so that the deletions below have a row to take away.
    ASSERT_TRUE(
        call(QStringLiteral("Account_QN_ZZGS_PzConditionEdit"), conditionEdit(500, 2, "交收", "")).ok());
    // The request must name the voucher the entry is really in. Entry 2 is in voucher 2, so this
    // is refused and deletes nothing; the loop below can still delete it.
    EXPECT_EQ(call(QStringLiteral("Account_QN_ZZGS_DeleteItem"), key(500, " Hh=\"2\" Pzh=\"1\"")).error,
              QStringLiteral("序号为 2 的分录属于第 2 张凭证, 不是第 1 张"));
    // All three entries are in voucher 2 by now: 2 and 3 started there and 1 was moved in. The
    // pointer from constData() stays valid until the end of the whole expression, and key() has
    // copied the text by then.
    for (int hh : {1, 2, 3})
        ASSERT_TRUE(call(QStringLiteral("Account_QN_ZZGS_DeleteItem"),
                         key(500, QStringLiteral(" Hh=\"%1\" Pzh=\"2\"").arg(hh).toUtf8().constData()))
                        .ok());
    EXPECT_EQ(count(QStringLiteral("tzdyzzszz_pz"), QStringLiteral("l_ztbh = 2 AND l_zbbh = 500")), 0);
    EXPECT_EQ(orphans(), 0);
}

TEST_F(ZzgsEntries, RequestsThatNameNothingOrAreMalformedFailClearly)
{
    struct Case
    {
        const char *service;
        const char *param;
        // Null means that the wording is left open and any error text will do.
        const char *error;
    };
    // The cases are a formula and an entry that do not exist, a voucher number that is no number,
    // a missing attribute, and XML that breaks off before its end.
    const Case cases[] = {
        {"Account_QN_ZZGS_InsertItem",
         "<Param FundID=\"2\" GSID=\"777\" l_fx=\"1\" l_fxbd=\"0\" Pzh=\"1\" flms=\"0\"/>",
         "账套 2 中没有编号为 777 的转账公式"},
        {"Account_QN_ZZGS_DeleteItem", "<Param FundID=\"2\" ItemID=\"201\" Hh=\"9\" Pzh=\"1\"/>",
         "转账公式 201 中没有序号为 9 的分录"},
        {"Account_QN_ZZGS_UpdatePzh", "<Param Ztbh=\"2\" Zbbh=\"201\" OldPzh=\"x\" />",
         "原凭证号(1到9)无效: \"x\""},
        {"Account_QN_ZZGS_Items", "<Param FundID=\"2\"/>", "参数缺少 ItemID"},
        {"Account_QN_ZZGS", "<Param FundID=\"2\" ItemID=\"0\" Pzlx=\"0\"", nullptr},
    };
    for (const Case &c : cases) {
        const Reply r = call(QLatin1String(c.service), QString::fromUtf8(c.param));
        EXPECT_LT(r.code, 0) << c.service;
        // Only the broken XML has no fixed message, so there it is enough that the error is not
        // empty.
        if (c.error)
            EXPECT_EQ(r.error, QString::fromUtf8(c.error)) << c.service;
        else
            EXPECT_FALSE(r.error.isEmpty()) << c.service;
    }
}
