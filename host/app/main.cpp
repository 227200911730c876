// implhost: the reference host. It owns the application object, writes the colour scheme block,
// keeps the configuration, answers every business service from SQLite and loads the plug-in.

#include "ColourBlock.h"
#include "HostOptions.h"
#include "MainWindow.h"
#include "PluginLoader.h"
#include "QtTranslations.h"
#include "Screenshots.h"

#include <HostServiceProvider.h>
#include <qnCommon.h>
#include <qnSkin.h>
#include <qnfa/Dllinterface.h>
#include <qnlib/Application.h>
#include <qnlib/HostHooks.h>
#include <qnlib/Qniniutils.h>
#include <qnlib/Qnwinutils.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

bool interactive(const implhost::HostOptions &opts)
{
    return opts.screenshotDir.isEmpty() && QGuiApplication::platformName() != QLatin1String("offscreen") &&
           QGuiApplication::platformName() != QLatin1String("minimal");
}

int fail(const implhost::HostOptions &opts, const QString &text)
{
    std::fprintf(stderr, "implhost: %s\n", qPrintable(text));
    if (interactive(opts)) qnlib::qnMsgBox(text, QStringLiteral("ImplDesk 参考宿主"), qnlib::MB_ICONSTOP);
    return 1;
}

// Windows ask for 宋体; where it is missing the installed CJK font stands in.
void applyHostFont(QApplication &app)
{
    const QStringList fallback = {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), QStringList{QStringLiteral("SimSun")} + fallback);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), fallback);
    app.setFont(qnSkinFont());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ImplDesk"));
    QApplication::setApplicationName(QStringLiteral("implhost"));
    QApplication::setApplicationVersion(QStringLiteral(IMPLHOST_VERSION));
    applyHostFont(app);
    // Standard dialogs (the save dialog, its overwrite question) speak the system's language.
    implhost::installQtTranslations(app, QLocale::system());

    implhost::HostOptions opts;
    QString message;
    switch (implhost::HostOptions::parse(app.arguments(), opts, &message)) {
    case implhost::HostOptions::Parse::Exit:
        std::fprintf(stdout, "%s", qPrintable(message));
        return 0;
    case implhost::HostOptions::Parse::Error:
        std::fprintf(stderr, "implhost: %s\n", qPrintable(message));
        return 2;
    case implhost::HostOptions::Parse::Ok:
        break;
    }
    if (!opts.screenshotDir.isEmpty()) {
        // Nobody is there to answer: messages go to standard error and count as OK.
        qnlib::setMsgBoxHandler([](const QString &text, const QString &caption, int) {
            std::fprintf(stderr, "implhost: [%s] %s\n", qPrintable(caption), qPrintable(text));
            return 1;
        });
    }

    // The application object first: the colour block is named after its handle, and the block
    // must exist before the plug-in loads.
    std::unique_ptr<qnlib::Application> hostApp(qnlib::Application::create());
    implhost::ColourBlock colours;
    if (!colours.create(hostApp->handle(), &message)) return fail(opts, message);
    colours.writeDefaultScheme();

    QDir().mkpath(QFileInfo(opts.config).absolutePath());
    if (!QFileInfo::exists(opts.config)) {
        // A host's configuration file exists from its first start: the plug-in writes only into an
        // existing one (the last filter conditions, for example).
        QFile created(opts.config);
        created.open(QIODevice::WriteOnly);
    }
    qnlib::setIniFilename(opts.config);
    const QString sysInfo = implhost::HostOptions::sysInfoFile();
    implhost::ensureSysInfoDefaults(sysInfo);
    qnCommonSetConfigFile(sysInfo);

    implhost::HostServiceProvider provider;
    if (!provider.open(opts.database, opts.demoData, &message)) return fail(opts, message);
    if (!opts.trace.isEmpty() && !provider.setTrace(opts.trace, &message)) return fail(opts, message);
    qnfa::setServiceProvider(&provider);
    qnCommonSetProvider(&provider);
    qnfa::setHostLibraryPath(implhost::PluginLoader::hostLibraryDirectory());

    implhost::PluginLoader plugin;
    if (!plugin.load(opts.plugin, &message)) return fail(opts, message);

    int rc = 0;
    {
        implhost::MainWindow window(plugin, provider.databasePath());
        hostApp->setMainWindow(&window);
        window.show();
        if (!opts.screenshotDir.isEmpty()) {
            implhost::ScreenshotContext ctx(opts.screenshotDir, plugin, provider, &window);
            const int failed = implhost::runScreenshots(ctx);
            for (const QString &f : ctx.written())
                std::fprintf(stdout, "%s\n", qPrintable(QDir::toNativeSeparators(f)));
            rc = failed ? 1 : 0;
        } else {
            if (!opts.tool.isEmpty()) window.openTool(opts.tool);
            rc = app.exec();
        }
        hostApp->setMainWindow(nullptr);
    }
    // The tool windows go with the application object while the plug-in is still loaded; then the
    // plug-in is unloaded while the application still runs, so that it frees what it keeps.
    hostApp.reset();
    plugin.unload();
    qnCommonSetProvider(nullptr);
    qnfa::setServiceProvider(nullptr);
    return rc;
}
