#pragma once

#include "QnlibGlobal.h"

#include <QDateTime>
#include <QString>

namespace qnlib {
// "yyyy-MM-dd", with " HH:mm:ss" when the time is not midnight.
QNLIB_EXPORT QString qnDateToStr(const QDateTime &dt);
// The inverse; def when the text is no date.
QNLIB_EXPORT QDateTime qnStrToDateTime(const QString &text, const QDateTime &def);
// Day numbers as OLE dates (days since 1899-12-30, fraction = time of day).
QNLIB_EXPORT QDateTime fromOleDate(double day);
QNLIB_EXPORT double toOleDate(const QDateTime &dt);
}  // namespace qnlib
