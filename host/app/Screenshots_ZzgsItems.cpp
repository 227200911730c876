#include "Screenshots.h"
#include "ScreenshotsZzgs.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QTableView>
#include <QWidget>

// The formula editor on the demo formula 股票买入清算 of the first book: its entries under the
// header rows of its two vouchers.
namespace implhost {
namespace {
const QString DemoFormula = QStringLiteral("股票买入清算");

ScreenshotRegistration zzgsItemsStep("zzgs_items", 12, [](ScreenshotContext &ctx, QString &error) {
    QWidget *w = zzgsshots::openCatalogue(ctx, error);
    if (!w) return false;
    QWidget *frame = w->findChild<QWidget *>(QStringLiteral("ZZGSFrame"));
    auto *grid = frame ? frame->findChild<QTableView *>(QStringLiteral("DBGridEh1")) : nullptr;
    QAction *edit = frame ? frame->findChild<QAction *>(QStringLiteral("acEdit")) : nullptr;
    if (!grid || !edit) {
        error = QStringLiteral("转账公式窗口没有公式列表 ZZGSFrame 或编辑功能 acEdit");
        return false;
    }
    if (!zzgsshots::selectRowShowing(grid, DemoFormula) && grid->model() && grid->model()->rowCount() > 0)
        grid->setCurrentIndex(grid->model()->index(0, 0));
    ctx.settle(100);
    return ctx.grabModal([edit] { edit->trigger(); }, QStringLiteral("zzgs_items.png"), &error);
});
} // namespace
} // namespace implhost
