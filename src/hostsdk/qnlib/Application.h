#pragma once

#include "QnlibGlobal.h"

#include <QWidget>

// The host's application object.
namespace qnlib {
class QNLIB_EXPORT Application
{
public:
    static Application *create();  // by the host, after QApplication, before loading the plug-in
    static Application *instance();
    QWidget *owner() const;        // hidden top-level widget that owns the tool windows
    // The number the colour block is named after: the owner's window handle on Windows, the
    // process id elsewhere (positive and stable while the host runs).
    qintptr handle() const;
    QWidget *mainWindow() const;   // for centring dialogs; may be null
    void setMainWindow(QWidget *w);

    ~Application();
private:
    Application();
    struct Impl;
    Impl *d;
};
}  // namespace qnlib
