// Multi-selection (the "_Select" column and its clicks), verification columns and actions, and the
// collated title sort.
#include "ListFrameFixture.h"

#include <qnlib/Qnobjutils.h>

#include <QImage>
#include <QTest>

using fixture::key3;
using fixture::ListFrameTest;

namespace {
// Drives a shown list frame with mouse clicks, title signals and setters, then checks the keys it
// holds, its columns and its row order. SetUp loads the rows and waits for the window to be
// exposed, because clicks and pixel checks need cells that are laid out. Tests name a row by its
// number in L_BH: recNoOf turns that into the present record number, so the same click works after
// a sort, and selected turns the held keys back into numbers. Selection() is null while
// multi-selection is off, so selected may be called only after it is switched on.
class ListFrameSelectTest : public ListFrameTest
{
protected:
    void SetUp() override
    {
        ListFrameTest::SetUp();
        load();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // The numbers (L_BH) of the selected keys, in selection order.
    QList<int> selected() const
    {
        QList<int> out;
        // A key is a list whose second part is the number. A key without that part gives 0 here
        // instead of failing.
        for (const QVariant &k : frame->Selection()->items())
            out << k.toList().value(1).toInt();
        return out;
    }
    // Scans records 1 to recordCount in their present order. The result 0 means that no row has
    // the number, which click rejects before asking for a cell.
    int recNoOf(int number) const
    {
        for (int r = 1; r <= ds()->recordCount(); ++r)
            if (ds()->value(r, ds()->fieldIndex(QStringLiteral("L_BH"))).toInt() == number) return r;
        return 0;
    }
    // A real click on a cell of the grid (frozen columns lie in the frozen view).
    void click(int number, const QString &field, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // A failed ASSERT leaves just this helper, so the failure is recorded but the calling test
        // carries on with its next line.
        const int recNo = recNoOf(number);
        ASSERT_GT(recNo, 0);
        const QRect r = grid->cellRect(grid->findColumn(field)->index(), recNo);
        ASSERT_TRUE(r.isValid()) << field.toStdString();
        // The event has to go to the child widget that covers the cell, with the point mapped from
        // the grid's coordinates into that widget's own.
        QWidget *target = grid->childAt(r.center());
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, button, mods, target->mapFrom(grid, r.center()));
    }
    // Emits the signal directly, so no header geometry is involved.
    void clickTitle(const QString &field) { emit grid->titleClick(grid->findColumn(field)); }
};

TEST_F(ListFrameSelectTest, SwitchingOnAddsTheColumnAndSelectsTheCurrentRow)
{
    // The cursor is placed first, since switching multi-selection on selects the row that is
    // current at that moment.
    ds()->setRecNo(3);
    frame->SetMultiSelect(true);
    DBGridColumnEh *c = grid->findColumn(QStringLiteral("_Select"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->index(), 0);
    EXPECT_EQ(c->title(), QStringLiteral("选择"));
    EXPECT_EQ(c->width(), 30);
    EXPECT_TRUE(c->checkBox());
    EXPECT_EQ(grid->frozenCols(), 1);
    EXPECT_EQ(selected(), QList<int>({3}));
    // Model rows count from 0 and records from 1, so record 3 is row 2.
    EXPECT_EQ(grid->model()->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked))
        << "the check box's state is what the model reports";
    EXPECT_EQ(grid->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // Rows 3 and 5 are now both selected and 5 is current. Had the old selection survived the
    // switch off and on, the last check would find 3 as well.
    click(5, "VC_SM", Qt::LeftButton, Qt::ControlModifier);
    frame->SetMultiSelect(false);
    EXPECT_EQ(grid->findColumn(QStringLiteral("_Select")), nullptr);
    EXPECT_EQ(grid->frozenCols(), 0);
    EXPECT_EQ(frame->Selection(), nullptr);
    frame->SetMultiSelect(true);
    EXPECT_EQ(selected(), QList<int>({5})) << "on again: only the then current row";
}

TEST_F(ListFrameSelectTest, TheCheckColumnFollowsTheSerialColumn)
{
    frame->SetbShowSerialNO(true);
    frame->SetMultiSelect(true);
    EXPECT_EQ(grid->findColumn(QStringLiteral("_Select"))->index(), 1);
    EXPECT_EQ(grid->frozenCols(), 2);
}

TEST_F(ListFrameSelectTest, ClicksOnASortedList)
{
    frame->SetSortEnabled(true);
    SortGridByColumn(grid, QStringLiteral("L_BH"));
    SortGridByColumn(grid, QStringLiteral("L_BH")); // descending: 6, 5, 4, 3, 2, 1
    ASSERT_EQ(recNoOf(6), 1);
    frame->SetMultiSelect(true);
    // Switching on has selected the current row, so the clicks below start from an empty
    // selection.
    frame->Selection()->Clear();

    click(5, "VC_SM"); // plain click: only that row, and it becomes the anchor
    EXPECT_EQ(selected(), QList<int>({5}));
    EXPECT_EQ(frame->AnchorRecNo(), recNoOf(5));
    // In this order number 5 is record 2 and number 2 is record 5, so the range covers records 2
    // to 5, both ends included.
    click(2, "VC_SM", Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(selected(), QList<int>({5, 4, 3, 2})) << "the rows between, as the list shows them";
    EXPECT_EQ(frame->AnchorRecNo(), recNoOf(5)) << "the anchor stays";

    click(3, "VC_SM", Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(selected(), QList<int>({5, 4, 2})) << "Ctrl+click deselects a selected row";
    EXPECT_EQ(frame->AnchorRecNo(), recNoOf(3)) << "and makes it the anchor";

    // A newly selected key goes to the end, although 6 is the first row: the list keeps the order
    // of selecting, not the order of the rows.
    click(6, "_Select");
    EXPECT_EQ(selected(), QList<int>({5, 4, 2, 6})) << "the check column toggles";
    EXPECT_EQ(frame->AnchorRecNo(), recNoOf(3)) << "without moving the anchor";

    click(1, "VC_SM", Qt::RightButton);
    EXPECT_EQ(selected(), QList<int>({5, 4, 2, 6})) << "a right click leaves the selection";
    EXPECT_EQ(frame->AnchorRecNo(), -1) << "and clears the anchor";
    click(1, "_Select", Qt::RightButton);
    EXPECT_EQ(selected(), QList<int>({5, 4, 2, 6, 1})) << "a right click in the check column toggles";

    frame->SetMultiSelectEx(true);
    // Row 4 is already selected, so the toggle removes it. A plain click without this mode would
    // have left 4 as the sole selected row.
    click(4, "VC_SM");
    EXPECT_EQ(selected(), QList<int>({5, 2, 6, 1})) << "MultiSelectEx: a plain click toggles";
}

TEST_F(ListFrameSelectTest, TitleClickSelectsAllTheOwnerAllowsThenNone)
{
    frame->setOnCanSelect([](const QVariant &key, bool &can) { can = key.toList().value(1).toInt() != 4; });
    frame->SetMultiSelect(true);
    frame->Selection()->Clear();
    // With nothing selected a title click selects all permitted rows; with something selected it
    // clears the selection, as the second click shows.
    clickTitle(QStringLiteral("_Select"));
    EXPECT_EQ(selected(), QList<int>({1, 2, 3, 5, 6})) << "every row but the refused one";
    EXPECT_EQ(frame->AnchorRecNo(), -1);
    clickTitle(QStringLiteral("_Select"));
    EXPECT_TRUE(selected().isEmpty());
    clickTitle(QStringLiteral("VC_SM"));
    EXPECT_TRUE(selected().isEmpty()) << "another title selects nothing";

    // Left and right clicks in the check column both toggle a permitted row, so both are tried on
    // the refused one, along with Ctrl and the ordinary column below.
    for (auto [button, mods] : {std::pair{Qt::LeftButton, Qt::KeyboardModifiers()},
                                {Qt::LeftButton, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                {Qt::RightButton, Qt::KeyboardModifiers()}})
        click(4, "_Select", button, mods);
    click(4, "VC_SM", Qt::LeftButton, Qt::ControlModifier);
    click(4, "VC_SM");
    EXPECT_TRUE(selected().isEmpty()) << "a refused row is selected by no click";
}

TEST_F(ListFrameSelectTest, ARefusedRowShowsADisabledUncheckedBox)
{
    frame->setOnCanSelect([](const QVariant &key, bool &can) { can = key.toList().value(1).toInt() != 4; });
    frame->SetMultiSelect(true);
    frame->Selection()->Clear();
    frame->Selection()->Add(frame->ReadNodeID(recNoOf(4))); // put there by the owner itself
    frame->Selection()->Add(frame->ReadNodeID(recNoOf(5)));
    // The image has the grid's size, so cell rectangles can be used as pixel positions without
    // conversion.
    QImage img(grid->size(), QImage::Format_ARGB32);
    grid->render(&img);
    auto boxAt = [&](int number, QPoint offset) {
        const QRect cell =
            grid->cellRect(grid->findColumn(QStringLiteral("_Select"))->index(), recNoOf(number));
        // The box is taken to be centred in the cell, starting 6 pixels before the middle. In a
        // column 30 wide that is 15 - 6 = 9 pixels from the left edge.
        const QPoint boxTopLeft(cell.left() + cell.width() / 2 - 6, cell.top() + cell.height() / 2 - 6);
        return img.pixelColor(boxTopLeft + offset);
    };
    // The first point lies on the box's surface away from the tick, the second where the tick's
    // stroke passes.
    const QPoint face(3, 3), onTheTick(5, 8);
    EXPECT_EQ(boxAt(3, face), QColor(Qt::white)) << "a selectable row: an enabled box";
    EXPECT_EQ(boxAt(3, onTheTick), QColor(Qt::white)) << "unchecked";
    // A lightness limit is used instead of an exact colour, so the tick's precise shade does not
    // matter.
    EXPECT_LT(boxAt(5, onTheTick).lightness(), 128) << "a selected row: checked";
    EXPECT_EQ(boxAt(4, face), grid->palette().color(QPalette::Button)) << "a refused row: a disabled box";
    EXPECT_EQ(boxAt(4, onTheTick), grid->palette().color(QPalette::Button))
        << "unchecked, though its key is held";
}

TEST_F(ListFrameSelectTest, ShiftWithoutAnAnchorOnlySetsIt)
{
    frame->SetMultiSelect(true);
    click(5, "VC_SM");                     // an anchor
    // Row 5 is still selected, so this click clears instead of selecting all.
    clickTitle(QStringLiteral("_Select")); // none selected, the anchor cleared
    ASSERT_TRUE(selected().isEmpty());
    click(2, "VC_SM", Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_EQ(frame->AnchorRecNo(), recNoOf(2));
    // The previous Shift+click left its anchor on row 2, so this one has a range to select.
    click(4, "VC_SM", Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(selected(), QList<int>({2, 3, 4}));
}

TEST_F(ListFrameSelectTest, SelectedRowsArePaintedInTheSelectionColour)
{
    frame->SetMultiSelect(true);
    frame->Selection()->Clear();
    click(2, "VC_SM");
    click(5, "VC_SM", Qt::LeftButton, Qt::ControlModifier);
    // Moves the cursor to a row outside the selection, so that current and selected rows can be
    // told apart.
    ds()->setRecNo(1);
    QImage img(grid->size(), QImage::Format_ARGB32);
    grid->render(&img);
    auto at = [&](int recNo) {
        const QRect cell = grid->cellRect(grid->findColumn(QStringLiteral("VC_SM"))->index(), recNo);
        return img.pixelColor(cell.right() - 6, cell.center().y());
    };
    // Row 2 is even and row 5 odd, so equal colours cannot come from the alternating row colours.
    EXPECT_EQ(at(2), at(5));
    EXPECT_NE(at(2), at(3));
    EXPECT_NE(at(1), at(2)) << "with multi-selection the current row is not marked by itself";
}

TEST_F(ListFrameSelectTest, AReloadPrunesKeysThatAreGoneOrRefused)
{
    frame->SetMultiSelect(true);
    clickTitle(QStringLiteral("_Select")); // none
    clickTitle(QStringLiteral("_Select")); // all
    ASSERT_EQ(selected().size(), 6);
    // Changes just the source table; the frame notices at RefreshList. Of 1 to 6, number 3 is then
    // gone and 5 refused, which leaves 1, 2, 4 and 6.
    table.removeAt(indexOfNumber(3));
    frame->setOnCanSelect([](const QVariant &key, bool &can) { can = key.toList().value(1).toInt() != 5; });
    frame->RefreshList();
    EXPECT_EQ(selected(), QList<int>({1, 2, 4, 6}));
    QVariant edited;
    frame->setOnEditNode([&](const QVariant &key) {
        edited = key;
        return false;
    });
    frame->ActionList1->execute(frame->acEdit);
    EXPECT_EQ(edited, key3(1, 1, "1")) << "actions get the first selected key";
}

TEST_F(ListFrameSelectTest, VerifyModesShowTheirActions)
{
    EXPECT_EQ(frame->VerifyModes(), TBaseListFrame::vmUnVerify);
    // Verification is still off here, so the call has no effect and the default mode stays.
    frame->SetVerifyModes(TBaseListFrame::vmUndo);
    EXPECT_EQ(frame->VerifyModes(), TBaseListFrame::vmUnVerify)
        << "modes change only while verification is on";

    frame->SetVerifyEnabled(true);
    EXPECT_TRUE(frame->acVerify->isVisible());
    EXPECT_FALSE(frame->acUndo->isVisible());
    EXPECT_TRUE(frame->acUnVerify->isVisible());
    EXPECT_FALSE(frame->acVerify->isEnabled()) << "the owner enables them";
    DBGridColumnEh *state = grid->findColumn(QStringLiteral("state"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->index(), 0);
    EXPECT_EQ(state->title(), QStringLiteral("状态"));
    EXPECT_EQ(state->alignment(), Qt::AlignHCenter);
    EXPECT_EQ(state->pickList().value(5), QStringLiteral("作废"));
    EXPECT_EQ(grid->findColumn(QStringLiteral("VC_FHR"))->title(), QStringLiteral("复核人"));
    // The verification columns are split: the state column goes to the front and is frozen, while
    // VC_LLR sits second from the end and is not counted as frozen.
    EXPECT_EQ(grid->findColumn(QStringLiteral("VC_LLR"))->index(), grid->columnCount() - 2);
    EXPECT_EQ(grid->frozenCols(), 1);

    frame->SetVerifyModes(TBaseListFrame::vmUndo | TBaseListFrame::vmUnVerify);
    EXPECT_TRUE(frame->acUndo->isVisible() && frame->acUnVerify->isVisible());
    // Emptying the modes also removes the added columns and takes the frozen count back to 0.
    frame->SetVerifyModes({});
    EXPECT_FALSE(frame->VerifyEnabled()) << "no modes: verification goes off";
    EXPECT_FALSE(frame->acVerify->isVisible() || frame->acUndo->isVisible() ||
                 frame->acUnVerify->isVisible());
    EXPECT_EQ(grid->findColumn(QStringLiteral("state")), nullptr);
    EXPECT_EQ(grid->findColumn(QStringLiteral("VC_LLR")), nullptr);
    EXPECT_EQ(grid->frozenCols(), 0);
    frame->SetVerifyEnabled(true);
    EXPECT_FALSE(frame->VerifyEnabled()) << "verification needs a mode";
}

TEST_F(ListFrameSelectTest, TheStateColumnFollowsTheSerialOrTheCheckColumn)
{
    frame->SetbShowSerialNO(true);
    frame->SetVerifyEnabled(true);
    EXPECT_EQ(grid->findColumn(QStringLiteral("state"))->index(), 1);
    // Verification is switched off so that the state column is inserted again, this time with the
    // check column already in place.
    frame->SetVerifyEnabled(false);
    frame->SetMultiSelect(true); // after the serial column
    frame->SetVerifyEnabled(true);
    EXPECT_EQ(grid->findColumn(QStringLiteral("_Select"))->index(), 1);
    EXPECT_EQ(grid->findColumn(QStringLiteral("state"))->index(), 2);
    EXPECT_EQ(grid->frozenCols(), 3);
}

TEST_F(ListFrameSelectTest, ChineseTextSortsInPinyinOrderUnderAChineseLocale)
{
    // Holds the present default locale, which is shared by the whole process and must be put back
    // before other tests run.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // By code point 张 would come first and 阿 last, so the expected order can only come from
    // collation. 李娜 appears twice, as numbers 2 and 7, to show that the sort is stable.
    const QStringList names = {"张伟", "李娜", "王芳", "阿明", "白云", "陈静", "李娜"};
    table.clear();
    for (int i = 0; i < names.size(); ++i)
        table << fixture::Row{1, i + 1, QStringLiteral("0"), names.at(i)};
    frame->RefreshList();
    frame->SetSortEnabled(true);
    emit grid->titleBtnClick(grid->findColumn(QStringLiteral("VC_SM")));
    QStringList order;
    QList<int> numbers;
    for (int r = 1; r <= ds()->recordCount(); ++r) {
        order << ds()->text(r, ds()->fieldIndex(QStringLiteral("VC_SM")));
        numbers << ds()->value(r, ds()->fieldIndex(QStringLiteral("L_BH"))).toInt();
    }
    QLocale::setDefault(saved);
    EXPECT_EQ(order, QStringList({"阿明", "白云", "陈静", "李娜", "李娜", "王芳", "张伟"}));
    EXPECT_EQ(numbers.mid(3, 2), QList<int>({2, 7})) << "equal texts keep their order";
    // The previous default locale is back in force here, and the reloaded rows must still come out
    // in the order sorted before.
    frame->RefreshList();
    EXPECT_EQ(ds()->text(1, ds()->fieldIndex(QStringLiteral("VC_SM"))), QStringLiteral("阿明"))
        << "a reload keeps the collated order";
}
} // namespace
