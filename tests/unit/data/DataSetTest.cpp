/*
 * Checks how a dataset shows a recordset through a view of its own: a filter picks rows, a sort
 * orders them, and a cursor walks the result. Record numbers count from 1 within the view while
 * row indexes count from 0 in the recordset, and many expectations rest on the mapping between the
 * two. Rows are shared between handles, so an edit or delete made through one dataset has to reach
 * the others without upsetting their cursors.
 */
#include "DataTestUtil.h"

using namespace qnfa;
using datatest::column;
using datatest::fieldOf;
using datatest::Null;

namespace {

// Entries of two vouchers, not in order; row 6 is a header row (no line number).
Recordset entries()
{
    return datatest::table({fieldOf("L_PZH", DataType::Integer), fieldOf("L_HH", DataType::Integer),
                            fieldOf("VC_CODE", DataType::VarWChar), fieldOf("VC_NAME", DataType::VarWChar),
                            fieldOf("N_JE", DataType::Numeric)},
                           {{"2", "5", "1002", "银行存款", "100.50"},
                            {"1", "2", "1102", "Trading", "-20"},
                            {"1", "1", "1002", "bank", "0.1"},
                            {"2", "3", "2202", Null, "7"},
                            {"1", "4", "1002", "Bank", "1000"},
                            {"2", Null, Null, Null, Null}});
}

// GoogleTest builds a new fixture for each test, so edits and deletes don't carry over. After
// SetUp, ds and rs refer to the same rows, and a test can look at rs to see what a delete through
// ds did.
class DataSetTest : public ::testing::Test
{
protected:
    void SetUp() override { ds.setRecordset(rs); }
    Recordset rs = entries();
    DataSet ds;
};

} // namespace

TEST_F(DataSetTest, OpensOnTheFirstRecord)
{
    EXPECT_TRUE(ds.isOpen());
    EXPECT_EQ(ds.state(), DataSet::Browse);
    EXPECT_EQ(ds.recordCount(), 6);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.fieldText("vc_code"), "1002");
    EXPECT_EQ(ds.fieldValue("L_HH"), QVariant(qlonglong(5)));
    EXPECT_FALSE(ds.fieldValue("NO_SUCH").isValid());
}

TEST_F(DataSetTest, NavigationSetsBofAndEof)
{
    QStringList walked;
    for (ds.first(); !ds.eof(); ds.next())
        walked << ds.fieldText("L_HH");
    // Stepping onto record 6 doesn't set eof; the next() after it does, and the cursor then stays
    // on record 6. The loop therefore collects the header row too, whose null line number reads as
    // an empty text.
    EXPECT_EQ(walked, QStringList({"5", "2", "1", "3", "4", ""}));
    EXPECT_EQ(ds.recNo(), 6);
    ds.prior();
    EXPECT_EQ(ds.recNo(), 5);
    EXPECT_FALSE(ds.eof());
    // The result is the distance really moved: from record 5 a step of -10 stops at record 1,
    // which makes -4.
    EXPECT_EQ(ds.moveBy(-10), -4);
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.moveBy(2), 2);
    EXPECT_EQ(ds.recNo(), 3);
    ds.last();
    EXPECT_TRUE(ds.eof());
    ds.setRecNo(100);
    EXPECT_EQ(ds.recNo(), 6);
    ds.close();
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_TRUE(ds.bof() && ds.eof());
    EXPECT_EQ(ds.state(), DataSet::Inactive);
}

