#pragma once

#include <QString>
#include <QStringList>

namespace implhost {

// implhost [--db PATH] [--config PATH] [--tool ZZGS|kmsx] [--screenshot DIR] [--trace FILE]
struct HostOptions
{
    QString database;      // --db; default: the demo database in the user's data directory
    QString config;        // --config: the file IniFilename names (window positions, last filters)
    QString tool;          // --tool: open this tool at start
    QString screenshotDir; // --screenshot: grab every window into DIR and exit
    QString trace;         // --trace: one line per service request
    QString plugin;        // --plugin: the plug-in file instead of the one beside the program
    bool demoData = true;  // --no-demo: a new database gets the schema only

    enum class Parse { Ok, Exit, Error };
    // Exit: help or version was printed; Error: *message says what is wrong.
    static Parse parse(const QStringList &arguments, HostOptions &out, QString *message);

    static QString defaultDatabasePath();
    static QString defaultConfigPath();
    // The host configuration file with section SysInfo, where the plug-in reads it too: the
    // program's path with its extension replaced by ".ini".
    static QString sysInfoFile();
};

// Writes SysInfo/AddedValue and SysInfo/AccountDateStep into the host configuration file when it
// lacks them (quietly does nothing where the file cannot be written).
void ensureSysInfoDefaults(const QString &file);

} // namespace implhost
