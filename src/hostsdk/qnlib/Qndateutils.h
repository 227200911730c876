#pragma once

#include "QnlibGlobal.h"

#include <QDateTime>
#include <QString>

namespace qnlib {
// The dates these routines read and convert: 0001-01-01 to 9999-12-31, the years a date text
// writes with four digits (the recordset XML keeps the same range).
QNLIB_EXPORT bool isSupportedDate(const QDate &d);
// "yyyy-MM-dd", with " HH:mm:ss" when the time is not midnight.
QNLIB_EXPORT QString qnDateToStr(const QDateTime &dt);
// The inverse; def when the text is no date or one outside the supported range.
QNLIB_EXPORT QDateTime qnStrToDateTime(const QString &text, const QDateTime &def);
// Day numbers as OLE dates (days since 1899-12-30, fraction = time of day); fromOleDate gives an
// invalid date-time for a day outside the supported range.
QNLIB_EXPORT QDateTime fromOleDate(double day);
QNLIB_EXPORT double toOleDate(const QDateTime &dt);
}  // namespace qnlib
