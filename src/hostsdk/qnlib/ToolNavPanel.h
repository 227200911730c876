#pragma once

#include <QObject>

class QWidget;

// The navigation panel a tool window may offer its host (the transfer-formula window does): a host
// that shows the panel in a place of its own takes it with GetNavPanel, the window then shows no
// panel of its own; RefreshNavPanel rebuilds it. The host never frees the window through it.
// Hosts ask for it by interface id: qobject_cast, or toolNavPanel() across library boundaries.
class IToolNavPanel
{
public:
    virtual ~IToolNavPanel() = default;
    virtual QWidget *GetNavPanel() = 0;
    virtual void RefreshNavPanel() = 0;
};
#define IToolNavPanel_iid "{49ABFB68-728E-467A-95FF-FA0C042DD4B4}"
Q_DECLARE_INTERFACE(IToolNavPanel, IToolNavPanel_iid)

namespace qnlib {
// The window's panel by interface id; null when the window offers none. Works where qobject_cast
// cannot see the window's class (a window made by a plug-in).
inline IToolNavPanel *toolNavPanel(QObject *window)
{
    return window ? static_cast<IToolNavPanel *>(window->qt_metacast(IToolNavPanel_iid)) : nullptr;
}
} // namespace qnlib
