// The entries list of the formula editor: header rows, enabling, add, edit, delete, move, painting.
#include "EditorFixture.h"
#include "support/HostColourBlock.h"

#include "framework/Base_ListFrame.h"
#include "qnPubUtils.h"
#include "widgets/ActionList.h"
#include "widgets/DBGridEh.h"
#include "widgets/PopupMenu.h"
#include "zzgs/Tool_ZZGS_Items.h"

#include "data/DataSet.h"

#include <qnlib/Application.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <qnlib/Application.h>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace zzgseditor;

namespace {

class ZzgsEntriesList : public EditorTest
{
protected:
    // Vouchers 1, 1, 2, 3: rows header 1, hh 1, hh 2, header 2, hh 3, header 3, hh 4.
    QList<Entry> fourEntries() const
    {
        // Voucher 1 has two entries, so each can move one way; vouchers 2 and 3 have one each,
        // which cannot move. Only hh 3 has an fllb other than 0, which the colour test uses.
        return {{1, 1, QStringLiteral("一")},
                {2, 1, QStringLiteral("二")},
                {3, 2, QStringLiteral("三"), 1},
                {4, 3, QStringLiteral("四")}};
    }
    // Reads one field of all rows, header rows included. Record numbers start at 1, and the values
    // are read by record number so that the cursor stays put: the first test checks recNo() after
    // two such reads.
    static QList<QVariant> column(qnfa::DataSet *ds, const char *field)
    {
        QList<QVariant> values;
        const int f = ds->fieldIndex(QString::fromLatin1(field));
        for (int r = 1; r <= ds->recordCount(); ++r)
            values << ds->value(r, f);
        return values;
    }
    // Calls the update handler directly, so a test can check the enabling right after moving the
    // cursor.
    static void updateActions(TZZGSItemsForm &form) { form.Act_Item_EditUpdate(); }

    testsupport::ModalScript modal;
};

// Three vouchers add three header rows to the four entries, giving seven records. A header row
// carries its voucher's number in l_pzh but has no l_hh, and that missing line number is what
// tells it from an entry.
TEST_F(ZzgsEntriesList, EachVoucherGetsAHeaderRowBeforeItsEntries)
{
    auto form = openForm(fourEntries());
    qnfa::DataSet *ds = form->itemsDataSet();
    ASSERT_EQ(ds->recordCount(), 7);
    EXPECT_EQ(column(ds, "l_pzh"), (QList<QVariant>{1, 1, 1, 2, 2, 3, 3}));
    const QList<QVariant> hh = column(ds, "l_hh");
    EXPECT_EQ(hh, (QList<QVariant>{QVariant(), 1, 2, QVariant(), 3, QVariant(), 4}));
    // Records count from 1 and the list from 0, hence r - 1: record 4 is checked against hh.at(3),
    // which is null, so it must be a header.
    for (int r = 1; r <= 7; ++r)
        EXPECT_EQ(form->isHeaderRow(r), !hh.at(r - 1).isValid()) << r;
    EXPECT_EQ(ds->recNo(), 2) << "the first entry of the first voucher is selected";
}

// Listed under voucher 1, but the host is sent the voucher number it stored: 0 for none.
TEST_F(ZzgsEntriesList, AnEntryWithoutVoucherNumberIsListedUnderVoucherOneAndSentAsStored)
{
    auto form = openForm({{5, 2, QStringLiteral("二号")},
                          {6, QVariant(), QStringLiteral("无号")},
                          {7, 1, QStringLiteral("一号")}});
    qnfa::DataSet *ds = form->itemsDataSet();
    EXPECT_EQ(column(ds, "l_hh"), (QList<QVariant>{QVariant(), 6, 7, QVariant(), 5}));
    EXPECT_EQ(column(ds, "l_pzh"), (QList<QVariant>{1, 1, 1, 2, 2}));

    struct Case
    {
        int hh;
        int pzhSent;
        int offset; // the one move the entry has within voucher 1
    };
    for (const Case &c : {Case{6, 0, 1}, Case{7, 1, -1}}) {
        SCOPED_TRACE(c.hh);
        ASSERT_TRUE(ds->locate(QStringLiteral("l_hh"), c.hh));
        // The host refuses with -1, here and for the delete below, so the list is not reloaded and
        // both entries are still there for the second case.
        host.reply(QStringLiteral("Account_QN_ZZGS_SetIndex"), -1);
        ASSERT_TRUE(form->ActionList1->execute(c.offset > 0 ? form->Act_Item_Down : form->Act_Item_Up));
        EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_SetIndex")),
                  QStringLiteral("<Param Fundid=\"7\" ItemID=\"3\" Pzh=\"%1\" Hh=\"%2\" Offset=\"%3\"/>")
                      .arg(c.pzhSent)
                      .arg(c.hh)
                      .arg(c.offset));
        // Answers the delete question with OK; without that no DeleteItem call would be made.
        boxes.answer(1);
        host.reply(QStringLiteral("Account_QN_ZZGS_DeleteItem"), -1);
        ASSERT_TRUE(form->ActionList1->execute(form->Act_Item_Del));
        EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_DeleteItem")),
                  QStringLiteral("<Param FundID=\"7\" ItemID=\"3\" Hh=\"%1\" Pzh=\"%2\"/>")
                      .arg(c.hh)
                      .arg(c.pzhSent));
    }
}

