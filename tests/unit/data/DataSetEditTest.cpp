/*
 * Checks how a DataSet edits the rows of a Recordset: deleting, appending, posting and cancelling,
 * and the signals these emit. The tests bind rows with setRecordset, then drive the dataset
 * between Browse, Edit and Insert. A bound dataset works on the same rows as the Recordset it was
 * given, so results are read from either side. Record numbers count from 1 and are 0 on an empty
 * set, while Recordset rows and field indexes count from 0.
 */
#include "DataTestUtil.h"

using namespace qnfa;
using datatest::column;
using datatest::fieldOf;
using datatest::Null;

namespace {

// Ids and codes rise together in stored order, so record n of an unsorted view holds id n and is
// Recordset row n - 1.
Recordset codes()
{
    return datatest::table({fieldOf("L_ID", DataType::Integer), fieldOf("VC_CODE", DataType::VarWChar)},
                           {{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}});
}

// Counts the dataset's signals.
struct Signals
{
    // The lambdas capture this object's address, so it must not be copied or moved once connected.
    // Signals emitted before this point are not counted.
    explicit Signals(DataSet &ds)
    {
        QObject::connect(&ds, &DataSet::afterScroll, [this] { ++scroll; });
        QObject::connect(&ds, &DataSet::dataSetChanged, [this] { ++changed; });
        QObject::connect(&ds, &DataSet::recordChanged, [this](int f) { fields << f; });
        QObject::connect(&ds, &DataSet::stateChanged, [this] { ++state; });
    }
    int scroll = 0, changed = 0, state = 0;
    QList<int> fields;
};

} // namespace

TEST(DataSetEdit, DeleteKeepsThePositionOrTakesTheNewLastRow)
{
    Recordset rs = codes();
    DataSet ds;
    ds.setRecordset(rs);
    ds.setRecNo(2);
    ds.deleteRecord();
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.fieldText("VC_CODE"), "c");
    // The view is now a, c, d. Deleting record 3 leaves no row at that place, so the cursor steps
    // back to c at record 2.
    ds.last();
    ds.deleteRecord();
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.fieldText("VC_CODE"), "c");
    ds.deleteRecord();
    ds.deleteRecord();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_TRUE(ds.eof() && ds.bof());
    ds.deleteRecord(); // nothing left: nothing happens
    EXPECT_EQ(rs.rowCount(), 0);
}

TEST(DataSetEdit, DeletingFromTheLastToTheFirstUnderSort)
{
    Recordset rs = codes();
    DataSet ds;
    ds.setRecordset(rs);
    ds.setSort("VC_CODE DESC");
    // The find dialog's walk: from the last row up, delete what fails.
    for (ds.last(); !ds.bof(); ds.prior())
        if (ds.fieldValue("L_ID").toInt() % 2 == 1) ds.deleteRecord();
    // The view ran d, c, b, a with ids 4, 3, 2, 1; the odd ids are gone and the rest keep their
    // sorted order.
    EXPECT_EQ(column(ds, "VC_CODE"), QStringList({"d", "b"}));
    EXPECT_EQ(rs.rowCount(), 2);
}

TEST(DataSetEdit, AppendPostTakesTheSortedPlace)
{
    Recordset rs = codes();
    DataSet ds;
    ds.setRecordset(rs);
    ds.setSort("VC_CODE");
    // Attached after the bind and the sort, so that the counts below belong to the append alone.
    Signals s(ds);
    ds.append();
    EXPECT_EQ(ds.state(), DataSet::Insert);
    EXPECT_EQ(ds.recNo(), 5); // at the end until posted
    EXPECT_TRUE(ds.fieldIsNull("VC_CODE"));
    ASSERT_TRUE(ds.setFieldValue("VC_CODE", QStringLiteral("bb")));
    ASSERT_TRUE(ds.setFieldValue("L_ID", QStringLiteral("5")));
    // Text that is no number is refused for an Integer field. The 5 set before stays, and no
    // recordChanged is emitted, as s.fields shows.
    EXPECT_FALSE(ds.setFieldValue("L_ID", QStringLiteral("five")));
    ds.post();
    EXPECT_EQ(ds.state(), DataSet::Browse);
    EXPECT_EQ(column(ds, "VC_CODE"), QStringList({"a", "b", "bb", "c", "d"}));
    // "bb" sorts between "b" and "c", so post moves the row from record 5 to 3 and the cursor goes
    // with it.
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.fieldText("L_ID"), "5");
    EXPECT_EQ(rs.rowCount(), 5);
    EXPECT_EQ(s.fields, QList<int>({1, 0}));
    EXPECT_EQ(s.state, 2);
}

