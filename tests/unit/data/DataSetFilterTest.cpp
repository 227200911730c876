/*
 * Checks the filter language of DataSet: which condition texts setFilter accepts, which rows they
 * leave in view, and what stays in force when a text is refused. The tests bind the small table of
 * links or a large generated one, set a filter and compare the view with results worked out
 * beforehand. On refusal setFilter returns false and lastError holds the reason. Filtering narrows
 * the view alone; the Recordset loses rows only when they are deleted through the dataset.
 */
#include "DataTestUtil.h"

using namespace qnfa;
using datatest::column;
using datatest::fieldOf;
using datatest::Null;

namespace {

// The rows carry the edge cases: an empty VC_NAME in the fourth beside a null one in the fifth, a
// quote inside O'Brien, nulls in N_JE, D_RQ and F_SL, and an N_JE with more digits than a double
// can hold.
Recordset links()
{
    return datatest::table({fieldOf("L_ZTBH", DataType::Integer), fieldOf("L_ZBBH", DataType::Integer),
                            fieldOf("L_HH", DataType::Integer), fieldOf("VC_CODE", DataType::VarWChar),
                            fieldOf("VC_NAME", DataType::VarWChar), fieldOf("N_JE", DataType::Decimal),
                            fieldOf("D_RQ", DataType::DBDate), fieldOf("F_SL", DataType::Double)},
                           {{"1", "10", "1", "1002", "银行存款", "12345678901234567.5", "2024-01-31", "1.5"},
                            {"1", "10", "2", "1102", "O'Brien", "-1", "2024-02-01", Null},
                            {"1", "11", "1", "110201", "bank", Null, Null, "-2"},
                            {"2", "10", "1", "2202", "", "0", "2023-12-31", "1e3"},
                            {"1", "10", "3", Null, Null, "7.25", "2024-02-29", "0"}});
}

} // namespace

TEST(DataSetFilter, Grammar)
{
    Recordset rs = links();
    DataSet ds;
    ds.setRecordset(rs);
    // The large N_JE cases need exact decimal comparison. As doubles, 12345678901234567, the
    // stored value ending in 567.5 and the limit ending in 567.6 all round to 12345678901234568,
    // so > would lose the row and >= would wrongly keep it.
    struct Case
    {
        // Keywords and field names may be in either case, and both * and % match a run of
        // characters in LIKE. The forms = null and <> null act as is null and is not null, while
        // comparing a null field with a value fails even under not.
        const char *filter;
        // The first and fourth rows share the label 1/10, so a list shows only how many of them
        // are left. Without a sort, the rows come in stored order.
        QStringList hh; // L_HH + "/" + L_ZBBH of the rows left
    } cases[] = {
        {"l_ztbh=1 and l_zbbh=10 and l_hh=2", {"2/10"}},
        {"L_ZTBH = 1 AND (L_HH = 1 OR L_HH = 3)", {"1/10", "1/11", "3/10"}},
        {"l_hh <> 1", {"2/10", "3/10"}},
        {"l_hh != 1 and l_zbbh >= 10", {"2/10", "3/10"}},
        {"l_hh < 2", {"1/10", "1/11", "1/10"}},
        {"l_hh <= 2 and l_ztbh > 1", {"1/10"}},
        {"2 > l_hh and l_zbbh = 11", {"1/11"}},
        {"vc_code = '1002'", {"1/10"}},
        {"vc_code = 1002", {"1/10"}},
        {"VC_CODE LIKE '11*'", {"2/10", "1/11"}},
        {"vc_code like '%02'", {"1/10", "2/10", "1/10"}},
        {"vc_code like '%10%'", {"1/10", "2/10", "1/11"}},
        {"vc_code not like '11*'", {"1/10", "1/10"}},
        {"vc_name = 'BANK'", {"1/11"}}, // text compares without regard to case
        {"vc_name = 'O''Brien'", {"2/10"}},
        {"vc_name = ''", {"1/10"}},
        {"vc_name is null", {"3/10"}},
        {"vc_name is not null and vc_code is not null", {"1/10", "2/10", "1/11", "1/10"}},
        {"vc_name = null", {"3/10"}},
        {"vc_name <> null", {"1/10", "2/10", "1/11", "1/10"}},
        {"n_je > 12345678901234567", {"1/10"}},
        {"n_je >= 12345678901234567.6", {}},
        {"n_je < 0 or n_je = 7.250", {"2/10", "3/10"}},
        {"d_rq >= '2024-02-01'", {"2/10", "3/10"}},
        {"d_rq < #2024-01-01#", {"1/10"}},
        {"f_sl > 1", {"1/10", "1/10"}},
        {"f_sl = -2", {"1/11"}},
        {"not (l_hh = 1)", {"2/10", "3/10"}},
        {"not (vc_code = '1002')", {"2/10", "1/11", "1/10"}}, // a null satisfies neither = nor its negation
        {"vc_code = '1002' or not vc_name like 'b*'", {"1/10", "2/10", "1/10"}},
        {"[VC_NAME] like '银行*'", {"1/10"}},
        {"l_hh = 1 or l_hh = 2 and l_zbbh = 11", {"1/10", "1/11", "1/10"}}, // AND binds closer
    };
    // One dataset serves the cases in turn, so each setFilter must replace the former condition
    // instead of narrowing it further.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        ASSERT_TRUE(ds.setFilter(QString::fromUtf8(c.filter))) << ds.lastError().toStdString();
        EXPECT_TRUE(ds.filtered());
        QStringList got;
        // Records count from 1 but fields from 0, so 2 is L_HH and 1 is L_ZBBH; the second stored
        // row gives 2/10.
        for (int r = 1; r <= ds.recordCount(); ++r)
            got << ds.text(r, 2) + "/" + ds.text(r, 1);
        EXPECT_EQ(got, c.hh);
    }
    ASSERT_TRUE(ds.setFilter(""));
    EXPECT_FALSE(ds.filtered());
    EXPECT_EQ(ds.recordCount(), 5);
}