// An answer without the voucher and line columns is told and the list keeps its rows; it does not
// cost the next loads their order either.
TEST_F(ZzgsEntriesList, EveryLoadSortsHeaderRowsBeforeTheirEntries)
{
    auto form = openForm(fourEntries());
    qnfa::DataSet *ds = form->itemsDataSet();
    const int shown = ds->recordCount();
    // This answer has a row but only the column vc_sm, so it could be neither grouped by voucher
    // nor put in order.
    host.reply(QStringLiteral("Account_QN_ZZGS_Items"), 0,
               testsupport::xmlFor({testsupport::field("vc_sm")}, {{QStringLiteral("无列")}}));
    form->RefreshItems(0);
    EXPECT_EQ(ds->recordCount(), shown);
    // Fatal, because the next two checks read the last box and need one to exist.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("业务服务 Account_QN_ZZGS_Items 返回的记录集缺少字段 l_ztbh"));
    EXPECT_EQ(boxes.last().caption, QStringLiteral("获取转账公式分录"));
    // A complete answer after the bad one must give the full grouping again: seven rows, each
    // header before its own entries.
    host.reply(QStringLiteral("Account_QN_ZZGS_Items"), 0, itemsXml(fourEntries()));
    form->RefreshItems(0);
    EXPECT_EQ(column(ds, "l_hh"), (QList<QVariant>{QVariant(), 1, 2, QVariant(), 3, QVariant(), 4}));
    EXPECT_EQ(column(ds, "l_pzh"), (QList<QVariant>{1, 1, 1, 2, 2, 3, 3}));
}

TEST_F(ZzgsEntriesList, EnablingFollowsTheRowAndItsVoucher)
{
    auto form = openForm(fourEntries());
    qnfa::DataSet *ds = form->itemsDataSet();
    // The expected state depends on the neighbouring records. Record 2 has its header above and hh
    // 2 below, so it moves down only; record 3 has hh 1 above and header 2 below, so it moves up
    // only; record 5 stands between two headers, and record 7 has a header above and nothing
    // below, so neither moves.
    struct Expect
    {
        int recNo;
        bool edit, up, down;
    };
    // Rows: header 1, hh 1, hh 2, header 2, hh 3, header 3, hh 4.
    for (const Expect &e :
         {Expect{1, false, false, false}, Expect{2, true, false, true}, Expect{3, true, true, false},
          Expect{4, false, false, false}, Expect{5, true, false, false}, Expect{7, true, false, false}}) {
        ds->setRecNo(e.recNo);
        updateActions(*form);
        SCOPED_TRACE(e.recNo);
        // The handler has to look at the records before and after the current one, and the cursor
        // must be back on its row afterwards.
        EXPECT_EQ(ds->recNo(), e.recNo) << "looking at the neighbours does not move";
        EXPECT_EQ(form->Act_Item_Edit->isEnabled(), e.edit);
        EXPECT_EQ(form->Act_Item_Del->isEnabled(), e.edit);
        EXPECT_EQ(form->Act_Item_Up->isEnabled(), e.up);
        EXPECT_EQ(form->Act_Item_Down->isEnabled(), e.down);
        EXPECT_TRUE(form->Act_Item_Add->isEnabled());
    }

    // With no entries there are no header rows either, so there is no current entry to act on and
    // adding is the only command left.
    auto empty = openForm({});
    updateActions(*empty);
    EXPECT_EQ(empty->itemsDataSet()->recordCount(), 0);
    EXPECT_FALSE(empty->Act_Item_Edit->isEnabled());
    EXPECT_FALSE(empty->Act_Item_Del->isEnabled());
    EXPECT_FALSE(empty->Act_Item_Up->isEnabled());
    EXPECT_FALSE(empty->Act_Item_Down->isEnabled());
    EXPECT_TRUE(empty->Act_Item_Add->isEnabled());
}

