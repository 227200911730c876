// The row key, LookField parsing and the reload-and-relocate cycle.
#include "ListFrameFixture.h"

#include "data/DataSource.h"

using fixture::key3;
using fixture::ListFrameTest;
using fixture::Row;

// Commas and bars are separators like the semicolon and are stored as semicolons, while empty
// parts vanish. Blanks are dropped around each field name, but the stored text loses just its
// outer ones: " a ; b " gives the fields a and b and the text "a ; b".
TEST(ListFrameLookField, ParsesSeparatorsAndBlanks)
{
    struct Case
    {
        QString text;
        QStringList fields;
        QString stored;
    } cases[] = {
        {QStringLiteral(" a ; b "), {"a", "b"}, QStringLiteral("a ; b")},
        {QStringLiteral("a,b"), {"a", "b"}, QStringLiteral("a;b")},
        {QStringLiteral("a|b"), {"a", "b"}, QStringLiteral("a;b")},
        {QStringLiteral(";a;b;"), {"a", "b"}, QStringLiteral("a;b")},
        {QStringLiteral("vc_code"), {"vc_code"}, QStringLiteral("vc_code")},
        {QStringLiteral(";;"), {}, QString()},
        {QStringLiteral("|,"), {}, QString()},
    };
    for (const Case &c : cases) {
        // A new frame per case is needed because a blank text keeps the earlier key fields, as the
        // next test shows.
        TBaseListFrame frame;
        frame.SetLookField(c.text);
        EXPECT_EQ(frame.KeyFields(), c.fields) << c.text.toStdString();
        EXPECT_EQ(frame.LookField(), c.stored) << c.text.toStdString();
    }
}

TEST(ListFrameLookField, BlankTextKeepsTheKeyFieldsButRowsHaveNoKey)
{
    TBaseListFrame frame;
    frame.SetLookField(QStringLiteral("a;b"));
    frame.SetLookField(QStringLiteral("   "));
    EXPECT_EQ(frame.KeyFields(), (QStringList{"a", "b"}));
    EXPECT_TRUE(frame.LookField().isEmpty());
    EXPECT_FALSE(frame.GetCurrentNodeID().isValid());
}

// Several key fields give a list with the values in field order; a single one gives the bare
// value, so handlers must know which shape to expect.
TEST_F(ListFrameTest, KeyShapeFollowsTheKeyFields)
{
    EXPECT_FALSE(frame->GetCurrentNodeID().isValid()) << "no dataset: Null";
    load();
    ds()->setRecNo(2);
    const QVariant key = frame->GetCurrentNodeID();
    ASSERT_EQ(key.typeId(), QMetaType::QVariantList);
    const QVariantList parts = key.toList();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].toInt(), 1);
    EXPECT_EQ(parts[1].toInt(), 2);
    EXPECT_EQ(parts[2].toString(), QStringLiteral("2"));

    frame->SetLookField(QStringLiteral("L_BH"));
    const QVariant single = frame->GetCurrentNodeID();
    EXPECT_NE(single.typeId(), QMetaType::QVariantList);
    // The row did not change, just the key fields: (1, 2, "2") became plain 2.
    EXPECT_EQ(single.toInt(), 2);

    table.clear();
    frame->RefreshList();
    EXPECT_FALSE(frame->GetCurrentNodeID().isValid()) << "empty dataset: Null";
}

// No LookField is set before this reload, so the first field of the dataset, L_ZTBH, becomes the
// key.
TEST_F(ListFrameTest, FirstReloadTakesTheFirstFieldAsKey)
{
    frame->RefreshList();
    EXPECT_EQ(frame->LookField(), QStringLiteral("L_ZTBH"));
    EXPECT_EQ(frame->KeyFields(), QStringList{QStringLiteral("L_ZTBH")});
    EXPECT_EQ(ds(), owned) << "the owner's dataset is bound";
}

// The edit changes the very text the list is sorted by, so the record number from before is
// useless and the row must be found again by its key.
TEST_F(ListFrameTest, EditRelocatesTheSameRowEvenWhenItMoves)
{
    frame->SetSortEnabled(true);
    load();
    ds()->setSort(QStringLiteral("VC_SM DESC"));
    ASSERT_TRUE(ds()->locate(QStringLiteral("L_BH"), 3));
    frame->setOnEditNode([this](const QVariant &key) {
        EXPECT_EQ(key, key3(1, 3, "0"));
        table[indexOfNumber(3)].text = QStringLiteral("公式9"); // sorts to the top now
        return true;
    });
    run(frame->acEdit);
    EXPECT_EQ(ds()->sort(), QStringLiteral("VC_SM DESC")) << "the sort survives the reload";
    EXPECT_EQ(currentNumber(), 3);
    EXPECT_EQ(ds()->recNo(), 1);
}

