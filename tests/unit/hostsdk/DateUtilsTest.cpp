/*
 * Checks the conversions between QDateTime and two other forms, date texts and OLE day numbers.
 * Values are mostly converted there and back, and the last test holds both forms to the same range
 * of years. Unreadable input gives the caller's default for a text and an invalid QDateTime for a
 * day number.
 */
#include <qnlib/Qndateutils.h>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qnlib;

namespace {
TEST(DateText, RoundTrip)
{
    const QDateTime def(QDate(2000, 1, 1), QTime(0, 0));
    const QDateTime values[] = {QDateTime(QDate(2024, 2, 29), QTime(0, 0)),
                                QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9)),
                                QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))};
    for (const QDateTime &v : values)
        EXPECT_EQ(qnStrToDateTime(qnDateToStr(v), def), v) << qnDateToStr(v).toStdString();
    // A time of midnight is left out of the text, and reading a date alone gives midnight again.
    EXPECT_EQ(qnDateToStr(values[0]), "2024-02-29");
    EXPECT_EQ(qnDateToStr(values[1]), "2024-02-29 13:05:09");
    EXPECT_EQ(qnDateToStr(QDateTime()), "");
}

TEST(DateText, UnreadableGivesTheDefault)
{
    // The default has a time of its own, so returning it whole can be told from a date that was
    // filled in with midnight.
    const QDateTime def(QDate(2000, 1, 1), QTime(8, 0));
    for (const char *t : {"", "abc", "2024-13-01", "2024-02-30", "12:00"})
        EXPECT_EQ(qnStrToDateTime(t, def), def) << t;
    // Blanks around the text are ignored, and the missing time becomes midnight, not the 08:00 of
    // the default.
    EXPECT_EQ(qnStrToDateTime(" 2024-03-01 ", def), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
}

TEST(OleDate, KnownValuesBothWays)
{
    // Day 0 is 1899-12-30 and the fraction is the time of day. For negative numbers the fraction
    // still counts forward: -1.25 is one day back, 1899-12-29, plus a quarter of a day, 06:00.
    struct Case
    {
        double day;
        QDateTime dt;
    } cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {2.0, QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        {45292.5, QDateTime(QDate(2024, 1, 1), QTime(12, 0))},
        {45292.75, QDateTime(QDate(2024, 1, 1), QTime(18, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fromOleDate(c.day), c.dt) << c.day;
        EXPECT_DOUBLE_EQ(toOleDate(c.dt), c.day) << c.day;
    }
    EXPECT_FALSE(fromOleDate(std::numeric_limits<double>::quiet_NaN()).isValid());
}

// Texts and day numbers hold the same dates: years 1 to 9999. Qt reads a signed year, which no day
// number converts back.
TEST(DateRange, TextsAndDayNumbersAgreeOnTheRange)
{
    const QDateTime def(QDate(2000, 1, 1), QTime(8, 0));
    // A leading minus or a year 0 must give the default, even where the rest reads as a date.
    for (const char *t : {"-2024-01-01", "-0001-01-01", "-9999-12-31 10:00:00", "0000-01-01"})
        EXPECT_EQ(qnStrToDateTime(t, def), def) << t;
    const QDateTime first(QDate(1, 1, 1), QTime(0, 0)), last(QDate(9999, 12, 31), QTime(23, 59, 59));
    for (const QDateTime &edge : {first, last}) {
        EXPECT_EQ(qnStrToDateTime(qnDateToStr(edge), def), edge);
        EXPECT_EQ(fromOleDate(toOleDate(edge)), edge);
    }
    EXPECT_FALSE(fromOleDate(toOleDate(first) - 1).isValid());
    // Starts from midnight of the last day, so adding 1 lands exactly on the first moment of year
    // 10000.
    EXPECT_FALSE(fromOleDate(toOleDate(QDateTime(QDate(9999, 12, 31), QTime(0, 0))) + 1).isValid());
    EXPECT_FALSE(fromOleDate(-4345289.0).isValid()); // -9999-12-31
}
} // namespace