TEST_F(ZzgsEntriesList, PopupMenuOrderAndDefault)
{
    auto form = openForm({});
    QStringList texts;
    // Separators are written as "-", so the comparison below covers their place in the menu as
    // well as the order of the commands.
    for (QAction *a : form->PopupMenu2->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("增加分录"), QStringLiteral("修改分录"), QStringLiteral("删除分录"),
                           QStringLiteral("-"), QStringLiteral("↑"), QStringLiteral("↓")}));
    EXPECT_EQ(form->PopupMenu2->defaultAction(), form->Act_Item_Edit);
    EXPECT_EQ(form->lst_items->DBGridEh1->popupMenu(), static_cast<QMenu *>(form->PopupMenu2));
    EXPECT_EQ(form->Act_Item_Up->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Up));
    EXPECT_EQ(form->Act_Item_Down->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Down));
}

TEST_F(ZzgsEntriesList, MovingSendsSetIndexAndSelectsTheLineTheHostReturns)
{
    auto form = openForm(fourEntries());
    qnfa::DataSet *ds = form->itemsDataSet();
    ds->setRecNo(3); // hh 2, the last entry of voucher 1
    host.reply(QStringLiteral("Account_QN_ZZGS_SetIndex"), 1);
    host.reply(
        QStringLiteral("Account_QN_ZZGS_Items"), 0,
        itemsXml({{1, 1, QStringLiteral("二")}, {2, 1, QStringLiteral("一")}, {4, 3, QStringLiteral("四")}}));
    host.reply(QStringLiteral("Account_QN_ZZGS_Links"), 0,
               linksXml({{7, 3, 1, QStringLiteral("A1"), QStringLiteral("属性"), QStringLiteral("0")},
                         {7, 3, 2, QStringLiteral("B1"), QStringLiteral("属性"), QStringLiteral("0")}}));
    ASSERT_TRUE(form->ActionList1->execute(form->Act_Item_Up));
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_SetIndex")),
              QStringLiteral("<Param Fundid=\"7\" ItemID=\"3\" Pzh=\"1\" Hh=\"2\" Offset=\"-1\"/>"));
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_Links")),
              QStringLiteral("<Param FundID=\"7\" ItemID=\"3\"/>"));
    EXPECT_EQ(ds->fieldValue(QStringLiteral("l_hh")).toInt(), 1);
    EXPECT_EQ(form->linksDataSet()->recordCount(), 1) << "the links of line 1 only";
    EXPECT_EQ(form->linksDataSet()->fieldText(QStringLiteral("vc_sxdm")), QStringLiteral("A1"));

    // The last entry of a voucher does not move down, not even through the action list.
    ds->setRecNo(3);
    // The false result and the SetIndex count, still 1 from the move up, show that the refused
    // move never reaches the host.
    EXPECT_FALSE(form->ActionList1->execute(form->Act_Item_Down));
    EXPECT_EQ(host.callsTo(QStringLiteral("Account_QN_ZZGS_SetIndex")).size(), 1);
}

