// The formula catalogue window: books, the voucher-type tree, the list, deleting and opening.
#include "CatalogueFixture.h"

#include "framework/Base_ListFrame.h"
#include "widgets/ActionList.h"
#include "zzgs/Tool_ZZGS.h"

#include "data/DataSet.h"

#include <qnlib/Application.h>
#include <qnlib/Qnctrls.h>

#include <QHeaderView>
#include <QSplitterHandle>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace zzgsui;

namespace {
const QString Port = QStringLiteral("Account_QN_ZZGS_Port");
const QString Pzlx = QStringLiteral("Account_QN_ZZGS_Pzlx");
const QString List = QStringLiteral("Account_QN_ZZGS");
const QString Del = QStringLiteral("Account_QN_ZZGS_Delete");

// The request for a whole list has ItemID 0, whereas opening one formula sends its number. Type
// "0" stands for all types: listParam(2, "6") is book 2 narrowed to type 6.
QString listParam(int book, const char *type)
{
    return QStringLiteral("<Param FundID=\"%1\" ItemID=\"0\" Pzlx=\"%2\"/>")
        .arg(book)
        .arg(QLatin1String(type));
}
} // namespace

class Catalogue : public ScriptedHostTest
{
protected:
    // Building the window already requests the books, so the reply for Port has to be scripted
    // before this call. The types and the formula list wait for the first show.
    std::unique_ptr<TZZGSForm> create()
    {
        return std::make_unique<TZZGSForm>(qnlib::Application::instance()->owner());
    }
    // A window with two books, three voucher types and the formulas of book 1 on the list.
    std::unique_ptr<TZZGSForm> opened()
    {
        // One reply per service is enough for the first show. A test that causes another list
        // request scripts its own reply first.
        host.reply(Port, 0, booksXml());
        host.reply(Pzlx, 0, typesXml());
        host.reply(List, 0,
                   formulasXml({{1, 101, QStringLiteral("7"), QStringLiteral("股票买入清算")},
                                {1, 104, QStringLiteral("6"), QStringLiteral("基金管理费计提")}}));
        auto form = create();
        form->show();
        return form;
    }
    // Returns -1 when there is no data set, so an unloaded list cannot pass for a loaded one with
    // 0 rows.
    static int rows(TZZGSForm &f)
    {
        return f.ZZGSFrame->dataSet() ? f.ZZGSFrame->dataSet()->recordCount() : -1;
    }
    // Finds the first tree item with this type code, or null when there is none.
    static QTreeWidgetItem *node(TZZGSForm &f, const QString &code)
    {
        for (QTreeWidgetItemIterator it(f.TreeView1); *it; ++it)
            if ((*it)->data(0, TMyNode::TypeCodeRole).toString() == code) return *it;
        return nullptr;
    }
};

TEST_F(Catalogue, BookRequestCarriesTheTemplateOptionAndFillsTheSelector)
{
    // The text 160 occurs in both option lists, but in the second only as the start of 1600. The
    // expected flags 1 and 0 therefore demand that entries are compared whole; a plain substring
    // search would send 1 twice.
    for (const auto &[options, flag] : {std::pair{"12,160,201", "1"}, std::pair{"1600,16", "0"}}) {
        // Clearing also forgets the recorded calls, which lets the second pass expect exactly one
        // book request. The dictionary reply is scripted again afterwards, and the options are
        // written before the constructor sends its request.
        host.clear();
        host.reply(QStringLiteral("Host_Dictionary"), 0, dictionaryXml())
            .sticky(QStringLiteral("Host_Dictionary"));
        setOptions(QLatin1String(options));
        host.reply(Port, 0, booksXml());
        auto form = create();
        EXPECT_EQ(
            params(Port),
            QStringList{QStringLiteral("<Param State=\"0\" bxmbxzz=\"%1\"/>").arg(QLatin1String(flag))});
        EXPECT_FALSE(host.callsTo(Port).constFirst().ansi);
        EXPECT_EQ(form->ZTComboBox->count(), 2);
        EXPECT_EQ(form->ZTComboBox->currentText(), QStringLiteral("1_华夏成长证券投资基金"));
        EXPECT_EQ(form->ZTComboBox->Value(), QStringLiteral("1"));
        EXPECT_FALSE(form->ZTComboBox->isEditable()) << "a drop-down list: no text to type over";
        EXPECT_TRUE(params(List).isEmpty()) << "selecting the first book does not load the list";
        EXPECT_EQ(form->objectName(), QStringLiteral("ZZGSForm"));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("转账公式管理"));
        // Holds before the window was ever shown: with no tree and no list there is no current
        // formula, and the type falls back to "0" for all.
        EXPECT_EQ(form->CurItemID(), 0);
        EXPECT_EQ(form->CurPzlx(), QStringLiteral("0"));
    }
}

