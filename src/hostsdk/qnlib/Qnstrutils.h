#pragma once

#include "QnlibGlobal.h"

#include <QFlags>
#include <QString>
#include <QStringList>

namespace qnlib {
enum ReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2, rfWholeWord = 4 };
Q_DECLARE_FLAGS(ReplaceFlags, ReplaceFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ReplaceFlags)

// Every occurrence of oldText replaced (rfReplaceAll; without it only the first). rfIgnoreCase
// matches without regard to case; rfWholeWord only where oldText is not followed or preceded by a
// letter, digit or underscore (so ":NAME" does not match inside ":NAME2").
QNLIB_EXPORT QString qnStrReplace(const QString &text, const QString &oldText, const QString &newText,
                                  ReplaceFlags flags = rfReplaceAll);
// The pieces between separators, empty pieces included.
QNLIB_EXPORT QStringList StrToArray(const QString &text, const QString &separator);
}  // namespace qnlib