TEST_F(ZzgsEntriesList, CtrlDownAndCtrlUpMoveWithinTheVoucherOnly)
{
    auto form = openForm(fourEntries());
    // Shortcuts answer only in an active window, so the form is shown and activated before any key
    // is sent.
    form->show();
    QApplication::setActiveWindow(form.get());
    DBGridEh *grid = form->lst_items->DBGridEh1;
    grid->setFocus();
    qnfa::DataSet *ds = form->itemsDataSet();
    host.reply(QStringLiteral("Account_QN_ZZGS_SetIndex"), 2);
    host.reply(QStringLiteral("Account_QN_ZZGS_Items"), 0, itemsXml(fourEntries()));
    host.reply(QStringLiteral("Account_QN_ZZGS_Links"), 0, linksXml({}));

    ds->setRecNo(2); // hh 1: first of voucher 1
    // Up is disabled on the first entry. The key must then do nothing at all: if the grid took it
    // as a cursor key, the selection would land on the header row.
    QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(host.callsTo(QStringLiteral("Account_QN_ZZGS_SetIndex")).isEmpty()) << "first entry stays";
    EXPECT_EQ(ds->recNo(), 2) << "and so does the cursor";
    // The check above is not fatal, so the row is set again to give the next key a known start.
    ds->setRecNo(2);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(host.callsTo(QStringLiteral("Account_QN_ZZGS_SetIndex")).size(), 1);
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_SetIndex")),
              QStringLiteral("<Param Fundid=\"7\" ItemID=\"3\" Pzh=\"1\" Hh=\"1\" Offset=\"1\"/>"));
    // The reloaded entries are in their old order, so it is the returned number 2 that decides the
    // selection, not the text of the entry that was moved.
    EXPECT_EQ(ds->fieldValue(QStringLiteral("l_hh")).toInt(), 2);
    ds->setRecNo(5); // hh 3, alone in voucher 2
    QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(host.callsTo(QStringLiteral("Account_QN_ZZGS_SetIndex")).size(), 1);
    EXPECT_EQ(ds->recNo(), 5) << "the cursor stays on the entry";
    form->hide();
}

TEST_F(ZzgsEntriesList, FailingMoveOrDeleteReportsTheTextAndKeepsTheList)
{
    struct Case
    {
        const char *service;
        // Each pass opens a new form, so a case names its action by a pointer to member, which is
        // resolved on that pass's form.
        QAction *TZZGSItemsForm::*action;
        QString caption;
    };
    for (const Case &c : {Case{"Account_QN_ZZGS_SetIndex", &TZZGSItemsForm::Act_Item_Down,
                               QStringLiteral("调整转账公式分录顺序")},
                          Case{"Account_QN_ZZGS_DeleteItem", &TZZGSItemsForm::Act_Item_Del,
                               QStringLiteral("删除转账公式分录")}}) {
        // The second round fails without an error text. Nothing is then reported, but the list
        // must stay as it was all the same.
        for (const QString &error : {QStringLiteral("被锁定"), QString()}) {
            SCOPED_TRACE(std::string(c.service) + " " + error.toStdString());
            auto form = openForm(fourEntries());
            boxes.clear();
            // Counted after openForm, whose own load has already called the service once; only a
            // further call would mean a reload.
            const int itemsCalls = int(host.callsTo(QStringLiteral("Account_QN_ZZGS_Items")).size());
            host.reply(QString::fromLatin1(c.service), -1, {}, error);
            form->itemsDataSet()->setRecNo(2);
            boxes.answer(1); // the delete question
            form->ActionList1->execute((*form).*(c.action));
            // The boxes are expected in order: the question, for a delete only, then the error if
            // it has a text. A move that fails without a text expects no box at all.
            QStringList expected;
            if (c.action == &TZZGSItemsForm::Act_Item_Del)
                expected << QStringLiteral("请确认是否删除转账公式分录“一”？");
            if (!error.isEmpty()) expected << error;
            EXPECT_EQ(boxes.texts(), expected);
            // Without an error text the last box would be the delete question, which has a caption
            // of its own, or there would be no box to read.
            if (!error.isEmpty()) {
                EXPECT_EQ(boxes.last().caption, c.caption);
            }
            EXPECT_EQ(host.callsTo(QStringLiteral("Account_QN_ZZGS_Items")).size(), itemsCalls)
                << "not reloaded";
            EXPECT_EQ(form->itemsDataSet()->recordCount(), 7);
        }
    }
}