TEST(DataSetEdit, CancelDropsAnEditOrTheAppendedRow)
{
    Recordset rs = codes();
    DataSet ds;
    ds.setRecordset(rs);
    ds.setRecNo(3);
    ds.edit();
    ds.setFieldValue("VC_CODE", QStringLiteral("changed"));
    ds.setFieldValue("L_ID", QVariant());
    EXPECT_EQ(rs.text(2, 1), "changed"); // visible at once to everyone on these rows
    // Both fields changed since edit have to come back, including the id that was set to null.
    ds.cancel();
    EXPECT_EQ(ds.state(), DataSet::Browse);
    EXPECT_EQ(rs.text(2, 1), "c");
    EXPECT_EQ(rs.text(2, 0), "3");

    ds.append();
    ds.setFieldValue("VC_CODE", QStringLiteral("new"));
    ds.cancel();
    EXPECT_EQ(rs.rowCount(), 4);
    EXPECT_EQ(ds.recordCount(), 4);
    // The cursor stood on record 3 before the append; after the cancel it is on the last remaining
    // row.
    EXPECT_EQ(ds.recNo(), 4);

    // Moving to another record posts the pending edit.
    ds.first();
    // No call of edit is needed, because a write in Browse opens the edit itself.
    ds.setFieldValue("VC_CODE", QStringLiteral("kept"));
    EXPECT_EQ(ds.state(), DataSet::Edit);
    ds.next();
    EXPECT_EQ(ds.state(), DataSet::Browse);
    // The move has already posted, so nothing is left to undo and the stored text stays.
    ds.cancel();
    EXPECT_EQ(rs.text(0, 1), "kept");
}

TEST(DataSetEdit, EditOnAnEmptyDataSetAppends)
{
    Recordset rs({fieldOf("A", DataType::Integer)});
    DataSet ds;
    ds.setRecordset(rs);
    EXPECT_TRUE(ds.isEmpty());
    // There is no current row to change, so the write starts an Insert instead of an Edit.
    ASSERT_TRUE(ds.setFieldValue("A", 1));
    EXPECT_EQ(ds.state(), DataSet::Insert);
    ds.post();
    EXPECT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(ds.recNo(), 1);
}

TEST(DataSetEdit, AppendThroughOneViewAppearsInAnother)
{
    Recordset rs = codes();
    DataSet a, b;
    a.setRecordset(rs);
    b.setRecordset(rs);
    b.setSort("VC_CODE DESC");
    b.setRecNo(2); // "c"
    a.append();
    a.setFieldValue("VC_CODE", QStringLiteral("e"));
    a.post();
    EXPECT_EQ(b.recordCount(), 5);
    EXPECT_EQ(b.fieldText("VC_CODE"), "c"); // the other cursor stays on its row
}

TEST(DataSetEdit, ControlsDisabledNestHoldSignalsAndEmitOnceAtTheEnd)
{
    Recordset rs = codes();
    DataSet ds;
    ds.setRecordset(rs);
    Signals s(ds);
    ds.disableControls();
    ds.disableControls();
    EXPECT_TRUE(ds.controlsDisabled());
    for (ds.first(); !ds.eof(); ds.next())
        ds.setFieldValue("L_ID", ds.fieldValue("L_ID").toInt() * 10);
    ds.first();
    // This only undoes the inner disableControls; the held signals wait for the outermost call.
    ds.enableControls();
    EXPECT_EQ(s.changed + s.scroll + s.state + s.fields.size(), 0);
    ds.enableControls();
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(s.changed, 1);
    EXPECT_EQ(s.scroll, 0); // back on the row it started from
    EXPECT_EQ(column(ds, "L_ID"), QStringList({"10", "20", "30", "40"}));

    // Nothing happened: nothing is emitted.
    ds.disableControls();
    ds.enableControls();
    EXPECT_EQ(s.changed, 1);
    ds.enableControls(); // unbalanced: ignored
    EXPECT_FALSE(ds.controlsDisabled());
}

TEST(DataSetEdit, SignalsOfNavigationAndEditing)
{
    Recordset rs = codes();
    DataSet ds;
    // Connected before the bind, so that the signals of setRecordset itself are counted too.
    Signals s(ds);
    ds.setRecordset(rs);
    EXPECT_EQ(s.changed, 1);
    EXPECT_EQ(s.state, 1);
    // How often the bind scrolls is left open, so the later checks are relative to this number.
    const int scrolls = s.scroll;
    ds.next();
    ds.next();
    EXPECT_EQ(s.scroll, scrolls + 2);
    ds.setRecNo(3); // already there
    EXPECT_EQ(s.scroll, scrolls + 2);
    EXPECT_TRUE(ds.locate("VC_CODE", QStringLiteral("a")));
    EXPECT_EQ(s.scroll, scrolls + 3);
    ds.setFieldValue(1, QStringLiteral("z"));
    EXPECT_EQ(s.fields, QList<int>({1}));
    EXPECT_EQ(s.state, 2); // into Edit
    ds.post();
    EXPECT_EQ(s.state, 3);
    ds.setSort("VC_CODE");
    // The bind gave one; the lower bound leaves open whether post emits dataSetChanged as well.
    EXPECT_GE(s.changed, 2);
}
