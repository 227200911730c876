#include "Dllinterface.h"

#include <QDir>
#include <QHash>
#include <QLibrary>

#include <memory>

// GetLibProcAddress: host libraries found by base name, loaded once and kept for the process.
namespace qnfa {
namespace {
struct LibraryCache
{
    QString hostDirectory;
    QHash<QString, std::shared_ptr<QLibrary>> loaded; // by base name as asked
};

LibraryCache &cache()
{
    static LibraryCache c;
    return c;
}

std::shared_ptr<QLibrary> tryLoad(const QString &fileName)
{
    auto lib = std::make_shared<QLibrary>(fileName);
    if (!lib->load()) return nullptr;
    return lib;
}

// A host library asked for as "qnCommon.dll" is looked up as "qnCommon": QLibrary adds the
// platform's own naming (libqnCommon.so, qnCommon.dll).
QString baseName(const QString &name)
{
#ifndef Q_OS_WIN
    if (name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)) return name.left(name.size() - 4);
#endif
    return name;
}

QLibrary *library(const QString &asked)
{
    // The cache lives as long as the process; the caller's text may not (a plug-in's constant data
    // goes when the plug-in is unloaded), so the name kept is a copy of our own.
    const QString base = baseName(asked);
    const QString name(base.constData(), base.size());
    LibraryCache &c = cache();
    if (auto it = c.loaded.constFind(name); it != c.loaded.constEnd()) return it->get();
    std::shared_ptr<QLibrary> lib;
    if (!c.hostDirectory.isEmpty()) lib = tryLoad(QDir(c.hostDirectory).filePath(name));
    if (!lib) lib = tryLoad(name); // QLibrary adds the platform's prefix and suffix and searches
    if (!lib) return nullptr;      // not cached: a later call may find it
    c.loaded.insert(name, lib);
    return lib.get();
}
} // namespace

void *GetLibProcAddress(const QString &libraryName, const char *entryName)
{
    if (libraryName.isEmpty() || !entryName || !*entryName) return nullptr;
    QLibrary *lib = library(libraryName);
    if (!lib) return nullptr;
    return reinterpret_cast<void *>(lib->resolve(entryName));
}

void setHostLibraryPath(const QString &directory)
{
    cache().hostDirectory = directory;
}
} // namespace qnfa