TEST_F(ZzgsEntriesList, DeleteAsksThenDeletesAndSelectsLineOne)
{
    auto form = openForm(fourEntries());
    qnfa::DataSet *ds = form->itemsDataSet();
    ds->setRecNo(5); // hh 3 of voucher 2

    // Cancelling must stop the command before the host is called, so no DeleteItem answer is
    // queued yet.
    boxes.answer(2); // Cancel
    form->ActionList1->execute(form->Act_Item_Del);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("请确认是否删除转账公式分录“三”？"));
    EXPECT_EQ(boxes.last().caption, QStringLiteral("确认删除"));
    EXPECT_EQ(boxes.last().flags, 33);
    EXPECT_TRUE(host.callsTo(QStringLiteral("Account_QN_ZZGS_DeleteItem")).isEmpty());

    boxes.answer(1);
    host.reply(QStringLiteral("Account_QN_ZZGS_DeleteItem"), 0);
    // Voucher 2 loses its only entry, so its header goes too: three entries and two headers make
    // the five records expected below.
    host.reply(
        QStringLiteral("Account_QN_ZZGS_Items"), 0,
        itemsXml({{1, 1, QStringLiteral("一")}, {2, 1, QStringLiteral("二")}, {4, 3, QStringLiteral("四")}}));
    host.reply(QStringLiteral("Account_QN_ZZGS_Links"), 0, linksXml({}));
    ds->setRecNo(5);
    form->ActionList1->execute(form->Act_Item_Del);
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_DeleteItem")),
              QStringLiteral("<Param FundID=\"7\" ItemID=\"3\" Hh=\"3\" Pzh=\"2\"/>"));
    EXPECT_EQ(ds->recordCount(), 5);
    EXPECT_EQ(ds->fieldValue(QStringLiteral("l_hh")).toInt(), 1);
}

TEST_F(ZzgsEntriesList, AddRunsTheEntryEditorAndSelectsTheNewLineWithItsEmptyLinks)
{
    auto form =
        openForm(fourEntries(), linksXml({{7, 3, 1, QStringLiteral("A1"), QStringLiteral("属性"), {}}}));
    // openForm has already used its own FZHS_List answer, so the entry editor needs another one
    // when it opens.
    host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({}));
    host.reply(QStringLiteral("Account_QN_ZZGS_InsertItem"), 5);
    QList<Entry> after = fourEntries();
    after << Entry{5, 2, QStringLiteral("新")};
    host.reply(QStringLiteral("Account_QN_ZZGS_Items"), 0, itemsXml(after));
    host.reply(QStringLiteral("Account_QN_ZZGS_Links"), 0,
               linksXml({{7, 3, 1, QStringLiteral("A1"), QStringLiteral("属性"), {}}}));
    // The callback fills in the description before the dialog is accepted.
    modal.accept([](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("Edt_SM"))->setText(QStringLiteral("新"));
    });
    form->ActionList1->execute(form->Act_Item_Add);
    EXPECT_EQ(modal.shown(), QStringList{QStringLiteral("ZZGSItemForm")});
    // Only the start of the parameter is compared. It names the formula by GSID, where the move
    // and the delete send ItemID.
    EXPECT_TRUE(host.lastParam(QStringLiteral("Account_QN_ZZGS_InsertItem"))
                    .startsWith(QStringLiteral("<Param FundID=\"7\" GSID=\"3\" ")));
    EXPECT_EQ(form->itemsDataSet()->fieldValue(QStringLiteral("l_hh")).toInt(), 5);
    EXPECT_EQ(form->linksDataSet()->recordCount(), 0);
}

TEST_F(ZzgsEntriesList, EditOnAnEntryReloadsOnSuccessAndDoubleClickOnAHeaderOpensTheConditionDialog)
{
    auto form = openForm(fourEntries());
    qnfa::DataSet *ds = form->itemsDataSet();
    ds->setRecNo(3);
    host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({}));
    host.reply(QStringLiteral("Account_QN_ZZGS_Item"), 0, itemXml(1, QStringLiteral("二")));
    host.reply(QStringLiteral("Account_QN_ZZGS_UpdateItem"), 0);
    host.reply(QStringLiteral("Account_QN_ZZGS_Items"), 0, itemsXml(fourEntries()));
    modal.accept();
    // The list was loaded once when the form opened; the checks below count from here, so an
    // accepted edit adds one call and a cancelled one adds none.
    const int itemsCalls = int(host.callsTo(QStringLiteral("Account_QN_ZZGS_Items")).size());
    form->Act_Item_EditExecute();
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_Item")),
              QStringLiteral("<Param Ztbh=\"7\" Zbbh=\"3\" Hh=\"2\"/>"));
    EXPECT_EQ(host.callsTo(QStringLiteral("Account_QN_ZZGS_Items")).size(), itemsCalls + 1);
    EXPECT_EQ(ds->fieldValue(QStringLiteral("l_hh")).toInt(), 2);

    // Cancelled: nothing reloaded.
    host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({}));
    host.reply(QStringLiteral("Account_QN_ZZGS_Item"), 0, itemXml(1, QStringLiteral("二")));
    modal.cancel();
    form->Act_Item_EditExecute();
    EXPECT_EQ(host.callsTo(QStringLiteral("Account_QN_ZZGS_Items")).size(), itemsCalls + 1);

    // A header row: the voucher's condition dialog, no entry editor, no reload.
    ds->setRecNo(4);
    modal.cancel();
    const int itemCalls = int(host.callsTo(QStringLiteral("Account_QN_ZZGS_Item")).size());
    // The grid's signal is emitted directly, with record 4, the header of voucher 2, as the
    // current row.
    emit form->lst_items->DBGridEh1->gridDblClick(QPoint(5, 5));
    // The accepted edit, the cancelled edit and this dialog make three. The size is checked along
    // with the last name because that name only has to differ from the entry editor's.
    EXPECT_EQ(modal.shown().size(), 3);
    EXPECT_NE(modal.shown().last(), QStringLiteral("ZZGSItemForm"));
    EXPECT_EQ(host.callsTo(QStringLiteral("Account_QN_ZZGS_Item")).size(), itemCalls);
    EXPECT_EQ(host.callsTo(QStringLiteral("Account_QN_ZZGS_Items")).size(), itemsCalls + 1);
}