TEST_F(DataSetTest, SortIsStableWithNullsFirstAndRecNoFollowsTheView)
{
    ASSERT_TRUE(ds.setSort("l_pzh, l_hh"));
    EXPECT_EQ(column(ds, "L_HH"), QStringList({"1", "2", "4", "<null>", "3", "5"}));
    // Row 0 was current before the sort and is record 6 in the new order, yet recNo is 1: a new
    // sort doesn't keep the cursor on its row.
    EXPECT_EQ(ds.recNo(), 1);
    ds.setRecNo(4);
    EXPECT_EQ(ds.currentRow(), 5);
    EXPECT_EQ(ds.rowAt(4), 5);
    EXPECT_EQ(ds.recNoOfRow(5), 4);

    // Equal codes keep their recordset order; descending puts nulls last.
    ASSERT_TRUE(ds.setSort("VC_CODE"));
    EXPECT_EQ(column(ds, "L_HH"), QStringList({"<null>", "5", "1", "4", "2", "3"}));
    ASSERT_TRUE(ds.setSort("VC_CODE DESC"));
    EXPECT_EQ(column(ds, "L_HH"), QStringList({"3", "2", "5", "1", "4", "<null>"}));
    // Decimals by value, text case-sensitive (upper case before lower case).
    ASSERT_TRUE(ds.setSort("N_JE ASC"));
    EXPECT_EQ(column(ds, "N_JE"), QStringList({"<null>", "-20", "0.1", "7", "100.50", "1000"}));
    ASSERT_TRUE(ds.setSort("VC_NAME"));
    EXPECT_EQ(column(ds, "VC_NAME"),
              QStringList({"<null>", "<null>", "Bank", "Trading", "bank", "银行存款"}));

    EXPECT_FALSE(ds.setSort("NO_SUCH DESC"));
    EXPECT_FALSE(ds.lastError().isEmpty());
    EXPECT_EQ(ds.sort(), "VC_NAME");
    ASSERT_TRUE(ds.setSort(""));
    EXPECT_EQ(column(ds, "L_HH"), QStringList({"5", "2", "1", "3", "4", "<null>"}));
}

TEST_F(DataSetTest, RecNoOverFilteredAndSortedView)
{
    ASSERT_TRUE(ds.setFilter("l_pzh = 1"));
    ASSERT_TRUE(ds.setSort("L_HH DESC"));
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(column(ds, "L_HH"), QStringList({"4", "2", "1"}));
    ds.setRecNo(2);
    EXPECT_EQ(ds.fieldText("VC_NAME"), "Trading");
    EXPECT_EQ(ds.text(3, 1), "1");
    EXPECT_EQ(ds.rowAt(4), -1);
    EXPECT_EQ(ds.viewRows(), std::vector<int>({4, 1, 2}));
}

TEST_F(DataSetTest, LocateSeveralFieldsCaseAndPartialOptions)
{
    EXPECT_TRUE(ds.locate("L_PZH;L_HH", QVariantList{1, 4}));
    EXPECT_EQ(ds.fieldText("VC_NAME"), "Bank");
    // Rows 2 (bank) and 4 (Bank) both match. The cursor stands on row 4, but row 2 is found: the
    // search starts at the top of the view, not at the cursor.
    EXPECT_TRUE(ds.locate("l_pzh,vc_name", QVariantList{QStringLiteral("1"), QStringLiteral("BANK")},
                          DataSet::CaseInsensitive));
    EXPECT_EQ(ds.fieldText("L_HH"), "1");
    EXPECT_FALSE(ds.locate("VC_NAME", QStringLiteral("BANK"))); // case matters by default
    EXPECT_EQ(ds.fieldText("L_HH"), "1");                       // not found: the cursor stays

    EXPECT_EQ(ds.findRecNo("VC_CODE", QStringLiteral("11"), DataSet::PartialKey), 2);
    EXPECT_EQ(ds.findRecNo("VC_NAME", QStringLiteral("tra"), DataSet::PartialKey | DataSet::CaseInsensitive),
              2);
    EXPECT_EQ(ds.findRecNo("VC_NAME", QStringLiteral("tra"), DataSet::PartialKey), 0);
    EXPECT_EQ(ds.findRecNo("VC_CODE", QStringLiteral("1102"), DataSet::PartialKey), 2);

    // Numbers by value whatever the key's type.
    EXPECT_EQ(ds.findRecNo("L_HH", qlonglong(3)), 4);
    EXPECT_EQ(ds.findRecNo("L_HH", 3.0), 4);
    EXPECT_EQ(ds.findRecNo("L_HH", QStringLiteral("3")), 4);
    EXPECT_EQ(ds.findRecNo("N_JE", 100.5), 1);
    EXPECT_EQ(ds.findRecNo("N_JE", QStringLiteral("100.5000")), 1);
    EXPECT_EQ(ds.findRecNo("N_JE", 0.1), 3);
    EXPECT_EQ(ds.findRecNo("L_HH", 2.5), 0);
    EXPECT_EQ(ds.findRecNo("L_HH", QStringLiteral("abc")), 0);
    EXPECT_EQ(ds.findRecNo("VC_CODE", 2202), 4);    // a number against text: its digits
    EXPECT_EQ(ds.findRecNo("L_HH", QVariant()), 6); // null finds null
    EXPECT_EQ(ds.findRecNo("L_HH;L_PZH", QVariantList{1}), 0);
    EXPECT_EQ(ds.findRecNo("NO_SUCH", 1), 0);

    // Over the view: a locate sees only filtered rows, in sorted order.
    ds.setFilter("VC_CODE = '1002'");
    ds.setSort("L_HH DESC");
    EXPECT_EQ(ds.findRecNo("VC_CODE", QStringLiteral("1002")), 1);
    EXPECT_EQ(ds.findRecNo("L_HH", 1), 3);
    EXPECT_EQ(ds.findRecNo("L_HH", 2), 0);
}

