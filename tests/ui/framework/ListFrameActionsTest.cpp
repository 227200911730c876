// The ten actions, their menu, enabling rules, the double click, the copy key and the shortcut
// precedence of the frame brought to the front.
#include "ListFrameFixture.h"

#include "support/MsgBoxRecorder.h"
#include "widgets/IconList.h"
#include "widgets/PopupMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

using fixture::key3;
using fixture::ListFrameTest;

// Checks the actions as they stand before any data is bound, which is why those that need a record
// are expected to be disabled.
TEST_F(ListFrameTest, ActionsHaveTheirCaptionsImagesShortcutsAndHints)
{
    struct Case
    {
        QAction *action;
        const char *name;
        QString caption;
        int image;
        QKeySequence shortcut;
        bool visible, enabled;
    } cases[] = {
        {frame->acAdd, "acAdd", "新建", 15, QKeySequence(Qt::Key_Insert), true, true},
        {frame->acOpen, "acOpen", "查看", 17, QKeySequence(Qt::Key_Return), false, false},
        {frame->acEdit, "acEdit", "编辑", 8, QKeySequence(), true, false},
        {frame->acDel, "acDel", "删除", 0, QKeySequence(Qt::Key_Delete), true, false},
        {frame->acUndo, "acUndo", "撤销", 0, QKeySequence(), false, false},
        {frame->acVerify, "acVerify", "复核", 1, QKeySequence(), false, false},
        {frame->acUnVerify, "acUnVerify", "取消复核", 2, QKeySequence(), false, false},
        {frame->acRefresh, "acRefresh", "刷新", 20, QKeySequence(Qt::Key_F5), true, true},
        {frame->acFind, "acFind", "查找", 17, QKeySequence(Qt::CTRL | Qt::Key_F), true, false},
        {frame->acClose, "acClose", "关闭", 3, QKeySequence(), true, true},
    };
    // A fatal check, because the loop indexes the action list by position and would run past the
    // end of a shorter one.
    ASSERT_EQ(frame->ActionList1->actions().size(), 10);
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frame->ActionList1->actions().at(i++), c.action) << "action list order";
        EXPECT_EQ(c.action->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.action->text(), c.caption);
        EXPECT_EQ(c.action->toolTip(), c.caption) << "the hint is the caption";
        EXPECT_EQ(actionImageIndex(c.action), c.image);
        EXPECT_EQ(c.action->shortcut(), c.shortcut);
        EXPECT_EQ(c.action->isVisible(), c.visible);
        EXPECT_EQ(c.action->isEnabled(), c.enabled) << "nothing bound yet";
    }
    ASSERT_NE(frame->ImageList, nullptr);
    EXPECT_EQ(frame->ImageList->count(), 31);
    EXPECT_EQ(frame->ImageList->size(), QSize(36, 34));
    // Each image must convert to a real picture; the highest index used in the table above is 20,
    // within the 31 images.
    for (int k = 0; k < 31; ++k)
        EXPECT_FALSE(frame->ImageList->pixmap(k).toImage().isNull());
}