TEST(DataSetFilter, BadTextIsRefusedAndTheOldFilterStays)
{
    Recordset rs = links();
    DataSet ds;
    ds.setRecordset(rs);
    ASSERT_TRUE(ds.setFilter("l_hh = 1"));
    // Some of these lie close to accepted forms: = null is allowed but > null is not, and vc_code
    // = 1002 takes a bare number while like does not. The value must also suit the field, so 'abc'
    // for an Integer and a month 13 are refused.
    for (const char *bad :
         {"l_hh =", "l_hh = 1 and", "nosuch = 1", "(l_hh = 1", "l_hh = 1)", "l_hh == 1", "l_hh = 'abc'",
          "d_rq = '2024-13-01'", "vc_code = 'open", "l_hh = l_zbbh", "vc_code like 11", "l_hh is 1",
          "l_hh > null", "and", "l_hh = 1 ; drop", "[vc_code = 1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ds.setFilter(QString::fromUtf8(bad)));
        EXPECT_FALSE(ds.lastError().isEmpty());
        EXPECT_EQ(ds.filter(), "l_hh = 1");
        // The first, third and fourth stored rows have L_HH 1, so the old condition is still being
        // applied.
        EXPECT_EQ(ds.recordCount(), 3);
    }
}

TEST(DataSetFilter, FilteredSwitchAndEditsUnderAFilter)
{
    Recordset rs = links();
    DataSet ds;
    ds.setRecordset(rs);
    ASSERT_TRUE(ds.setFilter("l_zbbh = 10"));
    // Switching off keeps the condition, so switching on again needs no new setFilter.
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 5);
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 4);
    // A posted row that no longer passes leaves the view; the cursor stays at its place.
    ds.setRecNo(2);
    ds.setFieldValue("L_ZBBH", 99);
    ds.post();
    EXPECT_EQ(ds.recordCount(), 3);
    // The edited row was record 2; once it is out, the fourth stored row moves up under the
    // cursor.
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(column(ds, "L_HH"), QStringList({"1", "1", "3"}));
}

