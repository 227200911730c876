#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QWidget;

// An action list (TActionList): actions with execute and update handlers. Update handlers run when
// the application goes idle (the event loop is about to wait) and right before an action executes,
// so an action's enabled state always follows the data it acts on.
//
// Execution goes through the list: a triggered action (menu, tool button, shortcut, trigger())
// first runs its update handler and then its execute handler, only while it is enabled.
//
// Shortcut precedence: the lists of one window are kept in an order, and a shortcut key is offered
// to them in that order. The first action that takes the key runs; an action that does not take it
// (disabled after its update, no execute handler, its owner hidden, or its key guard says no) passes
// the key on to the next list, and when no action takes it the key goes to the focused control.
// moveToFront() makes a list the first.
class ActionList : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(QAction *action)>;

    // owner: the widget whose window the list belongs to (actions get it as their parent widget
    // for shortcuts); may be null for a list without shortcuts.
    explicit ActionList(QWidget *owner, QObject *parent = nullptr);
    ~ActionList() override;

    QWidget *owner() const { return m_owner; }

    // Creates an action with that objectName, text, hint (tool tip and status tip) and image index.
    QAction *addAction(const QString &objectName, const QString &text, int imageIndex = -1);
    void addAction(QAction *action); // takes an existing action (not re-parented)
    const QList<QAction *> &actions() const { return m_actions; }
    QAction *action(const QString &objectName) const;

    void setOnExecute(QAction *action, Handler handler); // empty: no execute handler
    bool hasOnExecute(QAction *action) const;
    Handler onExecute(QAction *action) const;
    void setOnUpdate(QAction *action, Handler handler); // empty: no update handler
    Handler onUpdate(QAction *action) const;
    // The action takes its shortcut keys only while guard returns true (an owner that has nothing
    // to do for the key); empty: no guard.
    void setKeyGuard(QAction *action, std::function<bool()> guard);
    // Whether the action would take a shortcut key now (without running its update).
    bool takesKeys(QAction *action) const;

    // Runs the update handler and then, when the action is enabled and has an execute handler,
    // the execute handler; returns whether it ran (TAction.Execute).
    bool execute(QAction *action);
    // Runs every update handler of this list.
    void updateActions();
    // Runs every update handler of every live list (what the idle handling does).
    static void updateAllLists();

    // The list an action belongs to (none for an action outside every list).
    static ActionList *listOf(const QAction *action);
    // Executes an action through its list, or triggers it when it belongs to none.
    static void executeAction(QAction *action);

    // Window order of the lists for shortcut precedence.
    void moveToFront();
    int positionInWindow() const; // 0-based; -1 when the list has no window
    static QList<ActionList *> listsOfWindow(const QWidget *window);
    // Offers a shortcut key to the lists of a window in their order; true when an action ran.
    static bool dispatchShortcut(const QWidget *window, const QKeySequence &key);
    // Gives each shortcut key of every window to the action that takes it now (done at idle).
    static void refreshAllShortcuts();

private:
    void onTriggered(QAction *action);
    void connectIdle();
    static void refreshShortcuts(const QWidget *window);
    const QWidget *windowOf() const;
    bool ownerShown() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<QWidget> m_owner;
    QList<QAction *> m_actions;
    QHash<QAction *, Handler> m_execute;
    QHash<QAction *, Handler> m_update;
    QHash<QAction *, std::function<bool()>> m_keyGuard;
    int m_order = 0; // smaller first within a window
    bool m_running = false;
};

// The image index of an action, kept as its dynamic property "imageIndex" (-1: none).
void setActionImageIndex(QAction *action, int index);
int actionImageIndex(const QAction *action);
