/*
 * Calls the host's named services directly, without a window, and checks the rows, return codes
 * and error texts they give. Parameters travel as one XML element with string attributes. A
 * negative return code means failure and comes with an error text; zero or more means success, and
 * some services use the number itself as their answer. What a write did is then read back, either
 * through another service or by SQL on the same database. The data expected is that of the demo
 * books, chiefly 9999 and 4.
 */
#include "KmsxHostFixture.h"

#include <qnfa/Dllinterface.h>

#include <QStringList>

using kmsxtest::KmsxHost;

namespace {
// An insert or update parameter: the 29 attributes with the worked example's values, some replaced.
QString recordParam(bool update, const QHash<QString, QString> &changes = {})
{
    // A list rather than a hash, so that the attributes are written in a fixed order.
    const QList<QPair<QString, QString>> defaults = {
        {"ztbh", "9999"},      {"code", "660599"}, {"name", "测试科目"}, {"sclb", "1"},
        {"zqlb", "2"},         {"zqlbmx1", "0"},   {"zqlbmx2", "0"},     {"mxbz", "1"},
        {"mxfs", ""},          {"zdzj", "0"},      {"cbdygz", ""},       {"bzw", "0000000000"},
        {"jsbz", "CNY"},       {"dyjyrlx", "1"},   {"dkfx", "1"},        {"cbbz", "1"},
        {"sjcode", "6605"},    {"cbdylx", ""},     {"cbdygl", ""},       {"ywms", "000000"},
        {"cbdyzyj", ""},       {"qssd", "null"},   {"tzlx", "2"},        {"cbdyjzzb", ""},
        {"cplxbzw", "000000"}, {"jdfx", "10"},     {"cbdylxsds", ""},    {"cbdygzsds", ""},
        {"ccfl", "0"},
    };
    QString out = QStringLiteral("<Param");
    // The pair is copied, so the two reassignments below leave the table of defaults alone.
    for (auto [name, value] : defaults) {
        // The rename comes before the lookup, so a caller changing the code of an update must pass
        // newcode; a change given under code would not be found.
        if (update && name == QLatin1String("code")) name = QStringLiteral("newcode");
        value = changes.value(name, value);
        // The marker <missing> leaves the attribute out altogether, which is a different case from
        // sending it empty.
        if (!changes.contains(name) || changes.value(name) != QLatin1String("<missing>"))
            out += QStringLiteral(" %1=\"%2\"").arg(name, qnfa::xmlAttrEscape(value));
    }
    // The old code is not among the defaults, so it is added here. With newcode changed to 660598
    // the element carries newcode="660598" and oldcode="660599", which renames the row.
    if (update)
        out += QStringLiteral(" oldcode=\"%1\"").arg(qnfa::xmlAttrEscape(changes.value("oldcode", "660599")));
    return out + QStringLiteral("/>");
}
} // namespace

