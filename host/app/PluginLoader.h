#pragma once

#include <qnfa/Bstr.h>

#include <QLibrary>
#include <QString>
#include <QStringList>

class QWidget;

namespace implhost {

// Loads the plug-in like any host: by file, resolving its one export ShowToolsForm.
class PluginLoader
{
public:
    // Where the plug-in is looked for: the library directory beside the program (../lib), then
    // the program's own directory.
    static QStringList searchDirectories();
    static QString hostLibraryDirectory(); // where qnCommon and qnSkin live

    bool load(const QString &explicitPath, QString *error); // explicitPath "" searches
    // Unloads the plug-in, as a host does before it closes: its finalisation runs while the
    // application is still there. The tool windows must be gone by then.
    void unload();
    bool isLoaded() const { return m_show != nullptr; }
    QString fileName() const { return m_library.fileName(); }

    // Asks the plug-in for a tool window; null for a name it does not know.
    QWidget *showToolsForm(const QString &toolName, int *result = nullptr) const;

private:
    using ShowToolsFormProc = QWidget *(QN_STDCALL *)(qnfa::BSTR, qint32, qint32 *);
    QLibrary m_library;
    ShowToolsFormProc m_show = nullptr;
};

} // namespace implhost