// Three ways to get no books: a failure with a text, a failure without one, and a success with no
// rows. Only the first raises a message.
TEST_F(Catalogue, AFailedOrEmptyBookListLeavesTheSelectorEmptyAndTheListUnloaded)
{
    struct Case
    {
        int code;
        QString result, error;
        int expectedBoxes;
    };
    const Case cases[] = {{-1, {}, QStringLiteral("数据库连接中断"), 1},
                          {-1, {}, {}, 0},
                          {0, xmlFor({field("L_ID", DT::Integer), field("VC_NAME")}, {}), {}, 0}};
    for (const Case &c : cases) {
        host.clear();
        host.reply(QStringLiteral("Host_Dictionary"), 0, dictionaryXml())
            .sticky(QStringLiteral("Host_Dictionary"));
        // The recorder keeps its boxes through the whole loop, so each case is judged by the
        // difference, not the total.
        const int before = boxes.count();
        host.reply(Port, c.code, c.result, c.error);
        host.reply(Pzlx, 0, typesXml());
        auto form = create();
        form->show();
        EXPECT_EQ(form->ZTComboBox->count(), 0);
        ASSERT_EQ(boxes.count() - before, c.expectedBoxes);
        if (c.expectedBoxes) {
            EXPECT_EQ(boxes.last().text, c.error);
            EXPECT_EQ(boxes.last().caption, QStringLiteral("获取账套列表"));
            EXPECT_EQ(boxes.last().flags, 48);
        }
        // Even an explicit refresh must not send a request while no book is selected, as there is
        // no FundID to put in it.
        form->ZZGSFrame->RefreshList();
        EXPECT_TRUE(params(List).isEmpty());
    }
}

// Follows the first show from the type request through the tree to the single list request, then
// checks that the same types translate the codes in the grid.
TEST_F(Catalogue, FirstShowBuildsTheTreeAndListsAllTypes)
{
    auto form = opened();
    ASSERT_EQ(host.callsTo(Pzlx).size(), 1);
    EXPECT_TRUE(host.callsTo(Pzlx).constFirst().ansi);
    EXPECT_TRUE(host.callsTo(Pzlx).constFirst().param.isEmpty());
    ASSERT_EQ(form->TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem *root = form->TreeView1->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("全部"));
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("计提凭证"));
    // The tree keeps the order of the reply, so child 1 is the second row, type 6. A type node has
    // the item code "0", the same value a list request sends as ItemID.
    EXPECT_EQ(static_cast<TMyNode *>(root->child(1))->FTypeCode(), QStringLiteral("6"));
    EXPECT_EQ(static_cast<TMyNode *>(root->child(1))->FItemCode(), QStringLiteral("0"));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(form->TreeView1->currentItem(), root);

    // Exactly one request: filling the book selector, building the tree and selecting the root
    // must not each load the list.
    EXPECT_EQ(params(List), QStringList{listParam(1, "0")});
    EXPECT_EQ(rows(*form), 2);
    DBGridColumnEh *type = form->ZZGSFrame->DBGridEh1->findColumn(QStringLiteral("VC_TYPE"));
    ASSERT_TRUE(type);
    // Keys and names are parallel lists, so code 7 at position 0 shows as the name at position 0.
    // Type 3 is absent from the scripted dictionary, which proves that the column is filled from
    // the type reply.
    EXPECT_EQ(type->keyList(), QStringList({"7", "6", "3"}));
    EXPECT_EQ(type->pickList(), QStringList({"清算凭证", "计提凭证", "收款凭证"}));
    EXPECT_EQ(type->displayText(1), QStringLiteral("清算凭证"));

    form->hide();
    form->show();
    EXPECT_EQ(host.callsTo(Pzlx).size(), 1) << "the tree is built at the first show only";
}

