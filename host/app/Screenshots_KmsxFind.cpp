#include "Screenshots.h"

#include <qnlib/HostHooks.h>
#include <qnlib/Qnctrls.h>

#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

// The filter dialog of the account-attribute list with three conditions: codes that begin with
// 1102, names that contain 股票 and a security detail greater than 0.
namespace implhost {
namespace {
struct Condition
{
    const char *field;
    const char *code;
    const char *value;
};
const Condition kConditions[] = {
    {"VC_CODE", "2", "1102"}, {"VC_NAME_QN", "4", "股票"}, {"L_ZQLBMX1", "6", "0"}};

void fill(QDialog &dialog)
{
    auto *add = dialog.findChild<QPushButton *>(QStringLiteral("ToolButton1"));
    int n = 0;
    for (const Condition &c : kConditions) {
        ++n;
        auto *zd = dialog.findChild<qnlib::TqnComboBoxValue *>(QStringLiteral("zd%1").arg(n));
        if (!zd) return;
        if (!zd->isVisibleTo(&dialog) && add) add->click();
        zd->SetValue(QString::fromLatin1(c.field));
        if (auto *tj = dialog.findChild<qnlib::TqnComboBoxValue *>(QStringLiteral("tj%1").arg(n)))
            tj->SetValue(QString::fromLatin1(c.code));
        for (const char *editor : {"Edit%1", "cEdit%1"}) {
            auto *e = dialog.findChild<QLineEdit *>(QString::fromLatin1(editor).arg(n));
            if (!e || !e->isVisibleTo(&dialog)) continue;
            // The number edit takes its value, shown in its display format.
            if (e->property("value").isValid())
                e->setProperty("value", QString::fromUtf8(c.value).toDouble());
            else
                e->setText(QString::fromUtf8(c.value));
        }
    }
    // Rows left over from an earlier find stay as they were restored; the picture shows three.
}

ScreenshotRegistration kmsxFindStep("kmsx_find", 22, [](ScreenshotContext &ctx, QString &error) {
    QWidget *w = ctx.openTool(QStringLiteral("kmsx"));
    if (!w) {
        error = QStringLiteral("插件没有给出工具窗口 kmsx");
        return false;
    }
    QAction *find = w->findChild<QAction *>(QStringLiteral("acFind"));
    if (!find) {
        error = QStringLiteral("账户属性窗口没有查找功能 acFind");
        return false;
    }
    QEventLoop idle; // the find action follows the data when the loop goes idle
    QTimer::singleShot(300, &idle, &QEventLoop::quit);
    idle.exec();
    bool shown = false, saved = false;
    qnlib::setModalHandler([&](QDialog &dialog) {
        if (shown) return int(QDialog::Rejected);
        shown = true;
        fill(dialog);
        ScreenshotContext::settle(300);
        saved = ctx.grab(&dialog, QStringLiteral("kmsx_find.png"), &error);
        dialog.reject(); // nothing is filtered or remembered
        return int(QDialog::Rejected);
    });
    find->trigger();
    qnlib::setModalHandler({});
    if (!shown) error = QStringLiteral("没有弹出筛选对话框");
    return saved;
});
} // namespace
} // namespace implhost
