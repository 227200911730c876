#include "ActionList.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QSet>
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
    r.idle =
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, [] { ActionList::updateAllLists(); });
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
    });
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
            // A shadowed shortcut only answers while focus is on the owner itself.
            const Qt::ShortcutContext ctx = shadowed ? Qt::WidgetShortcut : Qt::WindowShortcut;
            if (a->shortcutContext() != ctx) a->setShortcutContext(ctx);
            if (!shadowed)
                for (const QKeySequence &k : keys)
                    taken.insert(k);
        }
    }
    s_refreshing = false;
}

bool ActionList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        refreshShortcuts(windowOf());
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
