// Sort texts: plain names, directions, several fields, and names in brackets for fields whose
// names are no plain word (the unaliased expression columns of a query, such as "nvl(a, 0)").
#include "DataTestUtil.h"

using namespace qnfa;
using datatest::column;
using datatest::fieldOf;

namespace {

// A is unique and names the row in the expected orders, while B, nvl(a, 0) and my field repeat
// values so that the handling of ties shows.
Recordset rows()
{
    return datatest::table({fieldOf("A", DataType::Integer), fieldOf("B", DataType::Integer),
                            fieldOf("nvl(a, 0)", DataType::Integer), fieldOf("my field", DataType::VarWChar),
                            fieldOf("x]y", DataType::Integer), fieldOf("名称", DataType::VarWChar)},
                           {{"1", "2", "30", "c", "3", "乙"},
                            {"2", "1", "10", "a", "2", "甲"},
                            {"3", "2", "20", "b", "1", "丁"},
                            {"4", "1", "10", "b", "4", "丙"}});
}

TEST(DataSetSortText, AcceptedTexts)
{
    struct Case
    {
        const char *sort;
        // B holds 2, 1, 2, 1, so rising gives 2, 4, 1, 3 and falling gives 1, 3, 2, 4: equal
        // values keep their stored order in both directions. The field 名称 sorts by character code,
        // 丁, 丙, 乙, 甲, which gives 3, 4, 1, 2.
        QStringList order; // of A
    } cases[] = {
        {"", {"1", "2", "3", "4"}},
        {"B", {"2", "4", "1", "3"}},
        {"b desc", {"1", "3", "2", "4"}},
        {"B ASC", {"2", "4", "1", "3"}},
        {"B, A DESC", {"4", "2", "3", "1"}},
        {"  B  DESC ,A ", {"1", "3", "2", "4"}},
        {"[B]", {"2", "4", "1", "3"}},
        {"[B] DESC, [A] DESC", {"3", "1", "4", "2"}},
        {"名称", {"3", "4", "1", "2"}},
        {"[nvl(a, 0)]", {"2", "4", "3", "1"}},
        {"[nvl(a, 0)] DESC, [my field] DESC", {"1", "3", "4", "2"}},
        {"[NVL(A, 0)]\tdesc", {"1", "3", "2", "4"}},
        {"my field", {"2", "3", "4", "1"}}, // a plain name with a blank, as before
        {"my field DESC", {"1", "3", "4", "2"}},
        {"[my field],B", {"2", "4", "3", "1"}},
        {"[x]]y] DESC", {"4", "1", "2", "3"}},
        {"[x]]y]", {"3", "2", "1", "4"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sort);
        DataSet ds;
        // The Recordset passed here is a temporary, so the dataset has to keep the rows alive
        // itself.
        ds.setRecordset(rows());
        ASSERT_TRUE(ds.setSort(QString::fromUtf8(c.sort))) << ds.lastError().toStdString();
        EXPECT_EQ(column(ds, "A"), c.order);
        // Only outer blanks are dropped; inner blanks and letter case come back as they were
        // given.
        EXPECT_EQ(ds.sort(), QString::fromUtf8(c.sort).trimmed());
    }
}

TEST(DataSetSortText, RefusedTextsKeepTheSortThereWas)
{
    const char *refused[] = {
        "nvl(a, 0)",         // unquoted, the comma ends the name
        "[nvl(a, 0)",        // no closing bracket
        "[nvl(a, 0)] LATER", // neither ASC nor DESC
        "[B]DESC",           // no blank before the direction
        "[x]y]",             // a "]" inside must be doubled
        "A,,B",
        "A,",
        ", A",
        "[]",
        "NO_SUCH DESC",
    };
    for (const char *text : refused) {
        SCOPED_TRACE(text);
        DataSet ds;
        ds.setRecordset(rows());
        ASSERT_TRUE(ds.setSort("B DESC"));
        // Record 3 rather than 1, so that a refused text which reset the cursor to the first row
        // would be noticed.
        ds.setRecNo(3);
        EXPECT_FALSE(ds.setSort(QString::fromUtf8(text)));
        EXPECT_TRUE(ds.lastError().startsWith(QStringLiteral("排序条件有误")))
            << ds.lastError().toStdString();
        EXPECT_EQ(ds.sort(), "B DESC");
        EXPECT_EQ(column(ds, "A"), QStringList({"1", "3", "2", "4"}));
        EXPECT_EQ(ds.recNo(), 3);
    }
}

TEST(DataSetSortText, QuotedNamesSortByTheirField)
{
    // Plain words, 名称 included, stay bare; other names go in brackets with each "]" doubled. So
    // [a] becomes an opening bracket, then [a]], then the closing bracket.
    const struct
    {
        const char *name;
        const char *quoted;
    } cases[] = {
        {"A", "A"},
        {"L_PZH", "L_PZH"},
        {"名称", "名称"},
        {"nvl(a, 0)", "[nvl(a, 0)]"},
        {"my field", "[my field]"},
        {"x]y", "[x]]y]"},
        {"[a]", "[[a]]]"},
        {"a-b", "[a-b]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DataSet::quoteSortField(QString::fromUtf8(c.name)), QString::fromUtf8(c.quoted)) << c.name;

    // Every field of the rows, written by quoteSortField, sorts by that field.
    DataSet ds;
    ds.setRecordset(rows());
    for (int f = 0; f < ds.fieldCount(); ++f) {
        const QString name = ds.fieldDef(f).name;
        SCOPED_TRACE(name.toStdString());
        // No field is stored in falling order, so a sort that did nothing would fail here.
        // Ascending, it would pass for A, whose values are stored rising.
        ASSERT_TRUE(ds.setSort(DataSet::quoteSortField(name) + QStringLiteral(" DESC")))
            << ds.lastError().toStdString();
        QStringList values = column(ds, name), sorted = values;
        // A stable sort leaves a correctly ordered list unchanged, ties included. Integers are
        // converted first because column yields text, in which "10" is less than "2".
        std::stable_sort(sorted.begin(), sorted.end(), [&](const QString &a, const QString &b) {
            return ds.fieldDef(f).isInteger() ? a.toInt() > b.toInt() : a > b;
        });
        EXPECT_EQ(values, sorted);
    }
}

} // namespace