TEST_F(KmsxHost, BooksLookupsAndLevels)
{
    // With 1 the list includes the template books too; its length is the base for the count with 0
    // below.
    qnfa::Recordset books =
        rows(QStringLiteral("TSYSINFO_GetBook"), QStringLiteral("<Param bxmbxzz=\"1\"/>"));
    QStringList ids;
    for (int r = 0; r < books.rowCount(); ++r)
        ids << books.text(r, books.fieldIndex(QStringLiteral("l_id")));
    EXPECT_TRUE(ids.contains(QStringLiteral("9999")));
    EXPECT_TRUE(ids.contains(QStringLiteral("4")));
    EXPECT_GE(books.fieldIndex(QStringLiteral("vc_name")), 0);
    // 0 leaves out the books other books were set up from.
    implhost::SqlQuery(provider.db()).exec(QStringLiteral("UPDATE tbook SET l_ztmb = 9999 WHERE l_ztbh = 1"));
    books = rows(QStringLiteral("TSYSINFO_GetBook"), QStringLiteral("<Param bxmbxzz=\"0\"/>"));
    // Book 1 now names 9999 as its template, so 9999 drops out and the list is one shorter.
    EXPECT_EQ(books.rowCount(), ids.size() - 1);

    EXPECT_EQ(
        rows(QStringLiteral("DicClass_List"), QStringLiteral("<Param DicClassFlag = \"10205\"/>")).text(0, 1),
        QStringLiteral("股票"));
    EXPECT_GT(rows(QStringLiteral("TMXFS_GetData"), QString()).rowCount(), 0);
    const qnfa::Recordset currencies = rows(QStringLiteral("Exchange_List_Enum2"), QString());
    EXPECT_EQ(currencies.text(0, currencies.fieldIndex(QStringLiteral("VC_GJBM"))), QStringLiteral("CNY"));
    EXPECT_EQ(currencies.text(0, currencies.fieldIndex(QStringLiteral("VC_NAME"))), QStringLiteral("人民币"));
    EXPECT_GT(rows(QStringLiteral("TDICTIONARY_GetName"), QString()).rowCount(), 0);

    const qnfa::Recordset levels =
        rows(QStringLiteral("TLEVELDEFS_GetLength"), QStringLiteral("<Param ztbh=\"9999\"/>"));
    ASSERT_EQ(levels.rowCount(), 3);
    const int f = levels.fieldIndex(QStringLiteral("l_length"));
    // The lengths are joined as text, not added: 4, 2 and 2 give 422. This checks their order as
    // well, and fits codes such as 11020101, read as 1102, 01, 01.
    EXPECT_EQ(levels.text(0, f) + levels.text(1, f) + levels.text(2, f), QStringLiteral("422"));

    // The return code is the answer here: 1 for book 4, 0 for the template 9999, and below zero
    // with a text for a book that does not exist.
    EXPECT_EQ(call(QStringLiteral("Check_Ztmb"), QStringLiteral("<param FundID=\"4\" type=\"9986\" />")), 1);
    EXPECT_EQ(call(QStringLiteral("Check_Ztmb"), QStringLiteral("<param FundID=\"9999\" type=\"9986\" />")),
              0);
    QString error;
    EXPECT_LT(call(QStringLiteral("Check_Ztmb"), QStringLiteral("<param FundID=\"123456\" type=\"9986\" />"),
                   nullptr, &error),
              0);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(KmsxHost, ListsTheDemoBooks)
{
    const qnfa::Recordset all =
        rows(QStringLiteral("Account_QN_GetData"), QStringLiteral("<Param FundID=\"9999\"/>"));
    EXPECT_GE(all.rowCount(), 200);
    EXPECT_EQ(all.fieldCount(), 30);
    EXPECT_EQ(all.text(0, all.fieldIndex(QStringLiteral("VC_CODE"))), QStringLiteral("1002"));
    // The column has to arrive as an integer and not as text that looks like one.
    EXPECT_TRUE(all.field(all.fieldIndex(QStringLiteral("L_SCLB"))).isInteger());
    // An empty book number matches nothing; it does not fall back to listing every book.
    EXPECT_EQ(rows(QStringLiteral("Account_QN_GetData"), QStringLiteral("<Param FundID=\"\"/>")).rowCount(),
              0);
    // The two services name the book differently, FundID and ztbh, but must find the same number
    // of rows.
    EXPECT_EQ(rows(QStringLiteral("Account_QN_GetRawData"), QStringLiteral("<Param ztbh=\"4\"/>")).rowCount(),
              rows(QStringLiteral("Account_QN_GetData"), QStringLiteral("<Param FundID=\"4\"/>")).rowCount());
    // The pension book uses its own investment types.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM taccount_qn WHERE L_ZTBH = 4 AND L_TZLX IN (1, 3, 4)")),
        QStringLiteral("0"));
    // The zero above would also hold for an empty book; this shows that the book has rows and that
    // they use type 8.
    EXPECT_NE(scalar(QStringLiteral("SELECT COUNT(*) FROM taccount_qn WHERE L_ZTBH = 4 AND L_TZLX = 8")),
              QStringLiteral("0"));
}