// The two filters combine: picking type 6 and then the second book asks for book 2 with type 6, so
// changing the book keeps the type.
TEST_F(Catalogue, TypeNodesAndBooksFilterTheList)
{
    auto form = opened();
    // Scripted before the selection changes, because setCurrentItem sends the list request at
    // once.
    host.reply(List, 0, formulasXml({{1, 104, QStringLiteral("6"), QStringLiteral("基金管理费计提")}}));
    form->TreeView1->setCurrentItem(node(*form, QStringLiteral("6")));
    EXPECT_EQ(form->CurPzlx(), QStringLiteral("6"));
    EXPECT_EQ(params(List).constLast(), listParam(1, "6"));
    EXPECT_EQ(rows(*form), 1);

    host.reply(List, 0, formulasXml({}));
    // Index 1 is the second entry of the selector, whose value is book 2.
    form->ZTComboBox->setCurrentIndex(1);
    EXPECT_EQ(params(List).constLast(), listParam(2, "6"));
    EXPECT_EQ(rows(*form), 0);
    EXPECT_EQ(host.callsTo(Pzlx).size(), 1) << "a book change does not rebuild the tree";
}

TEST_F(Catalogue, RebuildingTheTreeKeepsTheSelectedTypeOrFallsBackToTheRoot)
{
    auto form = opened();
    // Sticky, since selecting and rebuilding both reload the list and the test looks only at the
    // last request, not at how many there were.
    host.reply(List, 0, formulasXml({})).sticky(List);
    form->TreeView1->setCurrentItem(node(*form, QStringLiteral("6")));

    host.reply(Pzlx, 0, typesXml());
    form->RefreshNavPanel();
    // The selection is compared by type code, not by the item pointer from before, because a
    // rebuild may replace the items.
    EXPECT_EQ(form->TreeView1->currentItem()->data(0, TMyNode::TypeCodeRole).toString(), QStringLiteral("6"));
    EXPECT_EQ(params(List).constLast(), listParam(1, "6"));

    // Type 6 is gone from this reply, so the selection cannot be restored. The root takes over,
    // and the list must be requested again with type "0" or it would still show the old filter.
    host.reply(Pzlx, 0, typesXml(false));
    form->RefreshNavPanel();
    EXPECT_EQ(form->TreeView1->currentItem(), form->TreeView1->topLevelItem(0));
    EXPECT_EQ(params(List).constLast(), listParam(1, "0"));
}

// A type request that fails or brings no rows must leave the three existing nodes in place. Only a
// failure with a text is reported.
TEST_F(Catalogue, AFailedOrEmptyTypeListLeavesTheTree)
{
    auto form = opened();
    const int lists = params(List).size();
    struct Case
    {
        int code;
        QString result, error;
        bool box;
    };
    const Case cases[] = {{-1, {}, QStringLiteral("凭证类型表不存在"), true},
                          {-1, {}, {}, false},
                          {0, xmlFor({field("VC_BH"), field("VC_NAME")}, {}), {}, false}};
    for (const Case &c : cases) {
        const int before = boxes.count();
        host.reply(Pzlx, c.code, c.result, c.error);
        form->RefreshNavPanel();
        EXPECT_EQ(form->TreeView1->topLevelItem(0)->childCount(), 3);
        ASSERT_EQ(boxes.count() - before, c.box ? 1 : 0);
        if (c.box) {
            EXPECT_EQ(boxes.last().text, c.error);
            EXPECT_EQ(boxes.last().caption, QStringLiteral("获取凭证类型列表"));
            EXPECT_EQ(boxes.last().flags, 48);
        }
    }
    // Compared with the count taken before the loop: none of the three attempts may reload the
    // list, as the selection did not change.
    EXPECT_EQ(params(List).size(), lists);
}

