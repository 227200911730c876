/*
 * Takes the host's pictures by running a list of registered steps, each of which opens or finds a
 * window and saves it as a PNG. Static ScreenshotRegistration objects fill the list before main
 * starts, and runScreenshots sorts a copy and runs it with one shared ScreenshotContext. The
 * context waits for windows to load, records the files written and owns the windows opened through
 * its openTool. Because it destroys those windows at its end, it must go before the plug-in is
 * unloaded.
 */
#include "Screenshots.h"
#include "MainWindow.h"
#include "PluginLoader.h"

#include <qnlib/HostHooks.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace implhost {

namespace {
// A static inside the function is built on first use, so registrations in other source files can
// append whatever the order of static initialisation.
QList<ScreenshotStepInfo> &registry()
{
    static QList<ScreenshotStepInfo> steps;
    return steps;
}

// The host's own pictures: the main window and each tool window as it opens.
ScreenshotRegistration mainWindowStep("implhost", 0, [](ScreenshotContext &ctx, QString &error) {
    // Having no main window counts as success, not as a failed step.
    if (!ctx.mainWindow()) return true;
    ctx.settle(300);
    return ctx.grab(ctx.mainWindow(), QStringLiteral("implhost.png"), &error);
});

// Both strings are captured by value because the step runs long after this call has returned.
ScreenshotStep toolStep(const QString &tool, const QString &file)
{
    return [tool, file](ScreenshotContext &ctx, QString &error) {
        QWidget *w = ctx.openTool(tool);
        if (!w) {
            error = QStringLiteral("插件没有给出工具窗口 %1").arg(tool);
            return false;
        }
        return ctx.grab(w, file, &error);
    };
}
ScreenshotRegistration zzgsStep("zzgs", 10, toolStep(QStringLiteral("ZZGS"), QStringLiteral("zzgs.png")));
ScreenshotRegistration kmsxStep("kmsx", 20, toolStep(QStringLiteral("kmsx"), QStringLiteral("kmsx.png")));

// Both tools inside the host's frame, tiled.
ScreenshotRegistration mdiStep("implhost_mdi", 90, [](ScreenshotContext &ctx, QString &error) {
    // Gives null both for no window and for one that is not a MainWindow; the step is then skipped
    // as a success.
    auto *frame = qobject_cast<MainWindow *>(ctx.mainWindow());
    if (!frame) return true;
    const bool wasMdi = frame->mdiMode();
    frame->setMdiMode(true);
    // If the first tool fails the second is not asked for, but the clean-up below still runs.
    const bool opened = frame->openTool(QStringLiteral("ZZGS")) && frame->openTool(QStringLiteral("kmsx"));
    frame->tileToolWindows();
    ctx.settle();
    const bool ok = opened && ctx.grab(frame, QStringLiteral("implhost_mdi.png"), &error);
    if (!opened) error = QStringLiteral("工具窗口没有打开");
    frame->closeToolWindows();
    // closeEvent saves the current mode to the settings file, so the temporary one must not
    // remain.
    frame->setMdiMode(wasMdi);
    return ok;
});
} // namespace

ScreenshotContext::ScreenshotContext(const QString &directory, PluginLoader &plugin,
                                     HostServiceProvider &provider, QWidget *mainWindow)
    : m_directory(directory), m_plugin(plugin), m_provider(provider), m_mainWindow(mainWindow)
{}

ScreenshotContext::~ScreenshotContext()
{
    for (const QPointer<QWidget> &w : std::as_const(m_opened)) {
        // close() lets the window do its own closing work, and the delete then removes it even if
        // it refused. For a window already destroyed the pointer is null and both do nothing.
        if (w) w->close();
        delete w.data();
    }
}

void ScreenshotContext::settle(int ms)
{
    // A real event loop, so that idle-time work (action updates) runs as it does for a person.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QWidget *ScreenshotContext::openTool(const QString &toolName)
{
    QWidget *w = m_plugin.showToolsForm(toolName);
    if (!w) return nullptr;
    m_opened << w;
    w->show();
    w->raise();
    settle();
    return w;
}

bool ScreenshotContext::grab(QWidget *window, const QString &fileName, QString *error)
{
    if (!window) {
        if (error) *error = QStringLiteral("没有窗口可截图: %1").arg(fileName);
        return false;
    }
    // mkpath also succeeds when the directory already exists, so each grab can call it.
    if (!QDir().mkpath(m_directory)) {
        if (error) *error = QStringLiteral("无法创建目录 %1").arg(m_directory);
        return false;
    }
    const QString path = QDir(m_directory).filePath(fileName);
    const QPixmap pixmap = window->grab();
    if (pixmap.isNull() || !pixmap.save(path, "PNG")) {
        if (error) *error = QStringLiteral("无法保存截图 %1").arg(path);
        return false;
    }
    m_written << path;
    return true;
}

// The handler runs while trigger() is still on the stack, which is why it may capture the locals
// by reference. The dialog has to appear before trigger returns: one opened later finds the
// handler gone and counts as not shown.
bool ScreenshotContext::grabModal(const std::function<void()> &trigger, const QString &fileName,
                                  QString *error)
{
    bool shown = false;
    bool saved = false;
    QString why;
    qnlib::setModalHandler([&](QDialog &dialog) {
        if (shown) // a dialog opened from the grabbed one: leave it at once
            return int(QDialog::Rejected);
        // Set before settle(), whose event loop may open a second dialog and enter this handler
        // again.
        shown = true;
        settle(500);
        saved = grab(&dialog, fileName, &why);
        dialog.reject();
        return int(QDialog::Rejected);
    });
    trigger();
    // Removed at once, since it refers to locals of this call.
    qnlib::setModalHandler({});
    settle(200);
    // Replaces the reason only when no dialog came; otherwise why holds what grab reported.
    if (!shown) why = QStringLiteral("没有弹出对话框: %1").arg(fileName);
    if (!saved && error) *error = why;
    return saved;
}

void addScreenshotStep(const QString &name, int order, ScreenshotStep step)
{
    registry().append({name, order, std::move(step)});
}

QList<ScreenshotStepInfo> screenshotSteps()
{
    QList<ScreenshotStepInfo> steps = registry();
    // The registry itself keeps its order. Step "zzgs" with 10 runs before "kmsx" with 20; names
    // decide only between equal orders, and full ties stay as registered.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const ScreenshotStepInfo &a, const ScreenshotStepInfo &b) {
                         return a.order != b.order ? a.order < b.order : a.name < b.name;
                     });
    return steps;
}

ScreenshotRegistration::ScreenshotRegistration(const char *name, int order, ScreenshotStep step)
{
    addScreenshotStep(QString::fromUtf8(name), order, std::move(step));
}

int runScreenshots(ScreenshotContext &ctx)
{
    int failed = 0;
    for (const ScreenshotStepInfo &s : screenshotSteps()) {
        QString error;
        bool ok = false;
        // A step that throws a std::exception counts as one failure, and the steps after it still
        // run.
        try {
            ok = s.run(ctx, error);
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
        if (!ok) {
            ++failed;
            std::fprintf(stderr, "implhost: screenshot %s failed: %s\n", qPrintable(s.name),
                         qPrintable(error));
        }
    }
    return failed;
}

} // namespace implhost
