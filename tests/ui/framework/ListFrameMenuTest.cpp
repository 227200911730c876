// The list's context menu: a right click anywhere on the grid (rows in frozen and scrolling columns,
// indicator, titles, the empty area) opens it, a row clicked becomes current first; hidden entries
// take their separators with them and separators carry no text.
#include "ListFrameFixture.h"
#include "support/QtPrinters.h"

#include "widgets/PopupMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QTest>

using namespace fixture;

namespace {

// A right click as the window system delivers it: the press goes to the widget under the mouse,
// then a context-menu event to the same widget.
void rightClick(QWidget *grid, const QPoint &posInGrid)
{
    QWidget *target = grid->childAt(posInGrid);
    if (!target) target = grid;
    const QPoint local = target->mapFrom(grid, posInGrid);
    QTest::mousePress(target, Qt::RightButton, {}, local);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
    QApplication::sendEvent(target, &menuEvent);
}

// The entries the open menu shows, in order ("-" for a separator).
QStringList shownEntries(QMenu *menu)
{
    QStringList shown;
    for (QAction *a : menu->actions())
        if (a->isVisible() && !menu->actionGeometry(a).isEmpty())
            shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return shown;
}

class ListFrameMenu : public ListFrameTest
{
protected:
    void SetUp() override
    {
        ListFrameTest::SetUp();
        grid->setFrozenCols(1);
        load();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

} // namespace

TEST_F(ListFrameMenu, ARightClickAnywhereOnTheGridOpensTheMenu)
{
    const struct
    {
        const char *where;
        std::function<QPoint()> pos;
        int row; // the row made current, 0: unchanged
    } cases[] = {
        {"frozen column of row 3", [&] { return grid->cellRect(0, 3).center(); }, 3},
        {"scrolling column of row 4", [&] { return grid->cellRect(2, 4).center(); }, 4},
        {"indicator of row 5",
         [&] {
             const QRect r = grid->cellRect(0, 5);
             return QPoint(grid->verticalHeader()->geometry().center().x(), r.center().y());
         },
         5},
        {"title row",
         [&] {
             return QPoint(grid->cellRect(2, 1).center().x(),
                           grid->horizontalHeader()->geometry().center().y());
         },
         0},
        {"empty area below the rows",
         [&] { return QPoint(grid->cellRect(2, 1).center().x(), grid->height() - 10); }, 0},
        {"empty area under the frozen column",
         [&] { return QPoint(grid->cellRect(0, 1).center().x(), grid->height() - 10); }, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        ds()->setRecNo(1);
        rightClick(grid, c.pos());
        EXPECT_TRUE(frame->PopupMenu1->isVisible());
        EXPECT_EQ(frame->PopupMenu1->popupComponent(), grid);
        EXPECT_EQ(ds()->recNo(), c.row ? c.row : 1);
        frame->PopupMenu1->hide();
    }
}

TEST_F(ListFrameMenu, HiddenEntriesTakeTheirSeparatorsWithThem)
{
    // A list without view and verification: 查看, 复核, 撤回 and 取消复核 are hidden.
    frame->PopupMenu1->popup(grid->mapToGlobal(QPoint(20, 40)));
    const QString shots = qEnvironmentVariable("IMPLDESK_SHOTS");
    if (!shots.isEmpty()) frame->PopupMenu1->grab().save(shots + QStringLiteral("/list_menu.png"));
    EXPECT_EQ(shownEntries(frame->PopupMenu1),
              (QStringList{QStringLiteral("新建"), QStringLiteral("编辑"), QStringLiteral("删除"),
                           QStringLiteral("-"), QStringLiteral("刷新"), QStringLiteral("查找")}));
    frame->PopupMenu1->hide();

    // With a view hook, 查看 leads and its separator comes back.
    frame->SetOnOpenNode([](const QVariant &) { return false; });
    frame->PopupMenu1->popup(grid->mapToGlobal(QPoint(20, 40)));
    EXPECT_EQ(shownEntries(frame->PopupMenu1),
              (QStringList{QStringLiteral("查看"), QStringLiteral("-"), QStringLiteral("新建"),
                           QStringLiteral("编辑"), QStringLiteral("删除"), QStringLiteral("-"),
                           QStringLiteral("刷新"), QStringLiteral("查找")}));
    frame->PopupMenu1->hide();

    for (QAction *a : frame->PopupMenu1->actions())
        if (a->isSeparator()) EXPECT_TRUE(a->text().isEmpty()) << qPrintable(a->objectName());
    frame->SetColVisibility(true);
    frame->PopupMenu1->popup(grid->mapToGlobal(QPoint(20, 40)));
    frame->PopupMenu1->hide();
    for (QAction *a : frame->PopupMenu1->actions())
        if (a->isSeparator()) EXPECT_TRUE(a->text().isEmpty()) << "the separator before 显示";
}
