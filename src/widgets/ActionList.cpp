#include "ActionList.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QSet>
#include <QShortcutEvent>
#include <QWidget>
#include <algorithm>

namespace {
int s_nextOrder = 0;
int s_frontOrder = 0;
bool s_refreshing = false;
const char kListProperty[] = "_actionList";

// The live lists and the idle hook. The hook sits on the host's event dispatcher but runs our
// code: it is connected only while a list lives, and the registry takes it off when it goes with
// this library's unload, so the host's loop never calls into a library that has left.
struct Registry
{
    QList<ActionList *> lists;
    QMetaObject::Connection idle;
    QPointer<QAbstractEventDispatcher> dispatcher;

    void disconnectIdle()
    {
        QObject::disconnect(idle);
        idle = {};
        dispatcher.clear();
    }
    ~Registry() { disconnectIdle(); }
};
Q_GLOBAL_STATIC(Registry, s_registry)

// The live lists; none once the registry has gone with the library (a dialog freed at unload may
// destroy its lists after that).
QList<ActionList *> allLists()
{
    return s_registry.isDestroyed() ? QList<ActionList *>() : s_registry->lists;
}
} // namespace

ActionList::ActionList(QWidget *owner, QObject *parent) : QObject(parent ? parent : owner), m_owner(owner)
{
    m_order = ++s_nextOrder;
    if (!s_registry.isDestroyed()) s_registry->lists.append(this);
    connectIdle();
    if (owner) owner->installEventFilter(this);
}

ActionList::~ActionList()
{
    if (!s_registry.isDestroyed()) {
        s_registry->lists.removeAll(this);
        if (s_registry->lists.isEmpty()) s_registry->disconnectIdle();
    }
    for (QAction *a : std::as_const(m_actions))
        if (a && a->property(kListProperty).value<QObject *>() == this)
            a->setProperty(kListProperty, QVariant());
}

void ActionList::connectIdle()
{
    if (!QCoreApplication::instance() || s_registry.isDestroyed()) return;
    QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
    Registry &r = *s_registry;
    if (!d || (r.dispatcher == d && r.idle)) return;
    r.disconnectIdle();
    r.idle = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, [] {
        ActionList::updateAllLists();
        ActionList::refreshAllShortcuts();
    });
    r.dispatcher = d;
}

QAction *ActionList::addAction(const QString &objectName, const QString &text, int imageIndex)
{
    auto *a = new QAction(text, m_owner ? static_cast<QObject *>(m_owner) : static_cast<QObject *>(this));
    a->setObjectName(objectName);
    a->setToolTip(text);
    a->setStatusTip(text);
    setActionImageIndex(a, imageIndex);
    addAction(a);
    return a;
}

void ActionList::addAction(QAction *action)
{
    if (!action || m_actions.contains(action)) return;
    m_actions.append(action);
    action->setProperty(kListProperty, QVariant::fromValue<QObject *>(this));
    if (m_owner) m_owner->addAction(action);
    connect(action, &QAction::triggered, this, [this, action] { onTriggered(action); });
    connect(action, &QAction::changed, this, [this] {
        if (!s_refreshing) refreshShortcuts(windowOf());
    });
    connect(action, &QObject::destroyed, this, [this, action] {
        m_actions.removeAll(action);
        m_execute.remove(action);
        m_update.remove(action);
        m_keyGuard.remove(action);
    });
    action->installEventFilter(this);
    refreshShortcuts(windowOf());
}

QAction *ActionList::action(const QString &objectName) const
{
    for (QAction *a : m_actions)
        if (a->objectName() == objectName) return a;
    return nullptr;
}

void ActionList::setOnExecute(QAction *action, Handler handler)
{
    if (handler)
        m_execute.insert(action, std::move(handler));
    else
        m_execute.remove(action);
}

bool ActionList::hasOnExecute(QAction *action) const
{
    return m_execute.contains(action);
}

ActionList::Handler ActionList::onExecute(QAction *action) const
{
    return m_execute.value(action);
}

void ActionList::setOnUpdate(QAction *action, Handler handler)
{
    if (handler)
        m_update.insert(action, std::move(handler));
    else
        m_update.remove(action);
}

ActionList::Handler ActionList::onUpdate(QAction *action) const
{
    return m_update.value(action);
}

void ActionList::setKeyGuard(QAction *action, std::function<bool()> guard)
{
    if (guard)
        m_keyGuard.insert(action, std::move(guard));
    else
        m_keyGuard.remove(action);
    refreshShortcuts(windowOf());
}

bool ActionList::takesKeys(QAction *action) const
{
    if (!action || !action->isEnabled() || !m_execute.contains(action) || !ownerShown()) return false;
    const auto guard = m_keyGuard.constFind(action);
    return guard == m_keyGuard.constEnd() || (*guard)();
}

bool ActionList::execute(QAction *action)
{
    if (!action) return false;
    if (Handler u = m_update.value(action)) u(action);
    if (!action->isEnabled()) return false;
    Handler e = m_execute.value(action);
    if (!e) return false;
    e(action);
    return true;
}

