#include "Base_DlgForm.h"
#include "ui_Base_DlgForm.h"

#include "WindowFont.h"

#include "qnPubUtils.h"

#include <qnlib/Application.h>
#include <qnlib/Qnobjutils.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
const char kTabOrder[] = "TabOrder";

QPixmap drawGlyph(bool ok, bool enabled)
{
    const qreal dpr = 2.0;
    QPixmap pm(QSize(16, 16) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = !enabled ? QColor(0xA0, 0xA0, 0xA0)
                          : ok     ? QColor(0x1E, 0x8C, 0x2E)
                                   : QColor(0xC8, 0x28, 0x28);
    QPen pen(colour, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    if (ok) {
        QPainterPath path;
        path.moveTo(2.5, 8.5);
        path.lineTo(6.5, 12.5);
        path.lineTo(13.5, 3.5);
        p.drawPath(path);
    } else {
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    }
    return pm;
}

// A control that takes a place in the tab order: a widget that is not a label or a bevel.
bool isWindowedControl(const QWidget *w)
{
    return w && !w->isWindow() && !qobject_cast<const QLabel *>(w) && !w->property("graphicControl").toBool();
}

void collectFocusChain(QWidget *w, QList<QWidget *> &out)
{
    if (w->focusPolicy() & Qt::TabFocus) out.append(w);
    // Descendants in their present focus-chain order.
    QList<QWidget *> inside;
    for (QWidget *n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        if (w->isAncestorOf(n) && (n->focusPolicy() & Qt::TabFocus) && !inside.contains(n)) inside.append(n);
        if (inside.size() > 10000) break;
    }
    out.append(inside);
}
} // namespace

TBaseDialogForm::TBaseDialogForm(QWidget *parent) : QDialog(parent), ui(new Ui::TBaseDialogForm)
{
    ui->setupUi(this);
    PanelFoot = ui->PanelFoot;
    BBtnOK = ui->BBtnOK;
    BBtnCancel = ui->BBtnCancel;
    PanelHead = ui->PanelHead;
    ImageTool = ui->ImageTool;
    LabelTitle = ui->LabelTitle;
    LabelDesc = ui->LabelDesc;
    imgbg = ui->imgbg;
    Bevel1 = ui->Bevel1;
    Bevel2 = ui->Bevel2;
    lblSubTitleBottomLine = ui->lblSubTitleBottomLine;
    PanelClient = ui->PanelClient;
    Bevel1->setProperty("graphicControl", true);
    Bevel2->setProperty("graphicControl", true);

    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setFont(dialogFont(12));
    QPalette linePal = lblSubTitleBottomLine->palette();
    linePal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    lblSubTitleBottomLine->setPalette(linePal);
    LabelDesc->setAttribute(Qt::WA_TranslucentBackground);
    LabelTitle->setAttribute(Qt::WA_TranslucentBackground);
    BBtnOK->setIcon(okGlyph());
    BBtnCancel->setIcon(cancelGlyph());
    connect(BBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    PanelHead->installEventFilter(this);
}

TBaseDialogForm::~TBaseDialogForm()
{
    delete ui;
}

QFont TBaseDialogForm::dialogFont(int pixelSize)
{
    return windowFont(pixelSize);
}

QIcon TBaseDialogForm::okGlyph()
{
    QIcon icon;
    icon.addPixmap(drawGlyph(true, true), QIcon::Normal);
    icon.addPixmap(drawGlyph(true, false), QIcon::Disabled);
    return icon;
}

QIcon TBaseDialogForm::cancelGlyph()
{
    QIcon icon;
    icon.addPixmap(drawGlyph(false, true), QIcon::Normal);
    icon.addPixmap(drawGlyph(false, false), QIcon::Disabled);
    return icon;
}

void TBaseDialogForm::setClientSize(int width, int height)
{
    if (!m_sizeFixed) {
        // The layout's minimum as it is now (panels hidden since it last ran no longer count).
        if (layout()) layout()->activate();
        resize(width, height);
        return;
    }
    // Shown already: the size stays fixed, at least what the layout needs.
    const QSize wanted(width, height);
    setFixedSize(layout() ? wanted.expandedTo(layout()->minimumSize()) : wanted);
}

void TBaseDialogForm::FormCreate()
{
    m_created = true;
    ArrangeTabOrder();
    qnPubUtils::SkinDialog(this, 0);
}

void TBaseDialogForm::FormShow()
{
    LabelTitle->hide();
    ImageTool->hide();
    Bevel1->hide();
    Bevel2->hide();
#ifdef Q_OS_WIN
    // Let a frame drawn by the host's skin take effect.
    SetWindowPos(reinterpret_cast<HWND>(winId()), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
#endif
}

int TBaseDialogForm::CompareControlPos(void *a, void *b)
{
    auto *wa = static_cast<QWidget *>(a);
    auto *wb = static_cast<QWidget *>(b);
    if (!wa || !wb || wa == wb) return 0;
    const QWidget *form = wa->window();
    const QPoint pa = wa->mapTo(form, QPoint(0, 0));
    const QPoint pb = wb->mapTo(form, QPoint(0, 0));
    if (pa.y() != pb.y()) return pa.y() - pb.y();
    return pa.x() - pb.x();
}

int TBaseDialogForm::TabOrder(const QWidget *control)
{
    bool ok = false;
    const int v = control ? control->property(kTabOrder).toInt(&ok) : -1;
    return ok ? v : -1;
}

void TBaseDialogForm::ArrangeTabOrder()
{
    // Positions in the dialog's present size: a resize before the first show reaches the layout
    // only at the show, so the layout is run again here (else the footer sits where it was).
    if (layout()) {
        layout()->invalidate();
        layout()->activate();
    }
    if (PanelClient->layout()) PanelClient->layout()->activate();
    QList<void *> controls;
    auto take = [&controls](QWidget *parent, QWidget *skip) {
        for (QObject *o : parent->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && w != skip && isWindowedControl(w)) controls.append(w);
        }
    };
    take(this, PanelClient);
    take(PanelClient, nullptr);
    if (controls.size() > 1) qnlib::doListSort(controls, &TBaseDialogForm::CompareControlPos);
    QList<QWidget *> chain;
    for (int i = 0; i < controls.size(); ++i) {
        auto *w = static_cast<QWidget *>(controls.at(i));
        w->setProperty(kTabOrder, i);
        collectFocusChain(w, chain);
    }
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    m_tabChain.clear();
    for (QWidget *w : std::as_const(chain))
        m_tabChain.append(w);
}

void TBaseDialogForm::focusFirstControl()
{
    for (const QPointer<QWidget> &w : std::as_const(m_tabChain)) {
        if (w && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TBaseDialogForm::centreOnMainWindow()
{
    QWidget *main = qnlib::Application::instance() ? qnlib::Application::instance()->mainWindow() : nullptr;
    QRect area;
    if (main && main->isVisible())
        area = main->frameGeometry();
    else if (QScreen *s = screen())
        area = s->availableGeometry();
    if (area.isValid()) {
        QRect r = frameGeometry();
        r.moveCenter(area.center());
        move(r.topLeft());
    }
}

void TBaseDialogForm::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        if (!m_created) FormCreate();
        if (!m_sizeFixed) {
            // A dialog border: the user does not resize it (the layout has applied its minimum).
            setFixedSize(size());
            m_sizeFixed = true;
        }
        centreOnMainWindow();
        // The dialog opens in its first field; a show handler may put the focus elsewhere.
        focusFirstControl();
        FormShow();
        // No dialog-wide default: a button that is the default, or becomes it with the focus
        // (auto default), would also take Enter pressed in a field. QDialog makes the first auto
        // default button the default right after the show unless none is left.
        for (QPushButton *b : findChildren<QPushButton *>()) {
            if (b->window() != this) continue;
            b->setAutoDefault(false);
            b->setDefault(false);
        }
    }
    QDialog::showEvent(event);
}

void TBaseDialogForm::keyPressEvent(QKeyEvent *event)
{
    // A button without a default role leaves Enter to its parents: the focused one presses here.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        auto *button = qobject_cast<QAbstractButton *>(focusWidget());
        if (button && !button->isCheckable() && button->window() == this && button->isEnabled()
            && button->isVisible()) {
            event->accept();
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

bool TBaseDialogForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PanelHead && event->type() == QEvent::Resize) {
        const QSize s = PanelHead->size();
        lblSubTitleBottomLine->setGeometry(0, s.height() - 1, s.width(), 1);
        LabelDesc->resize(qMax(0, s.width() - LabelDesc->x() - 8), LabelDesc->height());
    }
    return QDialog::eventFilter(watched, event);
}