// The text is built by a static function from its arguments alone, so this test needs neither a
// form nor a host.
TEST(ZzgsPzHeaderText, DescriptionAndConditionCombinations)
{
    struct Case
    {
        QString sm, cond, expected;
    };
    // With both texts empty only the voucher's number is shown. As soon as one is given both
    // labels appear, and the missing one reads 空: 计提 without a condition gives 说明:计提 执行条件:空.
    for (const Case &c : {Case{{}, {}, QStringLiteral("第2张凭证")},
                          Case{QStringLiteral("计提"), {}, QStringLiteral("第2张凭证 说明:计提 执行条件:空")},
                          Case{{}, QStringLiteral("a>0"), QStringLiteral("第2张凭证 说明:空 执行条件:a>0")},
                          Case{QStringLiteral("计提"), QStringLiteral("a>0"),
                               QStringLiteral("第2张凭证 说明:计提 执行条件:a>0")}})
        EXPECT_EQ(TZZGSItemsForm::PzHeaderText(2, c.sm, c.cond), c.expected);
}

TEST_F(ZzgsEntriesList, HeaderRowsFetchTheirTextsAtEveryPaintAndAFailureIsToldOnce)
{
    auto form = openForm(fourEntries());
    form->resize(1000, 725);
    form->show();
    DBGridEh *grid = form->lst_items->DBGridEh1;
    // Drops what was recorded while the form opened and was shown, so the calls read below come
    // from the grab.
    host.clear();
    host.reply(QStringLiteral("Account_QN_ZZGS_GetPzCondition"), 0, conditionXml(QStringLiteral("说明"), {}))
        .sticky(QStringLiteral("Account_QN_ZZGS_GetPzCondition"));
    // Grabbing paints the grid at once, without waiting for the event loop, so the calls can be
    // read on the next line.
    grid->grab();
    const auto calls = host.callsTo(QStringLiteral("Account_QN_ZZGS_GetPzCondition"));
    ASSERT_FALSE(calls.isEmpty());
    QStringList params;
    for (const auto &c : calls)
        params << c.param;
    // Checks that each voucher was asked for, not how often, since one paint may ask for a row
    // more than once.
    for (int pzh : {1, 2, 3})
        EXPECT_TRUE(params.contains(QStringLiteral("<Param FundID=\"7\" ItemID=\"3\" Pzh=\"%1\"/>").arg(pzh)))
            << pzh;
    grid->grab();
    EXPECT_GT(host.callsTo(QStringLiteral("Account_QN_ZZGS_GetPzCondition")).size(), calls.size())
        << "a new paint fetches anew";

    host.clear();
    // The failure is sticky, so each further paint meets it again; a single answer would not show
    // that the repeats stay silent.
    host.reply(QStringLiteral("Account_QN_ZZGS_GetPzCondition"), -1, {}, QStringLiteral("条件表不存在"))
        .sticky(QStringLiteral("Account_QN_ZZGS_GetPzCondition"));
    boxes.clear();
    // Two paints come before any events are handled and one after, so the message must not repeat
    // within one round of events or in the next.
    grid->grab();
    grid->grab();
    QCoreApplication::processEvents();
    grid->grab();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("条件表不存在"));
    EXPECT_EQ(boxes.last().caption, QStringLiteral("提示"));
    form->hide();
}

