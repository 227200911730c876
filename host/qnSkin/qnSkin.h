#pragma once

#include <qnfa/HostEntries.h>

#include <QFont>
#include <QPalette>
#include <type_traits>

#if defined(QNSKIN_LIBRARY)
#define QNSKIN_EXPORT Q_DECL_EXPORT
#else
#define QNSKIN_EXPORT Q_DECL_IMPORT
#endif

// The host's look: a calm light palette and the host font (宋体, falling back to the installed CJK font).
QNSKIN_EXPORT QPalette qnSkinPalette();
QNSKIN_EXPORT QFont qnSkinFont();
QNSKIN_EXPORT QStringList qnSkinFontFamilies();

extern "C" {
// Gives a dialog the host's palette and font; a null dialog is ignored. option is always 0.
QNSKIN_EXPORT void QN_STDCALL SkinDialogForm(QWidget *dialog, qint32 option);
}

static_assert(std::is_same_v<decltype(&SkinDialogForm), SkinDialogFormProc>);
