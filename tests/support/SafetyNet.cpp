/*
 * Holds the fallback handlers that turn an unscripted prompt into a test failure, with one flag
 * telling whether they are in use. The restore functions read that flag, so they serve binaries
 * with and without the nets.
 */
#include "SafetyNet.h"

#include <qnlib/HostHooks.h>

#include <QDialog>

#include <gtest/gtest.h>

namespace testsupport {
namespace {
bool s_installed = false;

int unexpectedMsgBox(const QString &text, const QString &caption, int flags)
{
    ADD_FAILURE() << "unexpected message box \"" << text.toStdString() << "\" (caption \""
                  << caption.toStdString() << "\", flags " << flags << "); use testsupport::MsgBoxRecorder";
    return 2; // Cancel: the cautious answer
}

int unexpectedDialog(QDialog &dialog)
{
    ADD_FAILURE() << "unexpected modal dialog \"" << dialog.objectName().toStdString() << "\" ("
                  << dialog.windowTitle().toStdString() << "); use testsupport::ModalScript";
    // Rejecting gives the dialog the same result as the return value.
    dialog.reject();
    return QDialog::Rejected;
}
} // namespace

void installSafetyNets()
{
    // Must be set before the two restore calls, which would otherwise install empty handlers.
    s_installed = true;
    restoreMsgBoxHandler();
    restoreModalHandler();
    qnlib::setSaveFileHandler([](QWidget *, const QString &fileName, const QString &, const QString &) {
        ADD_FAILURE() << "unexpected save dialog for \"" << fileName.toStdString()
                      << "\"; set a handler with qnlib::setSaveFileHandler";
        // An empty file name stands for a cancelled save dialog.
        return QString();
    });
}

bool safetyNetsInstalled()
{
    return s_installed;
}

void restoreMsgBoxHandler()
{
    qnlib::setMsgBoxHandler(s_installed ? qnlib::MsgBoxHandler(unexpectedMsgBox) : qnlib::MsgBoxHandler());
}

void restoreModalHandler()
{
    qnlib::setModalHandler(s_installed ? qnlib::ModalHandler(unexpectedDialog) : qnlib::ModalHandler());
}
} // namespace testsupport
