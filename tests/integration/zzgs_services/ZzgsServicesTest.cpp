// The transfer-formula catalogue services and the editor's row rewrite, on the reference host.
#include "ZzgsHostFixture.h"

using namespace zzgstest;

namespace {
const QString Book2 = QStringLiteral("2");

// Item 0 asks for all formulas of the book and type 0 for all types: for book 1, 0 with 0 gives
// ten rows and 0 with 6 gives the three of type 6.
QString listParam(const QString &book, int item, const QString &type)
{
    return QStringLiteral("<Param FundID=\"%1\" ItemID=\"%2\" Pzlx=\"%3\"/>").arg(book).arg(item).arg(type);
}

// The editor's replacement of a formula's row: delete and insert in one envelope.
QString rewrite(int book, int formula, const QString &sm, const QString &sql, const QString &type)
{
    // Doubles single quotes for use inside an SQL literal, so 'a' in a description is sent as
    // ''a''. The string is taken by value because replace edits it in place.
    auto q = [](QString s) { return s.replace(QLatin1Char('\''), QStringLiteral("''")); };
    // The number comes before the book in the values, following the column list. The three texts
    // are filled in by one arg call, so a text that itself contains %4 is not mistaken for a
    // placeholder, as it would be in a chain of calls.
    return QStringLiteral(
               "delete from TZDYZZSZZ where L_ZTBH=%1 and L_BH=%2;"
               "insert into tzdyzzszz(l_bh,l_ztbh,vc_sm,vc_sql,vc_name,l_xh,vc_ywbm,vc_pzzd,vc_tzzd,vc_type,"
               "vc_data,vc_fclssql) values(%2,%1,'%3','%4','名称','7','B','','','%5','','')")
        .arg(book)
        .arg(formula)
        .arg(q(sm), q(sql), q(type));
}
} // namespace

TEST_F(ZzgsHost, CatalogueListsBooksTypesAndFormulasOfTheDemo)
{
    const qnfa::Recordset books = rows(
        call(QStringLiteral("Account_QN_ZZGS_Port"), QStringLiteral("<Param State=\"0\" bxmbxzz=\"1\"/>")));
    ASSERT_EQ(books.rowCount(), scalar(QStringLiteral("SELECT COUNT(*) FROM tbook")).toInt());
    EXPECT_EQ(cell(books, 0, "L_ID"), QStringLiteral("1"));
    EXPECT_EQ(cell(books, 0, "VC_NAME"), QStringLiteral("华夏成长证券投资基金"));

    const qnfa::Recordset types = rows(call(QStringLiteral("Account_QN_ZZGS_Pzlx"), {}, true));
    QStringList codes;
    for (int r = 0; r < types.rowCount(); ++r)
        codes << cell(types, r, "VC_BH");
    EXPECT_TRUE(codes.contains(QStringLiteral("99")) && codes.contains(QStringLiteral("7")))
        << codes.join(',').toStdString();

    EXPECT_EQ(
        rows(call(QStringLiteral("Account_QN_ZZGS"), listParam(QStringLiteral("1"), 0, QStringLiteral("0"))))
            .rowCount(),
        10);
    const qnfa::Recordset accruals =
        rows(call(QStringLiteral("Account_QN_ZZGS"), listParam(QStringLiteral("1"), 0, QStringLiteral("6"))));
    // Asserted before the loop, which would pass without checking anything if no row came back.
    ASSERT_EQ(accruals.rowCount(), 3);
    for (int r = 0; r < accruals.rowCount(); ++r)
        EXPECT_EQ(cell(accruals, r, "VC_TYPE"), QStringLiteral("6"));

    EXPECT_EQ(rows(call(QStringLiteral("FZHS_List"), QStringLiteral("<Param FundID=\"3\"/>"))).rowCount(), 9);
}

TEST_F(ZzgsHost, SharedFormulaShowsTheTextsOfItsTextBook)
{
    // Formula 901 belongs to book 3 but takes its texts from book 9999. L_ZTBH keeps the owner,
    // while l_sqltype names the book whose SQL is shown.
    const qnfa::Recordset one = rows(
        call(QStringLiteral("Account_QN_ZZGS"), listParam(QStringLiteral("3"), 901, QStringLiteral("6"))));
    ASSERT_EQ(one.rowCount(), 1);
    EXPECT_EQ(cell(one, 0, "L_ZTBH"), QStringLiteral("3"));
    EXPECT_EQ(cell(one, 0, "l_sqltype"), QStringLiteral("9999"));
    EXPECT_EQ(cell(one, 0, "VC_SQL"),
              scalar(QStringLiteral("SELECT vc_sql FROM tzdyzzszz WHERE l_ztbh = 9999 AND l_bh = 901")).toString());
    // Two empty strings would satisfy the comparison above as well, so the text must also be
    // there.
    EXPECT_FALSE(cell(one, 0, "VC_SQL").isEmpty());

    const qnfa::Recordset own = rows(
        call(QStringLiteral("Account_QN_ZZGS"), listParam(QStringLiteral("1"), 101, QStringLiteral("0"))));
    ASSERT_EQ(own.rowCount(), 1);
    // A formula with texts of its own names its own book in l_sqltype, which is how it is told
    // apart from a shared one.
    EXPECT_EQ(cell(own, 0, "l_sqltype"), cell(own, 0, "l_ztbh"));
}

