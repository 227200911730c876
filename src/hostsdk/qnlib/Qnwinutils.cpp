#include "Qnwinutils.h"

#include "Application.h"
#include "HostHooks_p.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace qnlib {

QWidget *msgBoxParent()
{
    if (QWidget *active = QApplication::activeWindow()) return active;
    // Right after a dialog closes the window system has not yet activated the window below it: the
    // box belongs on the modal window still open, not on the main window (which it would raise
    // over that window).
    if (QWidget *modal = QApplication::activeModalWidget()) return modal;
    if (Application *app = Application::instance()) return app->mainWindow();
    return nullptr;
}

QMessageBox *createMsgBox(const QString &text, const QString &caption, int flags, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("qnMsgBox"));
    // A title bar with a close button only: without the customise hint the window system adds its
    // usual minimise and maximise buttons.
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    box->setWindowTitle(caption);
    box->setTextFormat(Qt::PlainText); // host error texts may hold XML
    box->setText(text);
    switch (flags & 0xF0) {
    case MB_ICONSTOP:
        box->setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box->setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box->setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box->setIcon(QMessageBox::Information);
        break;
    default:
        box->setIcon(QMessageBox::NoIcon);
        break;
    }
    // The buttons of each button set, in the order the flags' low four bits name them.
    struct Button
    {
        QMessageBox::StandardButton standard;
        const char *name;
        const char *text;
    };
    static const Button ok{QMessageBox::Ok, "btnOK", "确定"},
        cancel{QMessageBox::Cancel, "btnCancel", "取消"}, yes{QMessageBox::Yes, "btnYes", "是"},
        no{QMessageBox::No, "btnNo", "否"};
    QList<Button> set;
    switch (flags & 0x0F) {
    case MB_OK:
        set = {ok};
        break;
    case MB_YESNOCANCEL:
        set = {yes, no, cancel};
        break;
    case MB_YESNO:
        set = {yes, no};
        break;
    default:
        set = {ok, cancel};
        break;
    }
    QList<QPushButton *> buttons;
    for (const Button &b : set) {
        QPushButton *button = box->addButton(b.standard);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString::fromUtf8(b.text));
        buttons << button;
    }
    if (QAbstractButton *esc = box->button(QMessageBox::Cancel))
        box->setEscapeButton(esc);
    else if (set.size() == 1)
        box->setEscapeButton(buttons.first());
    box->setDefaultButton(buttons.value((flags & MB_DEFBUTTON2) ? 1 : 0, buttons.first()));
    return box;
}

int msgBoxAnswer(const QMessageBox &box)
{
    QAbstractButton *clicked = box.clickedButton();
    if (!clicked) clicked = box.escapeButton(); // closed without a click: as Esc would answer
    switch (clicked ? box.standardButton(clicked) : QMessageBox::NoButton) {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Ok:
        return IDOK;
    default:
        return box.button(QMessageBox::No) ? IDNO : IDOK;
    }
}

int qnMsgBox(const QString &text, const QString &caption, int flags)
{
    if (const MsgBoxHandler &handler = currentMsgBoxHandler()) {
        const MsgBoxHandler copy = handler;
        return copy(text, caption, flags);
    }
    QMessageBox *box = createMsgBox(text, caption, flags, msgBoxParent());
    showModal(*box);
    const int answer = msgBoxAnswer(*box);
    delete box;
    return answer;
}
} // namespace qnlib
