#pragma once

// The navigation-panel interface that the transfer-formula window offers its host: the host asks
// the window for it by interface id (QObject::qt_metacast) and, when it embeds the window in its
// multi-document frame, fills the panel itself with RefreshNavPanel. The layout of the class is
// the plug-in's: the same virtual functions in the same order.

#include <QObject>

class QWidget;

class IToolNavPanel
{
public:
    virtual ~IToolNavPanel() = default;
    virtual QWidget *GetNavPanel() = 0;
    virtual void RefreshNavPanel() = 0;
};
#define IToolNavPanel_iid "{49ABFB68-728E-467A-95FF-FA0C042DD4B4}"

inline IToolNavPanel *toolNavPanel(QObject *window)
{
    return window ? static_cast<IToolNavPanel *>(window->qt_metacast(IToolNavPanel_iid)) : nullptr;
}
