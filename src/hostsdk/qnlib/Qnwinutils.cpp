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
    if (Application *app = Application::instance()) return app->mainWindow();
    return nullptr;
}

QMessageBox *createMsgBox(const QString &text, const QString &caption, int flags, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("qnMsgBox"));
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
    QPushButton *ok = box->addButton(QMessageBox::Ok);
    ok->setObjectName(QStringLiteral("btnOK"));
    QPushButton *def = ok;
    if ((flags & 0x0F) != MB_OK) {
        QPushButton *cancel = box->addButton(QMessageBox::Cancel);
        cancel->setObjectName(QStringLiteral("btnCancel"));
        box->setEscapeButton(cancel);
        if (flags & MB_DEFBUTTON2) def = cancel;
    } else {
        box->setEscapeButton(ok);
    }
    box->setDefaultButton(def);
    return box;
}

int msgBoxAnswer(const QMessageBox &box)
{
    const QAbstractButton *clicked = box.clickedButton();
    const QAbstractButton *cancel = box.button(QMessageBox::Cancel);
    if (clicked && clicked == cancel) return IDCANCEL;
    if (clicked) return IDOK;
    // Closed without a click: as Esc would answer.
    return cancel ? IDCANCEL : IDOK;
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
