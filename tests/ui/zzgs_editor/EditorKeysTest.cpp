// The formula editor's four lists: the list the user clicks into is the one whose keys answer; the
// entries list runs its own commands on Ins, Del and Enter, the links list on Del and Enter.
#include "EditorFixture.h"

#include "framework/Base_ListFrame.h"
#include "widgets/ActionList.h"
#include "zzgs/Tool_ZZGS_Items.h"
#include "zzgs/Tool_ZZGS_Param.h"

#include "data/DataSet.h"

#include "data/Recordset.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace zzgseditor;

namespace {

void idle()
{
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
}

void clickRow(TBaseListFrame *list, int recNo)
{
    DBGridEh *grid = list->DBGridEh1;
    idle(); // back from a dialog: the window system's events first, then activate the editor again
    grid->window()->activateWindow();
    QApplication::setActiveWindow(grid->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid->window()));
    const QRect cell = grid->cellRect(grid->frozenCols(), recNo); // a column that scrolls
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->viewport()->mapFrom(grid, cell.center()));
    idle();
}

class ZzgsEditorKeys : public EditorTest
{
protected:
    std::unique_ptr<TZZGSItemsForm> openShown()
    {
        auto form = openForm(
            {{1, 1, QStringLiteral("一")}, {2, 1, QStringLiteral("二")}, {3, 2, QStringLiteral("三")}},
            linksXml({{7, 3, 1, QStringLiteral("A1"), QStringLiteral("属性甲"), {}},
                      {7, 3, 3, QStringLiteral("A2"), QStringLiteral("属性乙"), {}}}));
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
    void press(Qt::Key key)
    {
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), key);
    }

    testsupport::ModalScript modal;
};

} // namespace

TEST_F(ZzgsEditorKeys, TheListClickedIntoComesToTheFront)
{
    auto form = openShown();
    for (TBaseListFrame *list : {form->lst_items, form->lst_links, form->lst_items}) {
        clickRow(list, list == form->lst_items ? 2 : 1); // an entry, and its link
        EXPECT_TRUE(list->DBGridEh1->hasFocus()) << qPrintable(list->objectName());
        EXPECT_EQ(list->ActionList1->positionInWindow(), 0) << qPrintable(list->objectName());
    }
    // F5 goes to the list in front (the editor's lists have no reload of their own).
    QStringList reloaded;
    for (TBaseListFrame *list : {form->lst_items, form->lst_links})
        list->setOnRefresh([&reloaded, list](qnfa::DataSet *&) { reloaded << list->objectName(); });
    clickRow(form->lst_links, 1);
    press(Qt::Key_F5);
    clickRow(form->lst_items, 2);
    press(Qt::Key_F5);
    EXPECT_EQ(reloaded, (QStringList{QStringLiteral("lst_links"), QStringLiteral("lst_items")}));
    form->hide();
}

TEST_F(ZzgsEditorKeys, InsDelAndEnterInTheEntriesListRunItsCommands)
{
    auto form = openShown();
    qnfa::DataSet *ds = form->itemsDataSet();
    clickRow(form->lst_items, 5); // hh 3, voucher 2
    ASSERT_EQ(ds->fieldValue(QStringLiteral("l_hh")).toInt(), 3);

    boxes.answer(2); // Cancel
    press(Qt::Key_Delete);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("请确认是否删除转账公式分录“三”？"));

    host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({}));
    host.reply(QStringLiteral("Account_QN_ZZGS_Item"), 0, itemXml(2, QStringLiteral("三")));
    modal.cancel();
    press(Qt::Key_Return);
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_Item")),
              QStringLiteral("<Param Ztbh=\"7\" Zbbh=\"3\" Hh=\"3\"/>"));

    host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({}));
    modal.cancel();
    press(Qt::Key_Insert);
    EXPECT_EQ(modal.shown(), (QStringList{QStringLiteral("ZZGSItemForm"), QStringLiteral("ZZGSItemForm")}));

    // Enter on a header row opens the voucher's condition, as the double click does; Del does nothing.
    clickRow(form->lst_items, 4);
    ASSERT_TRUE(form->isHeaderRow(ds->recNo()));
    modal.cancel();
    press(Qt::Key_Return);
    ASSERT_EQ(modal.shown().size(), 3);
    EXPECT_NE(modal.shown().last(), QStringLiteral("ZZGSItemForm"));
    press(Qt::Key_Delete);
    EXPECT_EQ(boxes.count(), 1);

    // The links list is another list: Del there deletes the link (as its menu does), never an
    // entry, and Enter opens the attribute picker as its double click does.
    clickRow(form->lst_items, 5);
    clickRow(form->lst_links, 1);
    ASSERT_TRUE(form->lst_links->DBGridEh1->hasFocus());
    host.reply(QStringLiteral("Account_QN_ZZGS_DeleteLink"), 0);
    host.reply(QStringLiteral("Account_QN_ZZGS_Links"), 0, linksXml({}));
    press(Qt::Key_Delete);
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_DeleteLink")),
              QStringLiteral("<Param FundID=\"7\" ItemID=\"3\" Hh=\"3\" qn_code=\"A2\"/>"));
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_TRUE(host.callsTo(QStringLiteral("Account_QN_ZZGS_DeleteItem")).isEmpty());
    const int before = int(host.calls().size());
    press(Qt::Key_Return);
    QStringList asked;
    for (int i = before; i < host.calls().size(); ++i)
        asked << host.calls().at(i).service;
    EXPECT_TRUE(asked.contains(QStringLiteral("Market_List_Enum2"))) << "the picker loads its markets";
    form->hide();
}

// OK is not the default button of the editor or of its query dialog: Enter in a field stays in the
// field, although the button bar makes its OK the default every time it is shown.
TEST_F(ZzgsEditorKeys, EnterInAFieldClosesNeitherTheEditorNorTheQueryDialog)
{
    auto form = openShown();
    form->Edt_ZZGS_Note->setFocus();
    QTest::keyClick(form->Edt_ZZGS_Note, Qt::Key_Return);
    EXPECT_TRUE(form->isVisible()) << "Enter in the description";
    EXPECT_NE(form->result(), int(QDialog::Accepted));
    EXPECT_TRUE(host.envelopes().isEmpty()) << "nothing saved";

    FreeZZGSQueryForm();
    host.reply(QStringLiteral("Account_List"), 0,
               testsupport::xmlFor(
                   {testsupport::field("L_ID", qnfa::DataType::Integer), testsupport::field("VC_NAME")},
                   {{1, QStringLiteral("华夏成长")}}));
    modal.then([](QDialog &d) {
        auto *year = d.findChild<QSpinBox *>(QStringLiteral("qt_calendar_yearedit"));
        EXPECT_TRUE(year);
        if (year) QTest::keyClick(year, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible()) << "Enter in the calendar's year";
        return testsupport::ModalScript::clickCancel(d);
    });
    QString book, date;
    EXPECT_FALSE(GetZZGSQueryParam(book, date));
    FreeZZGSQueryForm();
    form->hide();
}
