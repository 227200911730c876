/*
 * Draws a vertical bar of collapsible groups, each with a caption that opens or closes it on a
 * click. A group keeps its own open state and heights and asks its parent bar to lay out the stack
 * again when they change the space it needs. The bar places its direct child groups from top to
 * bottom, and does so again when it is resized or when children come and go.
 */
#include "Tool_ZZGS_Items_GroupBar.h"

#include <QChildEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ZzgsGroup::ZzgsGroup(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
}

// Null while the parent is not a bar; callers test for that, so a group also works without one.
ZzgsGroupBar *ZzgsGroup::groupBar() const
{
    return qobject_cast<ZzgsGroupBar *>(parentWidget());
}

void ZzgsGroup::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void ZzgsGroup::setOpened(bool on)
{
    // More than a shortcut: closing twice would clear the remembered list while the controls are
    // already hidden, and opening would then bring none of them back.
    if (m_opened == on) return;
    m_opened = on;
    // A closed group shows only its caption: its controls go away with the rest of its height and
    // come back as they were.
    if (!on) {
        m_hiddenByClose.clear();
        for (QObject *child : children()) {
            auto *w = qobject_cast<QWidget *>(child);
            // Controls that were already hidden are not remembered, so opening does not reveal
            // them.
            if (w && !w->isWindow() && !w->isHidden()) {
                m_hiddenByClose << w;
                w->hide();
            }
        }
    } else {
        // A control may have been deleted while the group was closed; its QPointer is then null
        // and is skipped.
        for (const QPointer<QWidget> &w : std::as_const(m_hiddenByClose)) {
            if (w) w->show();
        }
        m_hiddenByClose.clear();
    }
    if (ZzgsGroupBar *bar = groupBar()) bar->arrangeGroups();
    update();
}

void ZzgsGroup::setOpenedHeight(int h)
{
    m_openedHeight = qMax(h, m_captionHeight);
    if (ZzgsGroupBar *bar = groupBar()) bar->arrangeGroups();
}

void ZzgsGroup::setCaptionHeight(int h)
{
    m_captionHeight = qMax(h, 1);
    update();
}

// m_canClose restrains the user's closing only; opening by click and setOpened from code ignore
// it. The m_onClose callback runs while the group is still open, with its controls not yet hidden.
void ZzgsGroup::toggleByUser()
{
    if (!m_opened) {
        setOpened(true);
        return;
    }
    if (!m_canClose) return;
    if (m_onClose) m_onClose(this);
    setOpened(false);
}

void ZzgsGroup::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && event->position().y() < m_captionHeight) {
        toggleByUser();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ZzgsGroup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect cap(0, 0, width(), m_captionHeight);
    QLinearGradient grad(cap.topLeft(), cap.bottomLeft());
    grad.setColorAt(0, palette().color(QPalette::Light));
    grad.setColorAt(1, palette().color(QPalette::Button));
    p.fillRect(cap, grad);
    if (m_opened)
        p.fillRect(QRect(0, m_captionHeight, width(), height() - m_captionHeight),
                   palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(cap.adjusted(8, 0, -24, 0), Qt::AlignVCenter | Qt::AlignLeft, m_caption);

    // Chevron: up while open (a click closes), down while closed.
    if (m_canClose || !m_opened) {
        const int cx = width() - 14, cy = m_captionHeight / 2;
        QPainterPath chevron;
        // y grows downwards: open, d is -1, so the ends lie at cy + 2 and the tip at cy - 2,
        // pointing up.
        const int d = m_opened ? -1 : 1;
        chevron.moveTo(cx - 4, cy - 2 * d);
        chevron.lineTo(cx, cy + 2 * d);
        chevron.lineTo(cx + 4, cy - 2 * d);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
        p.drawPath(chevron);
    }
}

ZzgsGroupBar::ZzgsGroupBar(QWidget *parent) : QWidget(parent) {}

void ZzgsGroupBar::setGroupBorderSize(int px)
{
    m_border = qMax(0, px);
    arrangeGroups();
}

QList<ZzgsGroup *> ZzgsGroupBar::groups() const
{
    return findChildren<ZzgsGroup *>(Qt::FindDirectChildrenOnly);
}

// Stacks the groups in child order with the border around and between them. With a border of 8, a
// width of 200 and heights of 100 and 22, both are 184 wide and start at y 8 and 116. The flag
// stops a nested call made while geometry is being set.
void ZzgsGroupBar::arrangeGroups()
{
    if (m_arranging) return;
    m_arranging = true;
    int y = m_border;
    const int w = qMax(0, width() - 2 * m_border);
    for (ZzgsGroup *g : groups()) {
        g->setGeometry(m_border, y, w, g->currentHeight());
        y += g->currentHeight() + m_border;
    }
    m_arranging = false;
}

void ZzgsGroupBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The callback comes before the layout, so group heights it changes are used in this same
    // pass.
    if (m_onResize) m_onResize(this);
    arrangeGroups();
}

void ZzgsGroupBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient grad(0, 0, 0, height());
    grad.setColorAt(0, palette().color(QPalette::Button));
    grad.setColorAt(1, palette().color(QPalette::Mid));
    p.fillRect(rect(), grad);
}

void ZzgsGroupBar::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) arrangeGroups();
}
