#pragma once

#include "QnfaGlobal.h"

#include <QString>

namespace qnfa {
// A modeless wait window over the host's main window; a second call re-titles it.
QNFA_EXPORT void ShowWaitForm(const QString &text);
QNFA_EXPORT void CloseWaitForm();
QNFA_EXPORT bool isWaitFormShown();
QNFA_EXPORT QString waitFormText();
}  // namespace qnfa
