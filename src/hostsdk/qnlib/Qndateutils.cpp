/*
 * Converts date-times to and from text and OLE day numbers. Both readers pass their result through
 * isSupportedDate(), but they refuse differently: qnStrToDateTime() returns the caller's default,
 * fromOleDate() an invalid date-time. The writers check only that the date-time is valid.
 */
#include "Qndateutils.h"

#include <cmath>

namespace qnlib {
namespace {
const QDate kOleEpoch(1899, 12, 30);
constexpr double kMsecsPerDay = 86400000.0;
} // namespace

bool isSupportedDate(const QDate &d)
{
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

QString qnDateToStr(const QDateTime &dt)
{
    if (!dt.isValid()) return QString();
    if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime qnStrToDateTime(const QString &text, const QDateTime &def)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return def;
    static const char *const dateTimeFormats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                                                  "yyyy-MM-dd HH:mm",    "yyyy-MM-ddTHH:mm:ss",
                                                  "yyyy/MM/dd HH:mm:ss", "yyyy/M/d H:mm:ss"};
    for (const char *f : dateTimeFormats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        // Qt reads signed years too ("-2024-01-01"), which no day number here can hold.
        if (dt.isValid()) return isSupportedDate(dt.date()) ? dt : def;
    }
    static const char *const dateFormats[] = {"yyyy-MM-dd", "yyyy-M-d", "yyyy/MM/dd", "yyyy/M/d", "yyyyMMdd"};
    for (const char *f : dateFormats) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        // A date alone becomes midnight, which qnDateToStr() writes back without a time.
        if (d.isValid()) return isSupportedDate(d) ? QDateTime(d, QTime(0, 0)) : def;
    }
    return def;
}

QDateTime fromOleDate(double day)
{
    // Keeps the integer conversion below in range; 9999-12-31 is day 2958465, so no supported date
    // is lost.
    if (!std::isfinite(day) || std::fabs(day) > 3e6) return QDateTime();
    // For -1.25 whole is -1 and the fraction 0.25, giving 1899-12-29 06:00.
    const double whole = std::trunc(day);
    // Before the epoch the fraction still counts forward from midnight (OLE's rule).
    qint64 msecs = qint64(std::llround(std::fabs(day - whole) * kMsecsPerDay));
    qint64 days = qint64(whole);
    // Rounding can fill the day, which QTime cannot hold: 1.9999999999 gives 86400000 ms and
    // becomes day 2 at midnight.
    if (msecs >= qint64(kMsecsPerDay)) {
        msecs -= qint64(kMsecsPerDay);
        days += day < 0 ? -1 : 1;
    }
    const QDate date = kOleEpoch.addDays(days);
    if (!isSupportedDate(date)) return QDateTime();
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

double toOleDate(const QDateTime &dt)
{
    if (!dt.isValid()) return 0.0;
    const double days = double(kOleEpoch.daysTo(dt.date()));
    const double frac = dt.time().msecsSinceStartOfDay() / kMsecsPerDay;
    // Mirrors fromOleDate(): 1899-12-29 06:00 is -1 - 0.25 = -1.25.
    return days >= 0 ? days + frac : days - frac;
}
} // namespace qnlib
