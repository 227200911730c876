/*
 * Turns the command line into a HostOptions value, names the default files and fills in missing
 * SysInfo settings. parse prints nothing itself: help and error texts go back through message, and
 * the returned code tells the caller whether to go on. The fields of out are filled before the
 * tool name is checked, so they count only when the result is Ok.
 */
#include "HostOptions.h"

#include <qnCommon.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace implhost {

HostOptions::Parse HostOptions::parse(const QStringList &arguments, HostOptions &out, QString *message)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "ImplDesk 参考宿主: 加载 ImplDesk 插件并以 SQLite 或 PostgreSQL 数据库提供业务服务。"));
    const QCommandLineOption help = p.addHelpOption();
    const QCommandLineOption db(
        QStringLiteral("db"),
        QStringLiteral("数据库: SQLite 文件, 或 PostgreSQL 连接 URI postgresql://用户@主机/库 "
                       "(密码来自 PGPASSFILE 或环境)。新库创建时写入表结构和演示数据。"),
        QStringLiteral("PATH|URI"));
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("窗口位置等设置所在的配置文件。"), QStringLiteral("PATH"));
    const QCommandLineOption tool(QStringLiteral("tool"), QStringLiteral("启动时打开的工具: ZZGS 或 kmsx。"),
                                  QStringLiteral("NAME"));
    const QCommandLineOption shot(QStringLiteral("screenshot"),
                                  QStringLiteral("打开每个工具窗口, 截图保存到 DIR 后退出。"),
                                  QStringLiteral("DIR"));
    const QCommandLineOption trace(QStringLiteral("trace"), QStringLiteral("把每个业务请求及结果写入 FILE。"),
                                   QStringLiteral("FILE"));
    const QCommandLineOption plugin(QStringLiteral("plugin"),
                                    QStringLiteral("插件文件 (默认为程序旁的 ImplDesk)。"),
                                    QStringLiteral("PATH"));
    const QCommandLineOption noDemo(QStringLiteral("no-demo"),
                                    QStringLiteral("新建数据库时不写入演示数据。"));
    p.addOptions({db, config, tool, shot, trace, plugin, noDemo});
    // parse() reports a bad option back here, whereas QCommandLineParser::process() would print
    // the text and end the program.
    if (!p.parse(arguments)) {
        if (message) *message = p.errorText();
        return Parse::Error;
    }
    // Tested before the remaining checks, so --help together with a wrong --tool name still gives
    // the help text. An unknown option has already failed above.
    if (p.isSet(help)) {
        if (message) *message = p.helpText();
        return Parse::Exit;
    }
    // No positional arguments are defined, so a database path typed without --db ends here instead
    // of being ignored.
    if (!p.positionalArguments().isEmpty()) {
        if (message)
            *message = QStringLiteral("未知参数: %1").arg(p.positionalArguments().join(QLatin1Char(' ')));
        return Parse::Error;
    }
    // isSet decides, not the value: "--db=" counts as given and yields an empty string, not the
    // default path.
    out.database = p.isSet(db) ? p.value(db) : defaultDatabasePath();
    out.config = p.isSet(config) ? p.value(config) : defaultConfigPath();
    // These options have no default value, so an empty string means the option was not given.
    out.tool = p.value(tool);
    out.screenshotDir = p.value(shot);
    out.trace = p.value(trace);
    out.plugin = p.value(plugin);
    out.demoData = !p.isSet(noDemo);
    // Case is ignored, so "zzgs" and "KMSX" pass, and out.tool keeps the spelling that was typed.
    if (!out.tool.isEmpty() && out.tool.compare(QLatin1String("ZZGS"), Qt::CaseInsensitive) != 0 &&
        out.tool.compare(QLatin1String("kmsx"), Qt::CaseInsensitive) != 0) {
        if (message) *message = QStringLiteral("--tool 只能是 ZZGS 或 kmsx, 而不是 %1").arg(out.tool);
        return Parse::Error;
    }
    return Parse::Ok;
}

QString HostOptions::defaultDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/demo.sqlite");
}

QString HostOptions::defaultConfigPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/implhost.ini");
}

QString HostOptions::sysInfoFile()
{
    return qnCommonConfigFileFor(QCoreApplication::applicationFilePath());
}

// Each key is written only when it is absent, so values already in the file survive. With both
// present, changed stays false and no sync is made.
void ensureSysInfoDefaults(const QString &file)
{
    QSettings ini(file, QSettings::IniFormat);
    if (!ini.isWritable()) return;
    bool changed = false;
    if (!ini.contains(QStringLiteral("SysInfo/AddedValue"))) {
        ini.setValue(QStringLiteral("SysInfo/AddedValue"), qnCommonDefaultAddedValue());
        changed = true;
    }
    if (!ini.contains(QStringLiteral("SysInfo/AccountDateStep"))) {
        ini.setValue(QStringLiteral("SysInfo/AccountDateStep"), 0);
        changed = true;
    }
    if (changed) ini.sync();
}

} // namespace implhost
