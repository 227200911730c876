// Action lists: update handlers at idle and before execution; tool bars and menu entries that
// follow actions; shortcut precedence between lists of one window.
#include "widgets/ActionList.h"
#include "widgets/IconList.h"
#include "widgets/PopupMenu.h"
#include "widgets/ToolBar.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(ActionList, UpdateRunsAtIdleAndBeforeExecution)
{
    QWidget owner;
    ActionList list(&owner);
    QAction *a = list.addAction("acGo", "走", 3);
    EXPECT_EQ(a->toolTip(), QStringLiteral("走"));
    EXPECT_EQ(actionImageIndex(a), 3);
    bool allowed = false;
    int updates = 0, runs = 0;
    // The handler is the only place that copies allowed into the action, so the enabled state
    // shows whether it has run.
    list.setOnUpdate(a, [&](QAction *s) {
        ++updates;
        s->setEnabled(allowed);
    });
    list.setOnExecute(a, [&](QAction *) { ++runs; });

    // A short run of the event loop gives the list idle time; nothing here calls execute.
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GT(updates, 0) << "idle ran the update handler";
    EXPECT_FALSE(a->isEnabled());

    allowed = true; // the state is stale now; executing updates first
    // The idle pass left the action disabled. Execution succeeds only if the update handler runs
    // first and enables it.
    EXPECT_TRUE(list.execute(a));
    EXPECT_EQ(runs, 1);
    allowed = false;
    // The reverse case: the action is still enabled from the last call, and the fresh update has
    // to stop the run.
    EXPECT_FALSE(list.execute(a));
    EXPECT_EQ(runs, 1);

    list.setOnExecute(a, {});
    // Allowed again, so the refusal can only come from the missing execute handler.
    allowed = true;
    EXPECT_FALSE(list.execute(a)) << "no execute handler";
    EXPECT_FALSE(list.hasOnExecute(a));
}

TEST(ActionList, MenuEntriesAndToolButtonsFollowTheirAction)
{
    QWidget owner;
    ActionList list(&owner);
    QAction *a = list.addAction("acAdd", "新建", 1);
    int runs = 0;
    list.setOnExecute(a, [&](QAction *) { ++runs; });

    PopupMenu menu;
    QAction *item = menu.addAction(QString());
    linkMenuItem(item, a, QStringLiteral("撤回"));
    EXPECT_EQ(item->text(), QStringLiteral("撤回"));
    EXPECT_EQ(linkedAction(item), a);

    IconList images(QSize(36, 34));
    QPixmap red(36, 34), blue(36, 34);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    images.add(red);
    images.add(blue);
    // The bar is given a pointer to images and is declared after it, so it is destroyed first.
    ToolBar bar;
    bar.setImages(&images);
    QToolButton *button = bar.addButton(a, QStringLiteral("tbtnAdd"));
    EXPECT_EQ(bar.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(button->text(), QStringLiteral("新建"));
    // The action's image index 1 selects the second picture, blue; red would mean that the index
    // was ignored or off by one.
    EXPECT_EQ(button->icon().pixmap(36, 34).toImage().pixelColor(5, 5), QColor(Qt::blue));

    // Only the action is changed from here on; the menu entry and the button have to follow by
    // themselves.
    a->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    a->setEnabled(true);
    a->setText(QStringLiteral("增加"));
    EXPECT_EQ(button->text(), QStringLiteral("增加"));
    EXPECT_EQ(item->text(), QStringLiteral("撤回")) << "an own caption stays";
    item->trigger();
    button->click();
    // One run from the menu entry and one from the button: neither path may be lost or fire twice.
    EXPECT_EQ(runs, 2);
}

TEST(ActionList, EarlierListOwnsASharedShortcut)
{
    // Both lists sit on sibling widgets of one window, so their window-wide shortcuts compete.
    QWidget window;
    auto *left = new QWidget(&window);
    auto *right = new QWidget(&window);
    ActionList first(left), second(right);
    QAction *a = first.addAction("acRefresh", "刷新");
    QAction *b = second.addAction("acRefresh", "刷新");
    QAction *own = second.addAction("acOwn", "自有");
    for (QAction *x : {a, b, own})
        (x == a ? first : second).setOnExecute(x, [](QAction *) {});
    a->setShortcut(Qt::Key_F5);
    b->setShortcut(Qt::Key_F5);
    own->setShortcut(Qt::Key_F6);
    EXPECT_EQ(first.positionInWindow(), 0);
    // Qt treats two window-wide F5 shortcuts as ambiguous and triggers neither action, so the
    // later list's is narrowed to its widget.
    EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut);
    EXPECT_EQ(b->shortcutContext(), Qt::WidgetShortcut);
    EXPECT_EQ(own->shortcutContext(), Qt::WindowShortcut) << "a shortcut no earlier list has";
    // Changing the order has to recompute the contexts in both lists, though no shortcut is set
    // again.
    second.moveToFront();
    EXPECT_EQ(second.positionInWindow(), 0);
    EXPECT_EQ(b->shortcutContext(), Qt::WindowShortcut);
    EXPECT_EQ(a->shortcutContext(), Qt::WidgetShortcut);
}
