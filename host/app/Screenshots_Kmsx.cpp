#include "Screenshots.h"

#include <QAction>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

// The account-attribute dialog in view mode, opened on a stock cost account of the template book.
namespace implhost {
namespace {
ScreenshotRegistration kmsxViewStep("kmsx_view", 21, [](ScreenshotContext &ctx, QString &error) {
    QWidget *w = ctx.openTool(QStringLiteral("kmsx"));
    if (!w) {
        error = QStringLiteral("插件没有给出工具窗口 kmsx");
        return false;
    }
    if (auto *locate = w->findChild<QLineEdit *>(QStringLiteral("edtKMDW")))
        locate->setText(QStringLiteral("11020101"));
    QAction *view = w->findChild<QAction *>(QStringLiteral("acOpen"));
    if (!view) {
        error = QStringLiteral("账户属性窗口没有查看功能 acOpen");
        return false;
    }
    // A real wait of the event loop: the window's actions follow the data when the loop goes idle.
    QEventLoop idle;
    QTimer::singleShot(300, &idle, &QEventLoop::quit);
    idle.exec();
    return ctx.grabModal([view] { view->trigger(); }, QStringLiteral("kmsx_view.png"), &error);
});
} // namespace
} // namespace implhost