TEST_F(ListFrameTest, PopupMenuEntriesInOrder)
{
    QStringList names;
    for (QAction *a : frame->PopupMenu1->actions())
        names << a->objectName();
    EXPECT_EQ(names,
              (QStringList{"NacOpen", "NacVerify", "Nac_Sep1", "NacAdd", "NacEdit", "NacDel", "NacUndo",
                           "Nac_SepCheck", "NacUnVerify", "Nac_Sep2", "NacRefresh", "NacFind"}));
    // The default entry is already set although the view action starts out hidden.
    EXPECT_EQ(frame->PopupMenu1->defaultAction(), frame->NacOpen);
    // The menu entry has a text of its own, different from the caption of acUndo.
    EXPECT_EQ(frame->NacUndo->text(), QStringLiteral("撤回"));
    // F2 belongs to the menu entry only; acEdit itself has no shortcut.
    EXPECT_EQ(frame->NacEdit->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_FALSE(frame->Nac_Sep1->isVisible());
    EXPECT_EQ(linkedAction(frame->NacDel), frame->acDel);
}

TEST_F(ListFrameTest, EnablingRulesFollowTheData)
{
    // Runs the update handlers directly, so the test need not wait for the event loop to become
    // idle.
    auto update = [this] { frame->ActionList1->updateActions(); };
    load();
    update();
    EXPECT_TRUE(frame->acEdit->isEnabled());
    EXPECT_TRUE(frame->acDel->isEnabled());
    EXPECT_TRUE(frame->acFind->isEnabled());
    EXPECT_FALSE(frame->acVerify->isEnabled()) << "the frame never enables the review actions";

    // The switch overrides the data: find goes off although records are loaded, and comes back
    // with the switch.
    frame->SetFindEnabled(false);
    update();
    EXPECT_FALSE(frame->FindEnabled());
    EXPECT_FALSE(frame->acFind->isEnabled());
    frame->SetFindEnabled(true);
    update();
    EXPECT_TRUE(frame->acFind->isEnabled());

    // Emptying the source table shows in the frame only after RefreshList(). Actions that need a
    // record then go off, while adding, refreshing and closing remain possible.
    table.clear();
    frame->RefreshList();
    update();
    for (QAction *a : {frame->acOpen, frame->acEdit, frame->acDel, frame->acFind})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (QAction *a : {frame->acAdd, frame->acRefresh, frame->acClose})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(ListFrameTest, IdleRunsTheUpdateHandlers)
{
    load();
    EXPECT_FALSE(frame->acEdit->isEnabled()) << "not updated yet";
    QEventLoop loop;
    // The timer ends the loop after 20 ms. Until then the loop has nothing to do and waits, and
    // that idle moment is what triggers the update.
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec(); // the loop waits: idle
    EXPECT_TRUE(frame->acEdit->isEnabled());
}

TEST_F(ListFrameTest, OpenNodeShowsTheViewActionAndDoubleClickOpens)
{
    load();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QList<QVariant> opened;
    // Positions are given in the grid's coordinates and mapped into the child widget that receives
    // the event, since viewport and headers each have their own origin.
    auto dblClick = [this](QWidget *target, const QPoint &gridPos) {
        QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(grid, gridPos));
    };
    // The column comes first: this is column 1 in row 2, whose key has 2 as its second part.
    const QPoint cell = grid->cellRect(1, 2).center();
    dblClick(grid->viewport(), cell);
    EXPECT_TRUE(opened.isEmpty()) << "no OnOpenNode: nothing";

    // Setting the hook is what makes the view action and its separator visible; both are hidden
    // without one.
    frame->setOnOpenNode([&opened](const QVariant &key) {
        opened << key;
        return true;
    });
    EXPECT_TRUE(frame->acOpen->isVisible());
    EXPECT_TRUE(frame->Nac_Sep1->isVisible());
    EXPECT_EQ(frame->PopupMenu1->defaultAction(), frame->NacOpen);

    dblClick(grid->viewport(), cell);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.last(), key3(1, 2, QStringLiteral("2")));

    dblClick(grid->horizontalHeader()->viewport(), grid->horizontalHeader()->geometry().center());
    EXPECT_EQ(opened.size(), 1) << "title row";
    // Five pixels above the viewport's bottom edge lies below the last record, so there is no row
    // to open.
    dblClick(grid->viewport(), QPoint(cell.x(), grid->viewport()->geometry().bottom() - 5));
    EXPECT_EQ(opened.size(), 1) << "empty area below the rows";

    // The indicator cells lie in the vertical header, so x comes from the header and y from row 4,
    // giving the key with 4 in second place.
    const QRect ind = grid->verticalHeader()->geometry();
    dblClick(grid->verticalHeader()->viewport(), QPoint(ind.center().x(), grid->cellRect(1, 4).center().y()));
    ASSERT_EQ(opened.size(), 2) << "indicator cell of a data row";
    EXPECT_EQ(opened.last(), key3(1, 4, QStringLiteral("1")));

    // The hook returns true, and even so the refresh count must not change.
    const int before = refreshes;
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(opened.size(), 3) << "Enter opens";
    EXPECT_EQ(refreshes, before) << "viewing does not reload";
}

// Ctrl+C copies what the current cell shows; a column that shows no field's text (here one whose
// field the data lacks) leaves the clipboard as it was.
TEST_F(ListFrameTest, CtrlCCopiesWhatTheSelectedCellShows)
{
    // The two lists pair up by position, so a stored 2 is shown, and copied, as the third text.
    grid->column(1)->setKeyList({"0", "1", "2"});
    grid->column(1)->setPickList({"零类", "一类", "二类"});
    grid->addColumn(QStringLiteral("VC_NONE"), QStringLiteral("无字段"), 40);
    // Adds the _SerialNO column, which shows 2 for the second record.
    frame->SetbShowSerialNO(true);
    load();
    struct Case
    {
        const char *field;
        QString copied;
    };
    for (const Case &c : {Case{"VC_TYPE", QStringLiteral("二类")}, Case{"_SerialNO", QStringLiteral("2")},
                          Case{"VC_NONE", QStringLiteral("前一次复制")}}) {
        SCOPED_TRACE(c.field);
        ds()->setRecNo(2);
        grid->setSelectedField(QString::fromLatin1(c.field));
        // Confirms that the column was really selected; otherwise the copy below would test
        // another cell.
        ASSERT_EQ(grid->selectedField(), QString::fromLatin1(c.field));
        // Known text placed in the clipboard first tells a copy from no copy: for VC_NONE it must
        // still be there afterwards.
        QApplication::clipboard()->setText(QStringLiteral("前一次复制"));
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied);
    }
}

TEST_F(ListFrameTest, CloseClosesTheContainingWindow)
{
    form->show();
    ASSERT_TRUE(form->isVisible());
    // The action is run on the frame, yet it is the window around it that has to close.
    run(frame->acClose);
    EXPECT_FALSE(form->isVisible());
}