TEST_F(DataSetTest, BookmarksSurviveSortFilterAndEarlierDeletes)
{
    ds.setRecNo(5); // L_HH 4
    const DataSet::Bookmark bm = ds.bookmark();
    ds.setSort("L_HH");
    EXPECT_TRUE(ds.gotoBookmark(bm));
    EXPECT_EQ(ds.fieldText("L_HH"), "4");
    ds.setSort("");
    ds.first();
    ds.deleteRecord(); // a row before the bookmarked one
    // The delete moved the bookmarked row from index 4 to index 3, so a bookmark can't be a plain
    // row index.
    EXPECT_TRUE(ds.bookmarkValid(bm));
    EXPECT_TRUE(ds.gotoBookmark(bm));
    EXPECT_EQ(ds.fieldText("L_HH"), "4");
    ds.setFilter("L_PZH = 2");
    // The row still exists but the filter hides it, which makes the bookmark invalid for now; once
    // the filter is cleared it works again.
    EXPECT_FALSE(ds.bookmarkValid(bm));
    EXPECT_FALSE(ds.gotoBookmark(bm));
    ds.setFilter("");
    ds.gotoBookmark(bm);
    ds.deleteRecord();
    EXPECT_FALSE(ds.bookmarkValid(bm));
    EXPECT_FALSE(ds.gotoBookmark(-1));
}

TEST_F(DataSetTest, CloneSharesRowsWithItsOwnCursorFilterAndSort)
{
    ds.setFilter("L_PZH = 1");
    ds.setSort("L_HH");
    ds.setRecNo(2);
    std::unique_ptr<DataSet> c(ds.clone());
    EXPECT_TRUE(c->recordset().sharesWith(rs));
    EXPECT_EQ(c->filter(), "L_PZH = 1");
    EXPECT_EQ(c->sort(), "L_HH");
    EXPECT_EQ(column(*c, "L_HH"), column(ds, "L_HH"));
    c->setRecNo(3);
    c->setSort("L_HH DESC");
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.fieldText("L_HH"), "2");
    // An edit through the clone is seen through the dataset it was cloned from (same rows).
    c->first();
    ASSERT_TRUE(c->setFieldValue("VC_NAME", QStringLiteral("改名")));
    c->post();
    EXPECT_EQ(ds.text(3, ds.fieldIndex("VC_NAME")), QStringLiteral("改名"));
}

