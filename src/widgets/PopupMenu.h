#pragma once

#include <QMenu>
#include <QPointer>
#include <functional>

// A popup menu (TPopupMenu) with one OnPopup handler that can be read and replaced, and the
// component that opened it (PopupComponent).
class PopupMenu : public QMenu
{
    Q_OBJECT
public:
    using PopupHandler = std::function<void(QObject *sender)>;

    explicit PopupMenu(QWidget *parent = nullptr);

    // tag identifies who set the handler (so a setter can tell whether it is its own); may be null.
    void setOnPopup(PopupHandler handler, const void *tag = nullptr);
    const PopupHandler &onPopup() const { return m_onPopup; }
    const void *onPopupTag() const { return m_onPopupTag; }

    // Opens the menu for component at globalPos (the component is remembered until the next popup).
    void popupFor(QWidget *component, const QPoint &globalPos);
    QWidget *popupComponent() const { return m_component; }
    // Runs the OnPopup handler as opening the menu does (for callers that build the menu first).
    void runOnPopup();

    // The component that opened any menu (PopupMenu or a plain QMenu shown by a DBGridEh).
    static QWidget *popupComponentOf(const QMenu *menu);
    static void setPopupComponentOf(QMenu *menu, QWidget *component);

private:
    PopupHandler m_onPopup;
    const void *m_onPopupTag = nullptr;
    QPointer<QWidget> m_component;
};

// Menu entries that follow an action (TMenuItem.Action): caption (or a caption of their own),
// enabled and visible state; clicking executes the action.
void linkMenuItem(QAction *item, QAction *action, const QString &ownCaption = {});
QAction *linkedAction(const QAction *item);
