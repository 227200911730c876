#pragma once

#include "QnlibGlobal.h"

#include <QString>
#include <QVariant>

class QMessageBox;
class QWidget;

namespace qnlib {
// Windows message-box flags the library uses.
enum MsgBoxFlags : int {
    MB_OK = 0, MB_OKCANCEL = 1, MB_YESNOCANCEL = 3, MB_YESNO = 4, MB_ICONSTOP = 16, MB_ICONQUESTION = 32,
    MB_ICONEXCLAMATION = 48, MB_ICONINFORMATION = 64, MB_DEFBUTTON2 = 256
};
enum MsgBoxResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// A modal message box with the buttons a Chinese system shows: 确定, 取消, 是, 否. Returns 1 for
// OK, 2 for Cancel, 6 for Yes, 7 for No (Esc or closing counts as Cancel when there is a Cancel
// button, else as OK, or No for a Yes/No box). Goes through the host's message-box hook when one
// is set.
QNLIB_EXPORT int qnMsgBox(const QString &text, const QString &caption, int flags);

// The message box qnMsgBox shows for these flags (icon, buttons, default button, plain text);
// the caller owns it. msgBoxAnswer gives the answer for the button that closed it.
QNLIB_EXPORT QMessageBox *createMsgBox(const QString &text, const QString &caption, int flags,
                                       QWidget *parent = nullptr);
QNLIB_EXPORT int msgBoxAnswer(const QMessageBox &box);
// Where message boxes are centred: the active window, else the host's main window (may be null).
QNLIB_EXPORT QWidget *msgBoxParent();

inline QVariant IIF(bool condition, const QVariant &a, const QVariant &b) { return condition ? a : b; }
}  // namespace qnlib
