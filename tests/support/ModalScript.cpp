/*
 * Answers modal dialogs from a queue of steps, so that a test does not wait for a user. The
 * constructor installs a handler that records each dialog's object name, takes the front step and
 * returns its result as the dialog's. Tests queue steps with then, or with accept and cancel,
 * which fill in the dialog and click a button. A dialog that finds the queue empty fails the test
 * and is rejected.
 */
#include "ModalScript.h"

#include "SafetyNet.h"

#include <qnlib/HostHooks.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace testsupport {
namespace {
QAbstractButton *named(QDialog &dialog, const char *name)
{
    return dialog.findChild<QAbstractButton *>(QString::fromLatin1(name));
}

QAbstractButton *fromButtonBox(QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    for (QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>())
        if (QPushButton *b = box->button(which)) return b;
    return nullptr;
}
} // namespace

ModalScript::ModalScript()
{
    qnlib::setModalHandler([this](QDialog &dialog) {
        m_shown.append(dialog.objectName());
        if (m_steps.empty()) {
            ADD_FAILURE() << "unexpected modal dialog \"" << dialog.objectName().toStdString() << "\" ("
                          << dialog.windowTitle().toStdString() << ")";
            dialog.reject();
            return int(QDialog::Rejected);
        }
        Step step = std::move(m_steps.front());
        m_steps.pop_front(); // before running it: the step may open further dialogs
        return step(dialog);
    });
}

ModalScript::~ModalScript()
{
    // The installed handler captures this, so it must be gone before the object is.
    restoreModalHandler();
}

ModalScript &ModalScript::then(Step step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

ModalScript &ModalScript::accept(Fill fill)
{
    // The fill function is optional; without one the dialog is confirmed as it stands.
    return then([fill = std::move(fill)](QDialog &d) {
        if (fill) fill(d);
        return clickOk(d);
    });
}

ModalScript &ModalScript::cancel(Fill fill)
{
    return then([fill = std::move(fill)](QDialog &d) {
        if (fill) fill(d);
        return clickCancel(d);
    });
}

// Looks for a button by name, then in a button box, then for the default button. A click runs the
// dialog's own checks, which a direct accept could bypass; accept is only the last resort.
int ModalScript::clickOk(QDialog &dialog)
{
    QAbstractButton *button = named(dialog, "BBtnOK");
    if (!button) button = named(dialog, "btnOK");
    if (!button) button = fromButtonBox(dialog, QDialogButtonBox::Ok);
    if (!button) {
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->isDefault()) {
                button = b;
                break;
            }
    }
    if (button)
        button->click();
    else
        dialog.accept();
    return dialog.result();
}

int ModalScript::clickCancel(QDialog &dialog)
{
    // Unlike clickOk, this does not try the default button, which would usually confirm.
    QAbstractButton *button = named(dialog, "BBtnCancel");
    if (!button) button = named(dialog, "btnCancel");
    if (!button) button = fromButtonBox(dialog, QDialogButtonBox::Cancel);
    if (button)
        button->click();
    else
        dialog.reject();
    return dialog.result();
}

} // namespace testsupport
