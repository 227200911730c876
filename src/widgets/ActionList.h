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
// Shortcut precedence: the lists of one window are kept in an order; a shortcut that several lists
// of the window share belongs to the earliest list. moveToFront() makes a list the first.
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

private:
    void onTriggered(QAction *action);
    void connectIdle();
    static void refreshShortcuts(const QWidget *window);
    const QWidget *windowOf() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<QWidget> m_owner;
    QList<QAction *> m_actions;
    QHash<QAction *, Handler> m_execute;
    QHash<QAction *, Handler> m_update;
    int m_order = 0; // smaller first within a window
    bool m_running = false;
};

// The image index of an action, kept as its dynamic property "imageIndex" (-1: none).
void setActionImageIndex(QAction *action, int index);
int actionImageIndex(const QAction *action);