void ActionList::onTriggered(QAction *action)
{
    // QAction::trigger already refuses a disabled action; an action runs its update before it
    // executes all the same (the data may have changed since the last idle), and executes only
    // while still enabled.
    if (m_running) return;
    m_running = true;
    execute(action);
    m_running = false;
}

void ActionList::updateActions()
{
    const QList<QAction *> actions = m_actions;
    for (QAction *a : actions)
        if (Handler u = m_update.value(a)) u(a);
    refreshShortcuts(windowOf());
}

void ActionList::updateAllLists()
{
    const QList<ActionList *> lists = allLists();
    for (ActionList *l : lists)
        if (allLists().contains(l)) l->updateActions();
}

ActionList *ActionList::listOf(const QAction *action)
{
    if (!action) return nullptr;
    return qobject_cast<ActionList *>(action->property(kListProperty).value<QObject *>());
}

void ActionList::executeAction(QAction *action)
{
    if (ActionList *l = listOf(action))
        l->execute(action);
    else if (action)
        action->trigger();
}

// ---- shortcut precedence -------------------------------------------------------------------

const QWidget *ActionList::windowOf() const
{
    return m_owner ? m_owner->window() : nullptr;
}

// A list on a hidden page of its window takes no keys; the window itself may not be shown yet.
bool ActionList::ownerShown() const
{
    return m_owner && (m_owner->isWindow() || m_owner->isVisibleTo(m_owner->window()));
}

QList<ActionList *> ActionList::listsOfWindow(const QWidget *window)
{
    QList<ActionList *> result;
    if (!window) return result;
    for (ActionList *l : allLists())
        if (l->windowOf() == window) result.append(l);
    std::stable_sort(result.begin(), result.end(),
                     [](const ActionList *a, const ActionList *b) { return a->m_order < b->m_order; });
    return result;
}

int ActionList::positionInWindow() const
{
    return int(listsOfWindow(windowOf()).indexOf(const_cast<ActionList *>(this)));
}

void ActionList::moveToFront()
{
    m_order = --s_frontOrder;
    refreshShortcuts(windowOf());
}

// Qt delivers a key to one registered shortcut. Of the actions of a window that share a key, the
// first (in list order) that takes keys now holds it in the window; the others wait with a context
// that does not match (their owner never holds the focus itself). A key that nobody takes is left
// unregistered, so it reaches the focused control. Update handlers run at idle, so the holder is
// chosen on the state the user sees; dispatchShortcut still passes a key on when the holder's update
// refuses it at the last moment.
void ActionList::refreshShortcuts(const QWidget *window)
{
    if (!window || s_refreshing) return;
    s_refreshing = true;
    QSet<QKeySequence> taken;
    for (ActionList *l : listsOfWindow(window)) {
        for (QAction *a : std::as_const(l->m_actions)) {
            const QList<QKeySequence> keys = a->shortcuts();
            if (keys.isEmpty()) continue;
            bool shadowed = false;
            for (const QKeySequence &k : keys)
                shadowed = shadowed || taken.contains(k);
            const bool holds = !shadowed && l->takesKeys(a);
            const Qt::ShortcutContext ctx = holds ? Qt::WindowShortcut : Qt::WidgetShortcut;
            if (a->shortcutContext() != ctx) a->setShortcutContext(ctx);
            if (holds)
                for (const QKeySequence &k : keys)
                    taken.insert(k);
        }
    }
    s_refreshing = false;
}

void ActionList::refreshAllShortcuts()
{
    QList<const QWidget *> windows;
    for (const ActionList *l : allLists()) {
        const QWidget *w = l->windowOf();
        if (w && !windows.contains(w)) windows.append(w);
    }
    for (const QWidget *w : std::as_const(windows))
        refreshShortcuts(w);
}

bool ActionList::dispatchShortcut(const QWidget *window, const QKeySequence &key)
{
    for (ActionList *l : listsOfWindow(window)) {
        if (!l->ownerShown()) continue;
        const QList<QAction *> actions = l->m_actions;
        for (QAction *a : actions) {
            if (!a->shortcuts().contains(key)) continue;
            const auto guard = l->m_keyGuard.constFind(a);
            if (guard != l->m_keyGuard.constEnd() && !(*guard)()) continue;
            if (l->m_running) return true;
            l->m_running = true;
            const bool ran = l->execute(a);
            l->m_running = false;
            if (ran) return true;
        }
    }
    return false;
}

bool ActionList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show ||
                               event->type() == QEvent::Hide))
        refreshShortcuts(windowOf());
    if (event->type() == QEvent::Shortcut) {
        auto *action = qobject_cast<QAction *>(watched);
        if (action && m_actions.contains(action)) {
            // The key goes to the lists in their order, not only to the action Qt chose.
            dispatchShortcut(windowOf(), static_cast<QShortcutEvent *>(event)->key());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void setActionImageIndex(QAction *action, int index)
{
    if (action) action->setProperty("imageIndex", index);
}

int actionImageIndex(const QAction *action)
{
    if (!action) return -1;
    bool ok = false;
    const int i = action->property("imageIndex").toInt(&ok);
    return ok ? i : -1;
}
