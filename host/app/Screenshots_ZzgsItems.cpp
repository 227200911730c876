#include "Screenshots.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QTableView>
#include <QTreeWidget>
#include <QWidget>

// The formula editor on the demo formula 股票买入清算 of the first book: its entries under the
// header rows of its two vouchers.
namespace implhost {
namespace {
const QString DemoFormula = QStringLiteral("股票买入清算");

// Makes the row showing text current; false when no row shows it.
bool selectRowShowing(QTableView *view, const QString &text)
{
    const QAbstractItemModel *model = view->model();
    if (!model) return false;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->index(r, c).data().toString() == text) {
                view->setCurrentIndex(model->index(r, c));
                return true;
            }
    return false;
}

ScreenshotRegistration zzgsItemsStep("zzgs_items", 12, [](ScreenshotContext &ctx, QString &error) {
    QWidget *w = ctx.openTool(QStringLiteral("ZZGS"));
    if (!w) {
        error = QStringLiteral("插件没有给出工具窗口 ZZGS");
        return false;
    }
    if (auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        tree && tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0)); // 全部: every voucher type
    ctx.settle(300);
    QWidget *frame = w->findChild<QWidget *>(QStringLiteral("ZZGSFrame"));
    auto *grid = frame ? frame->findChild<QTableView *>(QStringLiteral("DBGridEh1")) : nullptr;
    QAction *edit = frame ? frame->findChild<QAction *>(QStringLiteral("acEdit")) : nullptr;
    if (!grid || !edit) {
        error = QStringLiteral("转账公式窗口没有公式列表 ZZGSFrame 或编辑功能 acEdit");
        return false;
    }
    if (!selectRowShowing(grid, DemoFormula) && grid->model() && grid->model()->rowCount() > 0)
        grid->setCurrentIndex(grid->model()->index(0, 0));
    ctx.settle(100);
    return ctx.grabModal([edit] { edit->trigger(); }, QStringLiteral("zzgs_items.png"), &error);
});
} // namespace
} // namespace implhost