TEST(DataSetFilter, ScalesLinearlyOnALargeTable)
{
    Recordset rs({fieldOf("L_ID", DataType::Integer), fieldOf("VC_CODE", DataType::VarWChar)});
    // L_ID rises from 0 while VC_CODE falls from 100000 to 1. So l_id >= 50000 leaves the codes
    // 50000 to 1, of which one in ten ends in 7: 5000 rows.
    for (int i = 0; i < 100000; ++i) {
        int r = rs.appendRow();
        rs.setValue(r, 0, i);
        rs.setText(r, 1, QString::number(100000 - i));
    }
    DataSet ds;
    ds.setRecordset(rs);
    ASSERT_TRUE(ds.setFilter("l_id >= 50000 and vc_code like '*7'"));
    EXPECT_EQ(ds.recordCount(), 5000);
    ASSERT_TRUE(ds.setSort("VC_CODE DESC"));
    // VC_CODE sorts as text, not as a number: 9997 comes before 49997 in falling order because its
    // first character is greater.
    EXPECT_EQ(ds.fieldText("VC_CODE"), "9997");
    // Deleting every other row in one call.
    QList<int> recNos;
    for (int r = 1; r <= ds.recordCount(); r += 2)
        recNos << r;
    // The records to delete are 1, 3 and so on up to 4999, so record 5000 survives and the cursor
    // must follow it to 2500.
    ds.setRecNo(ds.recordCount());
    // The numbers all refer to the view before the call. Deleting them singly in this order would
    // shift the later ones.
    ds.deleteRecords(recNos);
    EXPECT_EQ(ds.recordCount(), 2500);
    EXPECT_EQ(rs.rowCount(), 97500);
    EXPECT_EQ(ds.recNo(), 2500);
}

TEST(DataSetFilter, AnyTextIsEitherAFilterOrRefused)
{
    Recordset rs = links();
    DataSet ds;
    ds.setRecordset(rs);
    const QStringList parts = {
        "l_hh", "vc_code",   "=", "<>",     "<", ">=",           "like", "not", "and",  "or", "is",
        "null", "(",         ")", "'a''b'", "'", "#2024-01-01#", "#",    "1",   "-2.5", "1e", "[",
        "]",    "[vc_name]", "*", "%",      ",", "中",           " "};
    // A fixed seed repeats the same numbers in each run; unsigned arithmetic makes the overflow in
    // next wrap in a defined way.
    uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < 5000; ++i) {
        QString text;
        // One to eight parts, each with or without a blank after it, so neighbouring parts can
        // also run together into one word.
        const int n = 1 + int(next() % 8);
        for (int k = 0; k < n; ++k)
            text += parts[int(next() % uint32_t(parts.size()))] + (next() % 2 ? " " : "");
        if (ds.setFilter(text)) {
            EXPECT_LE(ds.recordCount(), rs.rowCount());
        } else {
            EXPECT_FALSE(ds.lastError().isEmpty()) << text.toStdString();
        }
    }
}

// Deeply nested or very long conditions are refused with a reason instead of exhausting the stack.
TEST(DataSetFilter, OverlyDeepTextIsRefusedNotACrash)
{
    Recordset rs = links();
    DataSet ds;
    ds.setRecordset(rs);
    // Large enough for three shapes to be refused: a flat chain of or, nested parentheses and
    // stacked nots. The limit covers length as well as visible nesting.
    const int n = 200000;
    QString chain;
    for (int i = 0; i < n; ++i)
        chain += (i ? QStringLiteral(" or l_hh = ") : QStringLiteral("l_hh = ")) + QString::number(i % 3);
    const QString parens = QString(n, QLatin1Char('(')) + QStringLiteral("l_hh = 1") + QString(n, QLatin1Char(')'));
    QString nots;
    for (int i = 0; i < n; ++i)
        nots += QStringLiteral("not ");
    nots += QStringLiteral("l_hh = 1");
    for (const QString &text : {chain, parens, nots}) {
        EXPECT_FALSE(ds.setFilter(text));
        // These texts are well formed, so the reason must be their complexity and not a syntax
        // error.
        EXPECT_TRUE(ds.lastError().contains(QStringLiteral("过于复杂"))) << ds.lastError().toStdString();
    }
    // Filters of an ordinary size still work, nested or chained.
    QString some = QStringLiteral("l_hh = 9");
    // Each round wraps the former text, giving ((l_hh = 9 or l_hh = 2) or l_hh = 2) and so on. No
    // row has 9 and one has 2, hence one record.
    for (int i = 0; i < 300; ++i)
        some = QStringLiteral("(") + some + QStringLiteral(" or l_hh = 2)");
    EXPECT_TRUE(ds.setFilter(some)) << ds.lastError().toStdString();
    EXPECT_EQ(ds.recordCount(), 1);
}
