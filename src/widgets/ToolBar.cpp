/*
 * Keeps each button's linked action, image index and bar action in dynamic properties on the
 * button, so the bar holds no table of its own. Buttons start in addPlainButton; linkButton stores
 * the link and connects both directions, and syncButton copies the action's state to the button.
 * It runs after creation, linking, a new image list and each change of the action, reading the
 * properties afresh, so they must be set before it is called.
 */
#include "ToolBar.h"

#include "ActionList.h"
#include "IconList.h"

#include <QAction>
#include <QToolButton>

namespace {
const char kLinked[] = "_linkedAction";
const char kImage[] = "imageIndex";
const char kBarAction[] = "_toolBarAction";
} // namespace

ToolBar::ToolBar(QWidget *parent) : QToolBar(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setMovable(false);
    setFloatable(false);
}

void ToolBar::setImages(const IconList *images)
{
    m_images = images;
    // The icon size follows the list, so it is set before the buttons fetch their pictures again.
    if (images) setIconSize(images->size());
    for (QToolButton *b : findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        if (b->property(kImage).isValid()) // ours, not the bar's extension button
            syncButton(b);
}

QToolButton *ToolBar::addPlainButton(const QString &objectName, const QString &caption, int imageIndex)
{
    auto *b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus); // tool buttons leave the focus where it is
    b->setText(caption);
    b->setProperty(kImage, imageIndex);
    // m_buttonSize starts invalid, so buttons keep their natural size until setButtonSize is
    // called; buttons added after that take the same fixed size here.
    if (m_buttonSize.isValid()) b->setFixedSize(m_buttonSize);
    QAction *wa = addWidget(b);
    b->setProperty(kBarAction, QVariant::fromValue<QObject *>(wa));
    syncButton(b);
    return b;
}

QToolButton *ToolBar::addButton(QAction *action, const QString &objectName, int imageIndex)
{
    QToolButton *b = addPlainButton(objectName, action ? action->text() : QString(), imageIndex);
    linkButton(b, action, imageIndex);
    return b;
}

void ToolBar::linkButton(QToolButton *button, QAction *action, int imageIndex)
{
    if (!button) return;
    // Both directions of the old link go first; otherwise the button would still copy the old
    // action's state and a click would run both actions.
    if (auto *old = qobject_cast<QAction *>(button->property(kLinked).value<QObject *>())) {
        disconnect(old, nullptr, button, nullptr);
        disconnect(button, &QToolButton::clicked, old, nullptr);
    }
    // A null action is stored too and ends the link: syncButton then leaves caption and state as
    // they are.
    button->setProperty(kLinked, QVariant::fromValue<QObject *>(action));
    button->setProperty(kImage, imageIndex);
    if (action) {
        // The button is the context object, so the connection ends with it and the disconnect
        // above can find it as the receiver.
        connect(action, &QAction::changed, button, [this, button] { syncButton(button); });
        connect(button, &QToolButton::clicked, action, [action] { ActionList::executeAction(action); });
    }
    syncButton(button);
}

void ToolBar::setButtonSize(const QSize &size)
{
    m_buttonSize = size;
    for (QToolButton *b : findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!b->property(kImage).isValid()) continue;
        // A default QSize() is -1 x -1 and invalid; the other branch then lifts both limits that
        // setFixedSize had set.
        if (size.isValid())
            b->setFixedSize(size);
        else
            b->setMinimumSize(0, 0), b->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

QToolButton *ToolBar::button(const QString &objectName) const
{
    return findChild<QToolButton *>(objectName);
}

void ToolBar::syncButton(QToolButton *b)
{
    auto *action = qobject_cast<QAction *>(b->property(kLinked).value<QObject *>());
    int image = b->property(kImage).toInt();
    if (action) {
        // The fallback stays in the local variable: the property keeps -1, so a later change of
        // the action's index is followed. An own index of 2 wins over the action's 5.
        if (image < 0) image = actionImageIndex(action);
        b->setText(action->text());
        b->setToolTip(action->toolTip());
        b->setEnabled(action->isEnabled());
        b->setCheckable(action->isCheckable());
        b->setChecked(action->isChecked());
        // QToolBar shows and hides an added widget through the action addWidget returned, so
        // visibility goes there and not to the button.
        if (auto *wa = qobject_cast<QAction *>(b->property(kBarAction).value<QObject *>()))
            wa->setVisible(action->isVisible());
    }
    if (m_images && image >= 0) b->setIcon(m_images->icon(image));
}
