#pragma once

#include "QnlibGlobal.h"

#include <QByteArray>
#include <QString>

namespace qnlib {
// The host's ANSI code page, 936: its own bytes for every character it has (€ is 0x80), and the
// four-byte GB18030 sequence for a character it lacks, so that no text is lost on the way.
// Reading takes both: one- and two-byte codes as code page 936, four-byte sequences as GB18030.
QNLIB_EXPORT QByteArray toAnsi(const QString &text);
QNLIB_EXPORT QString fromAnsi(const QByteArray &bytes);
// True when the bytes are valid UTF-8 (an empty text is).
QNLIB_EXPORT bool isUtf8(const QByteArray &bytes);
} // namespace qnlib
