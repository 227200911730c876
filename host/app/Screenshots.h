#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace implhost {

class PluginLoader;
class HostServiceProvider;

// What a screenshot step can do: open tool windows on the demo data, grab windows, and grab the
// modal dialog that an action shows.
class ScreenshotContext
{
public:
    ScreenshotContext(const QString &directory, PluginLoader &plugin, HostServiceProvider &provider,
                      QWidget *mainWindow);
    ~ScreenshotContext();

    // Asks the plug-in for the tool window, shows it and lets it load; null for an unknown tool.
    // The window is closed when the screenshots are done.
    QWidget *openTool(const QString &toolName);
    // Saves the window as DIR/fileName (PNG); false with *error on failure.
    bool grab(QWidget *window, const QString &fileName, QString *error = nullptr);
    // Runs trigger (for example an action's trigger()); the first modal dialog it shows through the
    // host's modal hook is let load, grabbed as DIR/fileName and cancelled. False when no dialog came.
    bool grabModal(const std::function<void()> &trigger, const QString &fileName, QString *error = nullptr);
    // Processes events for about ms milliseconds so windows load and lay out.
    static void settle(int ms = 1000);

    QString directory() const { return m_directory; }
    QStringList written() const { return m_written; }
    HostServiceProvider &provider() { return m_provider; }
    QWidget *mainWindow() const { return m_mainWindow; }

private:
    QString m_directory;
    PluginLoader &m_plugin;
    HostServiceProvider &m_provider;
    QWidget *m_mainWindow;
    QList<QPointer<QWidget>> m_opened;
    QStringList m_written;
};

// One step: returns false with error set when it could not take its picture.
using ScreenshotStep = std::function<bool(ScreenshotContext &ctx, QString &error)>;

struct ScreenshotStepInfo
{
    QString name;
    int order = 100;
    ScreenshotStep run;
};

// Steps run in ascending order (then by name). The host's own steps: 0 the main window, 10 the
// transfer-formula window ("zzgs.png"), 20 the account-attribute window ("kmsx.png"). A tool's
// further pictures go into a file host/app/Screenshots_<Tool>.cpp holding, for example,
//     static ScreenshotRegistration reg("zzgs_items", 30, [](ScreenshotContext &ctx, QString &e) {...});
void addScreenshotStep(const QString &name, int order, ScreenshotStep step);
QList<ScreenshotStepInfo> screenshotSteps(); // sorted

struct ScreenshotRegistration
{
    ScreenshotRegistration(const char *name, int order, ScreenshotStep step);
};

// Runs every step; the failures are written to standard error. Returns the number of failed steps.
int runScreenshots(ScreenshotContext &ctx);

} // namespace implhost
