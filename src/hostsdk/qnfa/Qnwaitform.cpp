/*
 * Keeps one shared wait window for the process. ShowWaitForm builds it on first use, and later
 * calls change its text and centre it again; CloseWaitForm destroys it. The QPointer also turns
 * null if the parent window deletes the form, so the functions test it before use.
 */
#include "Qnwaitform.h"

#include <qnlib/Application.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace qnfa {
namespace {
QPointer<QDialog> s_form;

// Prefers the application's main window, then its owner; the active window serves only when there
// is no qnlib application.
QWidget *waitParent()
{
    if (qnlib::Application *app = qnlib::Application::instance()) {
        if (QWidget *main = app->mainWindow()) return main;
        return app->owner();
    }
    return QApplication::activeWindow();
}

void centre(QDialog *form)
{
    form->adjustSize();
    const QWidget *over = form->parentWidget();
    // Without a visible parent the position is left as it is.
    if (over && over->isVisible()) form->move(over->frameGeometry().center() - form->rect().center());
}
} // namespace

void ShowWaitForm(const QString &text)
{
    if (!s_form) {
        s_form = new QDialog(waitParent(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        s_form->setObjectName(QStringLiteral("qnWaitForm"));
        s_form->setWindowTitle(QStringLiteral("请稍候"));
        s_form->setModal(false);
        s_form->setAttribute(Qt::WA_DeleteOnClose, false);
        auto *layout = new QVBoxLayout(s_form);
        layout->setContentsMargins(24, 16, 24, 16);
        auto *label = new QLabel(s_form);
        label->setObjectName(QStringLiteral("lblText"));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(240);
        layout->addWidget(label);
    }
    s_form->findChild<QLabel *>(QStringLiteral("lblText"))->setText(text);
    centre(s_form);
    s_form->show();
    // One pass so that the window paints before the caller blocks the thread with its work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CloseWaitForm()
{
    if (s_form) {
        s_form->hide();
        // Deleting clears s_form, so the next ShowWaitForm builds a new window and picks its
        // parent afresh.
        delete s_form.data();
    }
}

bool isWaitFormShown()
{
    return s_form && s_form->isVisible();
}

QString waitFormText()
{
    if (!s_form) return QString();
    return s_form->findChild<QLabel *>(QStringLiteral("lblText"))->text();
}
} // namespace qnfa
