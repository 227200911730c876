/*
 * Finds the plug-in library, loads it and calls its ShowToolsForm export to get tool windows.
 * m_show doubles as the loaded state: load sets it, unload clears it, and showToolsForm returns
 * null while it is unset.
 */
#include "PluginLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef IMPLHOST_LIBDIR
// Has to be a string literal, because it is joined to "../" at compile time.
#define IMPLHOST_LIBDIR "lib"
#endif

namespace implhost {

QStringList PluginLoader::searchDirectories()
{
    const QString bin = QCoreApplication::applicationDirPath();
    QStringList dirs;
    for (const QString &rel :
         {QStringLiteral("../" IMPLHOST_LIBDIR), QStringLiteral("../lib"), QStringLiteral(".")}) {
        const QString d = QDir::cleanPath(bin + QLatin1Char('/') + rel);
        // With the default "lib" the first two entries are the same path, so a program in
        // /opt/x/bin searches /opt/x/lib and then /opt/x/bin.
        if (!dirs.contains(d)) dirs << d;
    }
    return dirs;
}

QString PluginLoader::hostLibraryDirectory()
{
    for (const QString &d : searchDirectories()) {
        if (QDir(d).entryList({QStringLiteral("*qnCommon*")}, QDir::Files).size() > 0) return d;
    }
    // Falls back to the first directory when none holds a match; the list has at least one entry.
    return searchDirectories().constFirst();
}

bool PluginLoader::load(const QString &explicitPath, QString *error)
{
    QStringList candidates;
    if (!explicitPath.isEmpty()) {
        candidates << explicitPath;
    } else {
        // The name carries no suffix, as QLibrary tries the platform's own prefix and suffix.
        for (const QString &d : searchDirectories())
            candidates << d + QStringLiteral("/ImplDesk");
    }
    QStringList reasons;
    for (const QString &c : std::as_const(candidates)) {
        m_library.setFileName(c);
        if (!m_library.load()) {
            reasons << m_library.errorString();
            continue;
        }
        m_show = reinterpret_cast<ShowToolsFormProc>(m_library.resolve("ShowToolsForm"));
        if (m_show) return true;
        reasons << QStringLiteral("%1 没有导出 ShowToolsForm").arg(m_library.fileName());
        // A library without the export is let go before the next candidate is tried.
        m_library.unload();
    }
    if (error) *error = QStringLiteral("无法加载插件 ImplDesk:\n%1").arg(reasons.join(QLatin1Char('\n')));
    return false;
}

void PluginLoader::unload()
{
    if (!m_show) return;
    // Cleared first, since the pointer is invalid once the library is unloaded.
    m_show = nullptr;
    m_library.unload();
}

QWidget *PluginLoader::showToolsForm(const QString &toolName, int *result) const
{
    if (!m_show) return nullptr;
    qnfa::BSTR name = qnfa::SysAllocString(reinterpret_cast<const char16_t *>(toolName.utf16()));
    // Stays -1 if the plug-in does not write a result. When nothing is loaded, the early return
    // leaves *result untouched.
    qint32 r = -1;
    QWidget *w = m_show(name, 0, &r);
    qnfa::SysFreeString(name);
    if (result) *result = r;
    return w;
}

} // namespace implhost
