/*
 * Runs one replaceable handler just before a popup menu opens, remembers the widget it was opened
 * for and lets menu items mirror another action. popupFor stores the widget before it opens the
 * menu, so the handler, reached through aboutToShow, can already read it. A PopupMenu keeps the
 * widget in a member, other menus in a dynamic property.
 */
#include "PopupMenu.h"

#include "ActionList.h"

#include <QAction>

namespace {
const char kComponent[] = "_popupComponent";
const char kLinked[] = "_linkedAction";
} // namespace

PopupMenu::PopupMenu(QWidget *parent) : QMenu(parent)
{
    // Hidden entries take their separators with them: no separator leads, trails or doubles.
    setSeparatorsCollapsible(true);
    connect(this, &QMenu::aboutToShow, this, &PopupMenu::runOnPopup);
}

void PopupMenu::setOnPopup(PopupHandler handler, const void *tag)
{
    m_onPopup = std::move(handler);
    // Removing the handler drops the tag with it, so no tag is left without a handler.
    m_onPopupTag = m_onPopup ? tag : nullptr;
}

void PopupMenu::runOnPopup()
{
    if (m_onPopup) m_onPopup(this);
}

void PopupMenu::popupFor(QWidget *component, const QPoint &globalPos)
{
    setPopupComponentOf(this, component);
    popup(globalPos);
}

QWidget *PopupMenu::popupComponentOf(const QMenu *menu)
{
    if (!menu) return nullptr;
    if (auto *pm = qobject_cast<const PopupMenu *>(menu)) return pm->m_component;
    return qobject_cast<QWidget *>(menu->property(kComponent).value<QObject *>());
}

void PopupMenu::setPopupComponentOf(QMenu *menu, QWidget *component)
{
    if (!menu) return;
    if (auto *pm = qobject_cast<PopupMenu *>(menu))
        pm->m_component = component;
    else
        menu->setProperty(kComponent, QVariant::fromValue<QObject *>(component));
}

void linkMenuItem(QAction *item, QAction *action, const QString &ownCaption)
{
    if (!item || !action) return;
    item->setProperty(kLinked, QVariant::fromValue<QObject *>(action));
    auto sync = [item, action, ownCaption] {
        item->setText(ownCaption.isEmpty() ? action->text() : ownCaption);
        item->setEnabled(action->isEnabled());
        item->setVisible(action->isVisible());
        item->setToolTip(action->toolTip());
        item->setCheckable(action->isCheckable());
        item->setChecked(action->isChecked());
    };
    // changed reports later changes only, so the first copy is made by hand.
    sync();
    // With item as the context the connection ends when item is destroyed, and sync never touches
    // a dead item.
    QObject::connect(action, &QAction::changed, item, sync);
    QObject::connect(item, &QAction::triggered, action, [action] { ActionList::executeAction(action); });
}

QAction *linkedAction(const QAction *item)
{
    return item ? qobject_cast<QAction *>(item->property(kLinked).value<QObject *>()) : nullptr;
}