// A failed refresh leaves the two loaded rows on screen instead of emptying the grid. The message
// depends on the host giving an error text.
TEST_F(Catalogue, AFailedListRequestKeepsTheRowsShown)
{
    auto form = opened();
    for (const QString &error : {QStringLiteral("查询超时"), QString()}) {
        const int before = boxes.count();
        host.reply(List, -1, {}, error);
        ActionList::executeAction(form->ZZGSFrame->acRefresh);
        EXPECT_EQ(rows(*form), 2);
        EXPECT_EQ(boxes.count() - before, error.isEmpty() ? 0 : 1);
    }
    // This box stems from the first pass; the second pass, with an empty error, added none.
    EXPECT_EQ(boxes.last().caption, QStringLiteral("获取转账公式列表"));
}

// Runs the same action three times: declined at the question, refused by the host, and carried
// out. Only the third may reload the list.
TEST_F(Catalogue, DeleteAsksFirstAndReloadsOnlyWhenTheHostDeleted)
{
    auto form = opened();
    // Record numbers start at 1, so this is formula 101. Its description appears in the question
    // and its number in the delete request.
    form->ZZGSFrame->dataSet()->setRecNo(1);
    const int lists = params(List).size();

    // This answer declines the question, so no delete request may reach the host. The two later
    // runs script no answer and do go on to the request.
    boxes.answer(2);
    ActionList::executeAction(form->ZZGSFrame->acDel);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("请确认是否删除转账公式“股票买入清算”？"));
    EXPECT_EQ(boxes.last().caption, QStringLiteral("确认删除"));
    EXPECT_EQ(boxes.last().flags, 33);
    EXPECT_TRUE(params(Del).isEmpty());

    host.reply(Del, -1, {}, QStringLiteral("公式正在使用"));
    ActionList::executeAction(form->ZZGSFrame->acDel);
    EXPECT_EQ(params(Del), QStringList{QStringLiteral("<Param FundID=\"1\" ItemID=\"101\"/>")});
    // The two boxes are the two questions. The host's error text from the refused delete is not
    // shown, unlike the texts of failed reads.
    EXPECT_EQ(boxes.count(), 2) << "a refused delete says nothing";
    EXPECT_EQ(params(List).size(), lists);

    host.reply(Del, 0);
    // The reload after a successful delete takes this reply, which holds only formula 104; the row
    // count of 1 below shows that the grid took it over.
    host.reply(List, 0, formulasXml({{1, 104, QStringLiteral("6"), QStringLiteral("基金管理费计提")}}));
    ActionList::executeAction(form->ZZGSFrame->acDel);
    // The log adds up over the test: one refused request and one successful one.
    EXPECT_EQ(params(Del).size(), 2);
    EXPECT_EQ(params(List).size(), lists + 1);
    EXPECT_EQ(rows(*form), 1);
}

// The editor's read and the catalogue's reload use the same service, so the order in which replies
// are scripted decides who gets which. The first goes to the editor, the second to the list.
TEST_F(Catalogue, DoubleClickOpensTheFormulaThenTheListReloads)
{
    auto form = opened();
    form->ZZGSFrame->dataSet()->setRecNo(2);
    host.reply(List, 0, formulasXml({})); // the editor finds no such formula and opens nothing
    host.reply(List, 0, formulasXml({{1, 104, QStringLiteral("6"), QStringLiteral("基金管理费计提")}}));
    form->ZZGSFrameDBGridEh1DblClick();
    const QStringList sent = params(List);
    ASSERT_EQ(sent.size(), 3);
    // Index 0 is the load at first show. The editor asks with the row's own number and type, 104
    // and 6, while the reload after it goes back to the window's filter, item 0 and type 0.
    EXPECT_EQ(sent.at(1), QStringLiteral("<Param FundID=\"1\" ItemID=\"104\" Pzlx=\"6\"/>"));
    EXPECT_EQ(sent.at(2), listParam(1, "0"));
    EXPECT_TRUE(modal.shown().isEmpty());
}