TEST_F(ZzgsHost, InsertRefusesWhatTheBookCannotHold)
{
    struct Case
    {
        const char *what;
        Attrs attrs;
        QString error;
    };
    // Each case breaks one rule and leaves the other values acceptable, so the message shows which
    // check fired. Type 0, which means all types in a list request, is no type for a formula. Two
    // blanks and a missing attribute count alike as no description. The long text has 101
    // characters, one over the limit, which is counted in characters and not in UTF-8 bytes.
    const QList<Case> cases = {
        {"number 0",
         {{"FundID", Book2}, {"ItemID", "0"}, {"Pzlx", "7"}, {"vc_sm", "x"}},
         "转账公式编号必须大于0"},
        {"taken number",
         {{"FundID", Book2}, {"ItemID", "201"}, {"Pzlx", "7"}, {"vc_sm", "x"}},
         "账套 2 中已有编号为 201 的转账公式“股票买入清算”"},
        {"no type", {{"FundID", Book2}, {"ItemID", "600"}, {"Pzlx", ""}, {"vc_sm", "x"}}, "请选择凭证类型"},
        {"unknown type",
         {{"FundID", Book2}, {"ItemID", "600"}, {"Pzlx", "0"}, {"vc_sm", "x"}},
         "凭证类型 \"0\" 不存在"},
        {"blank description",
         {{"FundID", Book2}, {"ItemID", "600"}, {"Pzlx", "7"}, {"vc_sm", "  "}},
         "转账公式说明不能为空"},
        {"no description", {{"FundID", Book2}, {"ItemID", "600"}, {"Pzlx", "7"}}, "转账公式说明不能为空"},
        {"long description",
         {{"FundID", Book2}, {"ItemID", "600"}, {"Pzlx", "7"}, {"vc_sm", QString(101, QChar(0x8d26))}},
         "转账公式说明不能超过100个字"},
        {"unknown book",
         {{"FundID", "77"}, {"ItemID", "600"}, {"Pzlx", "7"}, {"vc_sm", "x"}},
         "账套 77 不存在"},
        {"number not whole",
         {{"FundID", Book2}, {"ItemID", "6.5"}, {"Pzlx", "7"}, {"vc_sm", "x"}},
         "参数 ItemID 不是整数: \"6.5\""},
    };
    for (const Case &c : cases) {
        const Reply r = call(QStringLiteral("Account_QN_ZZGS_Insert"), param(c.attrs));
        EXPECT_LT(r.code, 0) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
    }
    // The condition names no book, so a row that a refused insert had put under another book would
    // show too.
    EXPECT_EQ(count(QStringLiteral("tzdyzzszz"), QStringLiteral("l_bh = 600")), 0);
}

TEST_F(ZzgsHost, InsertKeepsTheDescriptionExactlyAndReturnsTheNumber)
{
    // Holds the characters that XML and SQL treat specially, double and single quotes, angle
    // brackets and an ampersand, which must all survive the way in and out.
    const QString description = QStringLiteral("买入\"A股\" <深市> & '港股通'");
    const Reply r = newFormula(500, description);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // On success the code carries the formula's number rather than a plain zero.
    EXPECT_EQ(r.code, 500);
    const qnfa::Recordset one =
        rows(call(QStringLiteral("Account_QN_ZZGS"), listParam(Book2, 500, QStringLiteral("7"))));
    ASSERT_EQ(one.rowCount(), 1);
    EXPECT_EQ(cell(one, 0, "VC_SM"), description);
    EXPECT_EQ(cell(one, 0, "VC_TYPE"), QStringLiteral("7"));
    EXPECT_EQ(cell(one, 0, "l_sqltype"), Book2);
}

TEST_F(ZzgsHost, RewriteInOneEnvelopeKeepsTheRowWhenTheInsertIsRefused)
{
    ASSERT_TRUE(newFormula(500, QStringLiteral("原说明")).ok());
    ASSERT_TRUE(addEntry(500, 1, QStringLiteral("分录")).ok());

    // The empty description gets the insert refused. Since the delete stands before it in the
    // envelope, the old row survives only if both statements take effect together or not at all.
    const Reply refused =
        execute(rewrite(2, 500, QString(), QStringLiteral("select 1"), QStringLiteral("7")));
    EXPECT_LT(refused.code, 0);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("转账公式说明不能为空")))
        << refused.error.toStdString();
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT vc_sm FROM tzdyzzszz WHERE l_ztbh = 2 AND l_bh = 500")).toString(),
        QStringLiteral("原说明"));

    // Mixes both kinds of quotes with angle brackets and an ampersand, so the text must pass
    // through the SQL literal and the envelope unchanged.
    const QString sql = QStringLiteral("select '<x>' || \"y\" from tjyls where vc_zqmc = '贵州茅台' & 1");
    const Reply saved = execute(rewrite(2, 500, QStringLiteral("新说明 'a'"), sql, QStringLiteral("7")));
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    const qnfa::Recordset one =
        rows(call(QStringLiteral("Account_QN_ZZGS"), listParam(Book2, 500, QStringLiteral("0"))));
    ASSERT_EQ(one.rowCount(), 1);
    EXPECT_EQ(cell(one, 0, "VC_SM"), QStringLiteral("新说明 'a'"));
    EXPECT_EQ(cell(one, 0, "VC_SQL"), sql);
    EXPECT_EQ(cell(one, 0, "l_xh"), QStringLiteral("7"));
    // The entry outlives the replacement of its formula's row: the delete in the envelope must not
    // take entries along.
    EXPECT_EQ(count(QStringLiteral("tzdyzzszzmx"), QStringLiteral("l_ztbh = 2 AND l_zbbh = 500")), 1);
}