TEST_F(KmsxHost, InsertReadUpdateAndDeleteARow)
{
    const QString books = scalar(QStringLiteral("SELECT COUNT(*) FROM tbook"));
    // The single quote tests the SQL side, the double quote the XML attribute, and the last
    // character needs two UTF-16 units. The name must come back unchanged.
    const QString odd = QStringLiteral("O'Neil\"; DROP TABLE tbook; -- 𠮷");
    // The two ways of giving no value differ: an empty zqlbmx2 is stored as 0, while the word null
    // in qssd, a default here, is stored as a real null.
    ASSERT_GE(
        call(QStringLiteral("Account_QN_InsertRecord"), recordParam(false, {{"name", odd}, {"zqlbmx2", ""}})),
        0);
    qnfa::Recordset rs = rows(QStringLiteral("Account_QN_GetRecord"),
                              QStringLiteral("<Param ztbh=\"9999\" code=\"660599\"/>"));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.text(0, rs.fieldIndex(QStringLiteral("VC_NAME_QN"))), odd);
    EXPECT_TRUE(rs.isNull(0, rs.fieldIndex(QStringLiteral("L_QSSD"))));
    EXPECT_EQ(rs.text(0, rs.fieldIndex(QStringLiteral("L_ZQLBMX2"))), QStringLiteral("0"));
    // The statement inside the name must have stayed plain text, so the book table still has its
    // former row count.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbook")), books);
    const qnfa::Recordset count = rows(QStringLiteral("Account_QN_ExistRecord"),
                                       QStringLiteral("<Param ztbh=\"9999\" code=\"660599\"/>"));
    // Existence is reported as a count in a row, not through the return code.
    EXPECT_EQ(count.text(0, count.fieldIndex(QStringLiteral("l_count"))), QStringLiteral("1"));

    QString error;
    // The same book and code a second time is refused, and the message has to name the code in
    // question.
    EXPECT_LT(call(QStringLiteral("Account_QN_InsertRecord"), recordParam(false), nullptr, &error), 0);
    EXPECT_TRUE(error.contains(QStringLiteral("660599"))) << error.toStdString();

    // The old code is filled in as 660599, so this moves the row to 660598 and changes two values
    // in the same call.
    ASSERT_GE(call(QStringLiteral("Account_QN_UpdateRecord"),
                   recordParam(true, {{"newcode", "660598"}, {"qssd", "1"}, {"dkfx", "-1"}})),
              0);
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "SELECT L_QSSD || '/' || L_DKFX FROM taccount_qn WHERE L_ZTBH = 9999 AND VC_CODE = ?"),
               {QStringLiteral("660598")}),
        QStringLiteral("1/-1"));
    // The old code must be gone, which tells a rename from a copy.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taccount_qn WHERE VC_CODE = '660599'")),
              QStringLiteral("0"));

    EXPECT_GE(call(QStringLiteral("Account_QN_DelRecord"),
                   QStringLiteral("<Param ztbh=\"9999\" code=\"660598\"/>")),
              0);
    // Deleting a row that is no longer there counts as a failure, not as a delete of nothing.
    EXPECT_LT(call(QStringLiteral("Account_QN_DelRecord"),
                   QStringLiteral("<Param ztbh=\"9999\" code=\"660598\"/>"), nullptr, &error),
              0);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(KmsxHost, RefusedWritesChangeNothing)
{
    const QString before = scalar(QStringLiteral("SELECT COUNT(*) FROM taccount_qn"));
    struct Case
    {
        const char *what;
        QString service, param;
    };
    // The insert and update cases start from a parameter that is otherwise complete and spoil one
    // thing, so the refusal can be put down to that one thing.
    const QList<Case> cases = {
        {"not a number", "Account_QN_InsertRecord", recordParam(false, {{"sclb", "abc"}})},
        {"missing attribute", "Account_QN_InsertRecord", recordParam(false, {{"ccfl", "<missing>"}})},
        {"empty code", "Account_QN_InsertRecord", recordParam(false, {{"code", ""}})},
        {"no such book", "Account_QN_InsertRecord", recordParam(false, {{"ztbh", "424242"}})},
        {"book not a number", "Account_QN_GetRecord",
         QStringLiteral("<Param ztbh=\"9999 or 1=1\" code=\"1102\"/>")},
        {"update of a missing row", "Account_QN_UpdateRecord", recordParam(true, {{"oldcode", "0000"}})},
        {"update onto an existing code", "Account_QN_UpdateRecord",
         recordParam(true, {{"oldcode", "1002"}, {"newcode", "1021"}})},
    };
    for (const Case &c : cases) {
        // Declared inside the loop so that a text left by one case cannot satisfy the check of the
        // next.
        QString error;
        EXPECT_LT(call(c.service, c.param, nullptr, &error), 0) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taccount_qn")), before);
    // An equal row count would not reveal an overwritten row. Had the last case gone through, 1021
    // would now carry the default test name.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT VC_NAME_QN FROM taccount_qn WHERE L_ZTBH = 9999 AND VC_CODE = '1021'")),
        QStringLiteral("结算备付金"));
}