TEST_F(Catalogue, TheNavigationPanelIsOfferedThroughItsInterface)
{
    auto form = opened();
    QObject *object = form.get();
    // Going through a QObject pointer makes the cast depend on the interface the class declares to
    // Qt, not on a conversion the compiler could do by inheritance alone.
    IToolNavPanel *panel = qobject_cast<IToolNavPanel *>(object);
    ASSERT_TRUE(panel);
    // qobject_cast matches interfaces by this identifier, so changing the string on one side only
    // would make the cast return null.
    EXPECT_STREQ(qobject_interface_iid<IToolNavPanel *>(), "{49ABFB68-728E-467A-95FF-FA0C042DD4B4}");
    EXPECT_FALSE(form->Splitter1->isHidden());
    EXPECT_EQ(panel->GetNavPanel(), form->PnList);
    // Asking for the panel has a side effect: the splitter is hidden, as the panel is handed out
    // for use elsewhere. The check before the call makes sure it was visible until then.
    EXPECT_TRUE(form->Splitter1->isHidden());
    // These are object names, found at run time; renaming a widget breaks the lookup without any
    // compile error.
    for (const char *name : {"ToolBar1", "tbtnAdd", "tbtnEdit", "tbtnDel", "tbtnRefresh", "tbtnClose",
                             "PnList", "Panel1", "ZTComboBox", "TreeView1", "Splitter1", "ZZGSFrame"})
        EXPECT_TRUE(form->findChild<QWidget *>(QLatin1String(name))) << name;
}

