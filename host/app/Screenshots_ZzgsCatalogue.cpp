/*
 * Registers a screenshot step that picks one voucher type in the tool window's tree, triggers the
 * add action and has the modal dialog this raises grabbed as zzgs_new.png.
 */
#include "Screenshots.h"

#include <QAction>
#include <QTreeWidget>
#include <QWidget>

// The new-formula dialog, opened from the transfer-formula window on the voucher type 清算凭证.
namespace implhost {
namespace {
ScreenshotRegistration zzgsNewStep("zzgs_new", 11, [](ScreenshotContext &ctx, QString &error) {
    QWidget *w = ctx.openTool(QStringLiteral("ZZGS"));
    if (!w) {
        error = QStringLiteral("插件没有给出工具窗口 ZZGS");
        return false;
    }
    // Searches only the direct children of the first top-level item. With no match the current
    // item stays as it was and the step still goes on.
    if (auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        tree && tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->childCount() > 0) {
        const QTreeWidgetItem *root = tree->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == QStringLiteral("清算凭证")) tree->setCurrentItem(root->child(i));
    }
    QAction *add = w->findChild<QAction *>(QStringLiteral("acAdd"));
    if (!add) {
        error = QStringLiteral("转账公式窗口没有新建功能 acAdd");
        return false;
    }
    ctx.settle(300);
    return ctx.grabModal([add] { add->trigger(); }, QStringLiteral("zzgs_new.png"), &error);
});
} // namespace
} // namespace implhost