// A handler that returns false reports that nothing changed; the refresh count must stay as it was
// after loading.
TEST_F(ListFrameTest, EditReturningFalseDoesNotReload)
{
    load();
    const int before = refreshes;
    frame->setOnEditNode([](const QVariant &) { return false; });
    run(frame->acEdit);
    EXPECT_EQ(refreshes, before);
}

// The deleted row's key cannot be found again, so the reload falls back to the record number.
// Deleting 3 from 1 to 6 leaves 1, 2, 4, 5, 6, and record 3 is now number 4.
TEST_F(ListFrameTest, DeleteFallsBackToThePosition)
{
    load();
    frame->setOnDelNode([this](const QVariant &key) {
        table.removeAt(indexOfNumber(key.toList().at(1).toInt()));
        return true;
    });
    ds()->setRecNo(3);
    run(frame->acDel);
    EXPECT_EQ(ds()->recordCount(), 5);
    EXPECT_EQ(ds()->recNo(), 3) << "same position";
    EXPECT_EQ(currentNumber(), 4);

    // Number 6 stands at record 5. Once it is gone just four rows remain, so the position is cut
    // back to 4, which is number 5.
    ds()->last();
    run(frame->acDel);
    EXPECT_EQ(ds()->recNo(), 4) << "deleting the last row leaves the new last row current";
    EXPECT_EQ(currentNumber(), 5);
}

TEST_F(ListFrameTest, AddSelectsTheNewRowOrKeepsTheCurrentOne)
{
    load();
    ds()->setRecNo(2);
    frame->setOnAddNode([this](QVariant &key) {
        EXPECT_FALSE(key.isValid()) << "the key comes in Null";
        table.prepend(Row{1, 42, QStringLiteral("9"), QStringLiteral("新公式")});
        // Handing the key back through the reference is what makes the reload select the new row.
        key = key3(1, 42, QStringLiteral("9"));
        return true;
    });
    run(frame->acAdd);
    EXPECT_EQ(currentNumber(), 42);

    ds()->setRecNo(4);
    const int current = currentNumber();
    frame->setOnAddNode([this](QVariant &) {
        table.prepend(Row{1, 43, QStringLiteral("9"), QStringLiteral("又一个")});
        return true; // no key handed back
    });
    run(frame->acAdd);
    EXPECT_EQ(currentNumber(), current) << "the row that was current stays current";
    // The new row went in at the top, so the row from record 4 is now record 5.
    EXPECT_EQ(ds()->recNo(), 5);
}

TEST_F(ListFrameTest, PlainRefreshKeepsTheCurrentRowAndAnEmptyResultIsNoError)
{
    load();
    ds()->setRecNo(5);
    table.prepend(Row{1, 77, QStringLiteral("1"), QStringLiteral("插入")});
    frame->RefreshList();
    EXPECT_EQ(currentNumber(), 5);
    // One row inserted before it moves number 5 from record 5 to 6.
    EXPECT_EQ(ds()->recNo(), 6);

    table.clear();
    frame->RefreshList();
    EXPECT_TRUE(ds()->isEmpty());
    // Record numbers start at 1, so 0 means there is no current row.
    EXPECT_EQ(ds()->recNo(), 0);
}

// The reload suspends the display and sets a wait cursor before it calls the owner. Both have to
// be undone while the exception passes through, or the grid would stay frozen.
TEST_F(ListFrameTest, ReloadResumesTheDisplayAndTheCursorWhenTheOwnerThrows)
{
    load();
    frame->setOnRefresh([](qnfa::DataSet *&) { throw std::runtime_error("owner failed"); });
    EXPECT_THROW(frame->RefreshList(), std::runtime_error);
    EXPECT_FALSE(ds()->controlsDisabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ListFrameTest, GridFollowsTheDatasetAfterAReload)
{
    load();
    ds()->setRecNo(4);
    frame->RefreshList();
    EXPECT_EQ(grid->model()->rowCount(), 6);
    // Model rows count from 0 and records from 1, hence row 3 for record 4.
    EXPECT_EQ(grid->currentIndex().row(), 3);
}