// The window's design: the tool bar with its 43 x 53 buttons, the 190-pixel left part with the book
// panel over the tree, the 8-pixel splitter and the list's three columns.
TEST_F(Catalogue, TheWindowKeepsItsDesignLayout)
{
    auto form = opened();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const auto widget = [&form](const char *name) { return form->findChild<QWidget *>(QLatin1String(name)); };
    EXPECT_EQ(form->size(), QSize(800, 640));
    EXPECT_EQ(widget("ToolBar1")->geometry(), QRect(0, 0, 800, 53));
    // The buttons stand side by side without gaps, so the expected left edges are 0, 43, 86, 129
    // and 172.
    int left = 0;
    for (const char *name : {"tbtnAdd", "tbtnEdit", "tbtnDel", "tbtnRefresh", "tbtnClose"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(widget(name));
        EXPECT_EQ(widget(name)->geometry(), QRect(left, 0, 43, 53));
        left += 43;
    }
    EXPECT_EQ(widget("PnList")->width(), 190);
    EXPECT_EQ(widget("Panel1")->height(), 29);
    // The tree begins where the book panel ends: the panel is 29 high, so y is 29.
    EXPECT_EQ(widget("TreeView1")->y(), 29);
    EXPECT_EQ(widget("Splitter1")->width(), 8);
    EXPECT_EQ(form->TreeView1->indentation(), 23);
    EXPECT_EQ(form->TreeView1->iconSize(), QSize(20, 20));
    QStringList columns;
    for (DBGridColumnEh *c : form->ZZGSFrame->DBGridEh1->columns())
        columns << QStringLiteral("%1 %2 %3").arg(c->fieldName(), c->title()).arg(c->width());
    // Each entry reads field, title and width, in display order; swapping two columns fails the
    // check as well.
    EXPECT_EQ(columns, QStringList({"L_BH 转账公式编号 80", "VC_TYPE 转账公式类型 99", "VC_SM 公式说明 421"}));
}

// A double click through the grid at a real position: the title row and the empty area below the
// rows open nothing; every data row, the first one included, opens the editor on its formula, also
// from its indicator cell.
TEST_F(Catalogue, DoubleClickOnADataRowOpensItsFormulaAndElsewhereNothing)
{
    auto form = opened();
    form->resize(800, 500);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    DBGridEh *grid = form->ZZGSFrame->DBGridEh1;
    // The editor's read finds two formulas and so opens nothing; the catalogue then reloads.
    host.reply(List, 0,
               formulasXml({{1, 101, QStringLiteral("7"), QStringLiteral("股票买入清算")},
                            {1, 104, QStringLiteral("6"), QStringLiteral("基金管理费计提")}}))
        .sticky(List);
    // Picks out the editor's reads. Reloads of the catalogue carry ItemID 0 and would otherwise
    // hide whether a click opened anything.
    const auto opens = [this] {
        QStringList items;
        for (const QString &p : params(List))
            if (!p.contains(QLatin1String("ItemID=\"0\""))) items << p;
        return items;
    };
    const int textColumn = grid->columns().indexOf(grid->findColumn(QStringLiteral("VC_SM")));
    ASSERT_GE(textColumn, 0);
    // Cell rectangles are in the grid's coordinates, while mouse events go to its viewport.
    // Without the mapping a click would land off by the size of the headers.
    const auto inViewport = [grid](const QPoint &gridPos) {
        return grid->viewport()->mapFrom(grid, gridPos);
    };

    struct Click
    {
        const char *where;
        QWidget *widget;
        QPoint pos;
        QString opened; // the editor's request, "" for none
    };
    // Row 0 of cellRect is the title row, so data rows count from 1 here. The indicator's header
    // sections count from 0, which is why the first data row is section 0 in the table below.
    const QRect row1 = grid->cellRect(textColumn, 1), row2 = grid->cellRect(textColumn, 2);
    // An empty rectangle would mean the row is not on screen, and the clicks would then prove
    // nothing.
    ASSERT_FALSE(row1.isEmpty());
    QHeaderView *titles = grid->horizontalHeader();
    QHeaderView *indicator = grid->verticalHeader();
    const QString open101 = QStringLiteral("<Param FundID=\"1\" ItemID=\"101\" Pzlx=\"7\"/>");
    const QString open104 = QStringLiteral("<Param FundID=\"1\" ItemID=\"104\" Pzlx=\"6\"/>");
    const Click clicks[] = {
        {"title row",
         titles->viewport(),
         QPoint(titles->sectionViewportPosition(textColumn) + 20, titles->height() / 2),
         {}},
        {"first data row", grid->viewport(), inViewport(row1.center()), open101},
        {"second data row", grid->viewport(), inViewport(row2.center()), open104},
        {"below the last row",
         grid->viewport(),
         inViewport(QPoint(row2.center().x(), row2.bottom() + 40)),
         {}},
        {"indicator of the first row", indicator->viewport(),
         QPoint(indicator->width() / 2, indicator->sectionViewportPosition(0) + 5), open101},
    };
    // The cases share one window, and each is measured against the reads sent before it. A hit
    // adds exactly one read; a miss leaves the list unchanged.
    for (const Click &c : clicks) {
        const QStringList before = opens();
        QTest::mouseDClick(c.widget, Qt::LeftButton, Qt::NoModifier, c.pos);
        const QStringList now = opens();
        if (c.opened.isEmpty()) {
            EXPECT_EQ(now, before) << c.where;
        } else {
            ASSERT_EQ(now.size(), before.size() + 1) << c.where;
            EXPECT_EQ(now.constLast(), c.opened) << c.where;
        }
    }
    // The sticky reply holds two rows where the editor needs a single formula, so no dialog may
    // have come up in any case.
    EXPECT_TRUE(modal.shown().isEmpty());
}
