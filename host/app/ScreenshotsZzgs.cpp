/*
 * Helpers for pictures of the ZZGS window: one opens the tool with its first tree entry selected,
 * the other makes a table row current by the text of a cell.
 */
#include "ScreenshotsZzgs.h"

#include "Screenshots.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QWidget>

namespace implhost::zzgsshots {

QWidget *openCatalogue(ScreenshotContext &ctx, QString &error)
{
    QWidget *w = ctx.openTool(QStringLiteral("ZZGS"));
    if (!w) {
        error = QStringLiteral("插件没有给出工具窗口 ZZGS");
        return nullptr;
    }
    // A missing or empty tree is no error; the window is returned as it opened.
    if (auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        tree && tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0)); // 全部: every voucher type
    ctx.settle(300);
    return w;
}

bool selectRowShowing(QTableView *view, const QString &text)
{
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model) return false;
    // Scans row by row and stops at the first cell whose whole text matches, so "12" does not find
    // "123".
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->index(r, c).data().toString() == text) {
                view->setCurrentIndex(model->index(r, c));
                return true;
            }
    return false;
}

} // namespace implhost::zzgsshots