// A header row is one band from the grid's left edge: the indicator cell is filled, the text
// starts two pixels from the edge (over the indicator) and no column border, the frozen columns'
// neither, crosses it.
TEST_F(ZzgsEntriesList, HeaderRowsPaintOneBandFromTheGridsLeftEdge)
{
    // The host's mark colour, written into the shared colour block as a host does (0x00BBGGRR).
    const qintptr handle = qnlib::Application::instance()->handle();
    // The block has to exist before it is opened below, since shm_open is called without O_CREAT
    // and would fail.
    qnPubUtils::MapColourBlock(handle);
    const QByteArray name = '/' + qnPubUtils::ColourBlockName(handle).toUtf8();
    const int fd = ::shm_open(name.constData(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    // The mapping stays valid after the descriptor is closed. Failure is reported as MAP_FAILED,
    // not as a null pointer, which is why the check below compares with that.
    auto *block =
        static_cast<unsigned char *>(::mmap(nullptr, 352, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ::close(fd);
    ASSERT_NE(block, MAP_FAILED);
    // In the order 0x00BBGGRR this is blue C0, green F0 and red FF, a light yellow. The old value
    // is kept so that it can be put back at the end.
    const quint32 yellow = 0x00C0F0FF,
                  before = *reinterpret_cast<quint32 *>(block + qnPubUtils::MarkColorOffset);
    std::memcpy(block + qnPubUtils::MarkColorOffset, &yellow, 4);

    auto form = openForm(fourEntries());
    form->resize(1000, 725);
    form->show();
    host.reply(QStringLiteral("Account_QN_ZZGS_GetPzCondition"), 0, conditionXml(QStringLiteral("说明"), {}))
        .sticky(QStringLiteral("Account_QN_ZZGS_GetPzCondition"));
    DBGridEh *grid = form->lst_items->DBGridEh1;
    ASSERT_TRUE(grid->indicator());
    ASSERT_EQ(grid->frozenCols(), 2);
    const QImage img = grid->grab().toImage();
    const QColor mark = qnPubUtils::MarkColor();
    // If the two colours were equal, the pixel counts below could not tell a filled indicator cell
    // from an untouched one.
    ASSERT_NE(mark, grid->fixedColor());
    const QRect first = grid->cellRect(1, 1); // the first column of header row 1
    const QRect frozenLast = grid->cellRect(2, 1);
    ASSERT_FALSE(first.isEmpty());
    const int left = grid->contentsRect().left();
    const int top = first.top() + 1, bottom = first.bottom() - 1; // inside the row's lines
    // Every pixel between the grid's left edge and the first column falls into one of three
    // counts: the mark colour, the indicator's own colour, or anything else, which is taken as
    // text.
    int markInIndicator = 0, textInIndicator = 0, fixedInIndicator = 0;
    for (int x = left; x < first.left(); ++x) {
        for (int y = top; y <= bottom; ++y) {
            const QColor c = img.pixelColor(x, y);
            if (c == mark)
                ++markInIndicator;
            else if (c == grid->fixedColor())
                ++fixedInIndicator;
            else
                ++textInIndicator;
        }
    }
    EXPECT_GT(markInIndicator, 0) << "the indicator cell is filled";
    EXPECT_EQ(fixedInIndicator, 0) << "no part of it keeps the indicator's colour";
    EXPECT_GT(textInIndicator, 0) << "the text starts over the indicator";
    // The first two pixel columns must be pure mark colour over the full height checked, so a text
    // that starts at 0 or 1 fails here.
    for (int x = left; x < left + 2; ++x)
        for (int y = top; y <= bottom; ++y)
            EXPECT_EQ(img.pixelColor(x, y), mark) << x << "," << y << ": the text starts at x = 2";
    // A column's border lies on the last pixel of its cell, so any pixel of the line colour at
    // that x would be the frozen border showing through the band.
    int lines = 0;
    for (int y = top; y <= bottom; ++y)
        if (img.pixelColor(frozenLast.right(), y) == grid->lineColor()) ++lines;
    EXPECT_EQ(lines, 0) << "the frozen border does not cross the band";
    // An entry row keeps its lines.
    const QRect entry = grid->cellRect(2, 2);
    // The same column in an entry row does show the line colour, which proves that the check above
    // looks at the place where the border is drawn.
    EXPECT_EQ(img.pixelColor(entry.right(), entry.center().y()), grid->lineColor());
    form->hide();
    // The block is shared and outlives this test, so the colour is put back for whatever paints
    // next.
    std::memcpy(block + qnPubUtils::MarkColorOffset, &before, 4);
    ::munmap(block, 352);
}

TEST_F(ZzgsEntriesList, DynamicEntriesAreTealAndOthersBlack)
{
    auto form = openForm(fourEntries());
    qnfa::DataSet *ds = form->itemsDataSet();
    for (int recNo : {2, 5}) {
        ds->setRecNo(recNo); // outside painting the grid reads the current row
        QFont font;
        // Neither start colour is an expected result, so a handler that leaves the font colour
        // alone fails for both rows.
        QColor fontColor = Qt::red, background = Qt::white;
        form->DBGrid_ItemsGetCellParams(form->lst_items->DBGridEh1->column(1), font, fontColor, background,
                                        {});
        EXPECT_EQ(fontColor, recNo == 5 ? QColor(0, 128, 128) : QColor(Qt::black)) << recNo;
    }
}

} // namespace

namespace {
using testsupport::HostColourBlock;

TEST_F(ZzgsEntriesList, HeaderRowsArePaintedAsABandInTheHostsMarkColour)
{
    const qintptr handle = qnlib::Application::instance()->handle();
    qnPubUtils::MapColourBlock(handle); // as the plug-in does at load
    HostColourBlock colours(handle);
    ASSERT_TRUE(colours.ok());
    const HostColourBlock::Scheme scheme;
    // Set before the form is created, so that its first paint already finds these colours.
    colours.setScheme(scheme);

    auto form = openForm(fourEntries());
    form->resize(1000, 725);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    DBGridEh *grid = form->lst_items->DBGridEh1;
    // Moves the selection colour to record 5, so it covers none of the header rows or the two
    // entry rows whose stripe colours are checked.
    form->itemsDataSet()->setRecNo(5); // the current row is an entry row
    const QImage img = grid->grab().toImage();
    // Samples three pixels in from the right edge at half height, which misses the column border:
    // a cell ending at x = 299 is read at x = 296.
    const auto colourAt = [&](int col, int recNo) {
        const QRect cell = grid->cellRect(col, recNo);
        return img.pixelColor(cell.right() - 3, cell.center().y());
    };
    int checked = 0;
    for (int col = 0; col < grid->columnCount(); ++col) {
        const QRect cell = grid->cellRect(col, 1);
        // Skips columns that are not on screen, those starting left of x = 200, where the header
        // text would be sampled, and those reaching past the picture, where there is no pixel to
        // read.
        if (cell.isEmpty() || cell.left() < 200 || cell.right() >= std::min(1028, img.width())) continue;
        ++checked;
        for (int header : {1, 4, 6})
            EXPECT_EQ(colourAt(col, header), scheme.mark) << "header row " << header << ", column " << col;
        // The stripes follow the record number with header rows counted in: record 2 is even and
        // gets altRow, record 3 is odd and gets row. Record 5 is odd too, but as the current row
        // it takes selRow.
        EXPECT_EQ(colourAt(col, 2), scheme.altRow) << "an even entry row, column " << col;
        EXPECT_EQ(colourAt(col, 3), scheme.row) << "an odd entry row, column " << col;
        EXPECT_EQ(colourAt(col, 5), scheme.selRow) << "the current entry row, column " << col;
    }
    // Without this the test would pass with nothing compared if the loop skipped every column.
    EXPECT_GT(checked, 0) << "no column right of the header text";

    // The band spans the row whatever the column borders: no line of another colour between columns.
    const QRect first = grid->cellRect(0, 4), last = grid->cellRect(grid->columnCount() - 1, 4);
    int otherColour = 0;
    // Walks along the middle of record 4, the header of voucher 2, from right of the text to the
    // last column's edge or the end of the picture, whichever comes first. Unlike the samples
    // above, this also crosses the borders between the columns.
    for (int x = 200; x < std::min({last.right(), 1027, img.width() - 1}); ++x)
        if (img.pixelColor(x, first.center().y()) != scheme.mark) ++otherColour;
    EXPECT_EQ(otherColour, 0) << "pixels of the header row's band that are not the mark colour";
    form->hide();
}
} // namespace