TEST_F(ZzgsHost, RowWithEntriesCannotBeDeletedAloneAndAnEmptyRunOrderBecomesNull)
{
    ASSERT_TRUE(newFormula(500, QStringLiteral("公式")).ok());
    ASSERT_TRUE(addEntry(500, 1, QStringLiteral("分录")).ok());
    // Alone, the delete would leave the entry without a formula, so it is refused. In the envelope
    // below the same delete is accepted, because the insert puts the row back.
    EXPECT_LT(execute(QStringLiteral("delete from TZDYZZSZZ where L_ZTBH=2 and L_BH=500")).code, 0);
    EXPECT_EQ(count(QStringLiteral("tzdyzzszz"), QStringLiteral("l_ztbh = 2 AND l_bh = 500")), 1);

    // The editor's form: the two statements as two Content elements of one envelope.
    QVariant result;
    Reply r;
    // Sent directly because execute makes only one Content element. The check for orphaned entries
    // has to span both elements: after the first one the formula is missing, after the second it
    // is back. The insert gives l_xh as an empty string.
    r.code = m_host.callEx(
        QStringLiteral("<Proc ID=\"Temp\"><Content Type=\"Execute\">delete from TZDYZZSZZ where "
                       "L_ZTBH=2 and L_BH=500</Content><Content Type=\"Execute\"><![CDATA[insert into "
                       "tzdyzzszz(l_bh,l_ztbh,vc_sm,vc_sql,vc_name,l_xh,vc_ywbm,vc_pzzd,vc_tzzd,vc_type,"
                       "vc_data,vc_fclssql) values(500,2,'公式','','','','','','','7','','')]]>"
                       "</Content></Proc>"),
        {}, result, r.error);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // scalar would also yield a null if the row were missing, so this relies on the success
    // asserted just above.
    EXPECT_TRUE(
        scalar(QStringLiteral("SELECT l_xh FROM tzdyzzszz WHERE l_ztbh = 2 AND l_bh = 500")).isNull());
}

TEST_F(ZzgsHost, DeletingATextBookFormulaHandsItsTextsToTheBooksSharingThem)
{
    // Read before the delete, as the row is gone afterwards; it is later compared with what book 3
    // shows.
    const QString templateSql =
        scalar(QStringLiteral("SELECT vc_sql FROM tzdyzzszz WHERE l_ztbh = 9999 AND l_bh = 901")).toString();
    ASSERT_TRUE(call(QStringLiteral("Account_QN_ZZGS_Delete"),
                     QStringLiteral("<Param FundID=\"9999\" ItemID=\"901\"/>"))
                    .ok());
    EXPECT_EQ(count(QStringLiteral("tzdyzzszz"), QStringLiteral("l_ztbh = 9999 AND l_bh = 901")), 0);
    EXPECT_EQ(count(QStringLiteral("tzdyzzszzmx"), QStringLiteral("l_ztbh = 9999 AND l_zbbh = 901")), 0);

    const qnfa::Recordset shared = rows(
        call(QStringLiteral("Account_QN_ZZGS"), listParam(QStringLiteral("3"), 901, QStringLiteral("0"))));
    ASSERT_EQ(shared.rowCount(), 1);
    // The source moves from 9999 to 3: book 3 now holds the SQL itself, along with the two entries
    // counted below, so its formula keeps working without the text book.
    EXPECT_EQ(cell(shared, 0, "l_sqltype"), QStringLiteral("3"));
    EXPECT_EQ(cell(shared, 0, "VC_SQL"), templateSql);
    EXPECT_EQ(count(QStringLiteral("tzdyzzszzmx"), QStringLiteral("l_ztbh = 3 AND l_zbbh = 901")), 2);
}

TEST_F(ZzgsHost, DeleteOfAMissingFormulaIsAnError)
{
    // Deleting what is not there is reported with book and number instead of passing as a success
    // with nothing done.
    const Reply r = call(QStringLiteral("Account_QN_ZZGS_Delete"),
                         QStringLiteral("<Param FundID=\"2\" ItemID=\"777\"/>"));
    EXPECT_LT(r.code, 0);
    EXPECT_EQ(r.error, QStringLiteral("账套 2 中没有编号为 777 的转账公式"));
}