// Two frames share one window and both answer F5, so the order of their action lists decides which
// one gets the key.
TEST(ListFrameZOrder, FrameBroughtToTheFrontAnswersTheCommonShortcuts)
{
    QWidget form;
    form.resize(600, 400);
    auto *first = new TBaseListFrame(&form);
    auto *second = new TBaseListFrame(&form);
    auto *elsewhere = new QLineEdit(&form);
    first->setGeometry(0, 0, 300, 380);
    second->setGeometry(300, 0, 300, 380);
    elsewhere->setGeometry(0, 380, 600, 20);
    int refreshedFirst = 0, refreshedSecond = 0;
    // The callbacks only count and leave the dataset pointer as it is, so no data is needed.
    first->setOnRefresh([&](qnfa::DataSet *&) { ++refreshedFirst; });
    second->setOnRefresh([&](qnfa::DataSet *&) { ++refreshedSecond; });
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    EXPECT_EQ(first->ActionList1->positionInWindow(), 0);
    // Bringing the second frame forward moves its action list to position 0, pushes the first to
    // 1, and gives the focus to its grid.
    second->SetZOrder(true);
    EXPECT_EQ(second->ActionList1->positionInWindow(), 0);
    EXPECT_EQ(first->ActionList1->positionInWindow(), 1);
    EXPECT_TRUE(second->DBGridEh1->hasFocus());

    elsewhere->setFocus(); // focus outside every list: the front frame still answers
    // Sent to the window and not to a grid, so the order of the lists alone picks the frame.
    QTest::keyClick(&form, Qt::Key_F5);
    EXPECT_EQ(refreshedSecond, 1);
    EXPECT_EQ(refreshedFirst, 0);

    // With the order reversed only the first counter may grow, which leaves both at 1.
    first->SetZOrder(true);
    QTest::keyClick(&form, Qt::Key_F5);
    EXPECT_EQ(refreshedFirst, 1);
    EXPECT_EQ(refreshedSecond, 1);
}

// A key field the data lacks is the dataset's error, told to the user; no hook sees a key with a
// null in that field's place.
TEST_F(ListFrameTest, AKeyFieldTheDataLacksIsReportedAndNoHookRuns)
{
    // Must exist before the actions run, so that the error box is recorded here instead of
    // reaching another handler.
    testsupport::MsgBoxRecorder boxes;
    QList<QVariant> edited;
    // Both hooks add to the same list, so one emptiness check covers editing and deleting.
    frame->setOnEditNode([&](const QVariant &key) {
        edited << key;
        return false;
    });
    frame->setOnDelNode([&](const QVariant &key) {
        edited << key;
        return false;
    });
    load(QStringLiteral("L_ZTBH;L_BH;VC_MISSING"));
    // The dataset's object name begins the expected message, so it is fixed here.
    ds()->setObjectName(QStringLiteral("ADODataSet1"));
    for (QAction *action : {frame->acEdit, frame->acDel}) {
        SCOPED_TRACE(action->objectName().toStdString());
        // Resets the record, so each action must report exactly one box of its own.
        boxes.clear();
        run(action);
        EXPECT_TRUE(edited.isEmpty());
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, QStringLiteral("ADODataSet1: 找不到字段“VC_MISSING”。"));
        EXPECT_EQ(boxes.last().flags, 16);
    }
    // With the third key field replaced by one the data has, the same action reaches the hook once
    // and shows no box, so the missing field was the cause.
    frame->SetLookField(QStringLiteral("L_ZTBH;L_BH;VC_TYPE"));
    boxes.clear();
    run(frame->acEdit);
    EXPECT_EQ(edited.size(), 1);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(ListFrameTest, KeysReachTheOwnersHooksFromTheGrid)
{
    QStringList calls;
    frame->setOnAddNode([&](QVariant &) {
        calls << QStringLiteral("add");
        return false;
    });
    frame->setOnEditNode([&](const QVariant &) {
        calls << QStringLiteral("edit");
        return false;
    });
    frame->setOnDelNode([&](const QVariant &) {
        calls << QStringLiteral("del");
        return false;
    });
    load();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    grid->setFocus();
    // The edit and delete actions stay disabled after loading until the update handlers run, and a
    // disabled action would ignore its key.
    frame->ActionList1->updateActions();
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString hook;
    } cases[] = {
        {Qt::Key_Insert, {}, QStringLiteral("add")},
        {Qt::Key_F2, {}, QStringLiteral("edit")},
        {Qt::Key_Delete, {}, QStringLiteral("del")},
    };
    for (const auto &c : cases) {
        // Starting from an empty list, the comparison proves that the key reached its own hook
        // once and no other.
        calls.clear();
        QTest::keyClick(grid, c.key, c.mods);
        EXPECT_EQ(calls, QStringList{c.hook}) << c.hook.toStdString();
    }
    // Loading may already have refreshed, so the count is compared with its value just before the
    // key.
    const int before = refreshes;
    QTest::keyClick(grid, Qt::Key_F5);
    EXPECT_EQ(refreshes, before + 1) << "F5 reloads";
}