TEST_F(DataSetTest, RowsRemovedThroughOneViewLeaveTheOthersRight)
{
    DataSet sorted;
    sorted.setRecordset(rs);
    sorted.setSort("L_HH DESC");
    DataSet filtered;
    filtered.setRecordset(rs);
    filtered.setFilter("L_PZH = 2");
    // The last row of this view is the header, row 5. The two deletes below move it to index 3 and
    // from record 3 to record 2, and the cursor has to move along.
    filtered.last();
    const QString lastName = filtered.fieldText("VC_CODE");
    int changes = 0;
    QObject::connect(&sorted, &DataSet::dataSetChanged, [&] { ++changes; });

    ds.setRecNo(3); // L_HH 1
    ds.deleteRecord();
    ds.first();
    ds.deleteRecord(); // L_HH 5, of voucher 2
    EXPECT_EQ(rs.rowCount(), 4);
    EXPECT_EQ(column(sorted, "L_HH"), QStringList({"4", "3", "2", "<null>"}));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(column(filtered, "L_HH"), QStringList({"3", "<null>"}));
    EXPECT_EQ(filtered.fieldText("VC_CODE"), lastName); // still on the same row
    for (int r = 1; r <= sorted.recordCount(); ++r)
        EXPECT_LT(sorted.rowAt(r), rs.rowCount());

    // Removal straight on the recordset is seen too.
    rs.removeRows({0, 1, 2, 3});
    EXPECT_EQ(sorted.recordCount(), 0);
    EXPECT_EQ(sorted.recNo(), 0);
    EXPECT_TRUE(filtered.isEmpty());
}

TEST_F(DataSetTest, SetRecordsetKeepsTheFilterAndAUsableSort)
{
    ds.setFilter("L_PZH = 2");
    ds.setSort("L_HH");
    Recordset other = entries();
    other.removeRow(0);
    ds.setRecordset(other);
    EXPECT_EQ(column(ds, "L_HH"), QStringList({"<null>", "3"}));
    Recordset noHh({fieldOf("L_PZH", DataType::Integer)});
    noHh.setValue(noHh.appendRow(), 0, 2);
    ds.setRecordset(noHh);
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.sort(), ""); // its field is gone
}

TEST(DataSetCollation, ChineseSortsByPinyinWithNullsFirstAndTiesInRowOrder)
{
    Recordset rs = datatest::table(
        {fieldOf("L_NO", DataType::Integer), fieldOf("VC_NAME", DataType::VarWChar)}, {{"1", "张伟"},
                                                                                       {"2", "李娜"},
                                                                                       {"3", Null},
                                                                                       {"4", "王芳"},
                                                                                       {"5", "阿明"},
                                                                                       {"6", "李娜"},
                                                                                       {"7", "Bob"},
                                                                                       {"8", "10号"}});
    DataSet ds;
    ds.setRecordset(rs);
    ds.setSortLocale(QLocale(QLocale::Chinese, QLocale::China));
    ASSERT_TRUE(ds.setSort("VC_NAME"));
    // The Chinese collation puts digits first and Han characters (by pinyin) before Latin letters.
    EXPECT_EQ(column(ds, "VC_NAME"),
              QStringList({"<null>", "10号", "阿明", "李娜", "李娜", "王芳", "张伟", "Bob"}));
    EXPECT_EQ(column(ds, "L_NO").mid(3, 2), QStringList({"2", "6"})) << "equal texts keep their order";
    ASSERT_TRUE(ds.setSort("VC_NAME DESC"));
    // Bob comes first when descending, so positions 1 and 2 hold the last two Han names by pinyin,
    // zhang before wang.
    EXPECT_EQ(column(ds, "VC_NAME").mid(1, 2), QStringList({"张伟", "王芳"}));
    EXPECT_EQ(column(ds, "VC_NAME").last(), "<null>");

    std::unique_ptr<DataSet> copy(ds.clone());
    EXPECT_TRUE(copy->hasSortLocale());
    ds.clearSortLocale();
    ASSERT_TRUE(ds.setSort("VC_NAME"));
    // mid(3) skips the null, 10号 and Bob. The first characters of the rest are U+5F20, U+674E,
    // U+738B and U+963F, hence this order.
    EXPECT_EQ(column(ds, "VC_NAME").mid(3), QStringList({"张伟", "李娜", "李娜", "王芳", "阿明"}))
        << "without a locale: by code unit";
}
