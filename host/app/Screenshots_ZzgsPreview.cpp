#include "Screenshots.h"
#include "ScreenshotsZzgs.h"

#include <qnlib/HostHooks.h>

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableView>

// The query dialog, and the formula editor's data browsing on the demo formula 股票买入清算 of the first
// book, previewed for that book on the demo trade day: the main SQL's rows and the flow rows of the selected
// one.
namespace implhost {
namespace {
const QString DemoFormula = QStringLiteral("股票买入清算");
const QDate DemoDay(2024, 3, 15);

// The query dialog: the first book, the demo day, its picture, OK.
int answerQueryDialog(ScreenshotContext &ctx, QDialog &dialog, QString &why, bool &saved)
{
    auto *books = dialog.findChild<QComboBox *>(QStringLiteral("ZTComboBox"));
    auto *calendar = dialog.findChild<QCalendarWidget *>(QStringLiteral("MonthCalendar1"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("RzDialogButtons1"));
    if (!books || !calendar || !buttons || books->count() == 0) return QDialog::Rejected;
    books->setCurrentIndex(0);
    calendar->setSelectedDate(DemoDay);
    ctx.settle(200);
    saved = ctx.grab(&dialog, QStringLiteral("zzgs_query.png"), &why);
    buttons->button(QDialogButtonBox::Ok)->click();
    return dialog.result();
}

ScreenshotRegistration zzgsPreviewStep("zzgs_preview", 13, [](ScreenshotContext &ctx, QString &error) {
    QWidget *w = zzgsshots::openCatalogue(ctx, error);
    if (!w) return false;
    QWidget *frame = w->findChild<QWidget *>(QStringLiteral("ZZGSFrame"));
    auto *grid = frame ? frame->findChild<QTableView *>(QStringLiteral("DBGridEh1")) : nullptr;
    QAction *edit = frame ? frame->findChild<QAction *>(QStringLiteral("acEdit")) : nullptr;
    if (!grid || !edit || !zzgsshots::selectRowShowing(grid, DemoFormula)) {
        error = QStringLiteral("转账公式窗口没有演示公式 %1").arg(DemoFormula);
        return false;
    }
    ctx.settle(100);

    bool editorShown = false, saved = false, querySaved = false;
    QString why = QStringLiteral("没有弹出转账公式定义窗口");
    qnlib::setModalHandler([&](QDialog &dialog) {
        if (dialog.objectName() == QLatin1String("ZZGSQueryForm"))
            return answerQueryDialog(ctx, dialog, why, querySaved);
        if (editorShown) return int(QDialog::Rejected);
        editorShown = true;
        ctx.settle(300);
        auto *query = dialog.findChild<QAction *>(QStringLiteral("Act_Query"));
        if (!query) {
            why = QStringLiteral("转账公式定义窗口没有数据浏览功能 Act_Query");
        } else {
            query->trigger();
            ctx.settle(500);
            saved = ctx.grab(&dialog, QStringLiteral("zzgs_preview.png"), &why);
        }
        dialog.reject();
        return int(QDialog::Rejected);
    });
    edit->trigger();
    qnlib::setModalHandler({});
    ctx.settle(200);
    if (!saved || !querySaved) error = why;
    return saved && querySaved;
});
} // namespace
} // namespace implhost
