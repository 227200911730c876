// The number edit of the filter dialog: display format ",0.00;-,0.00", also while typing.
#include "widgets/CurrencyEdit.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
TEST(CurrencyEdit, DisplayFormat)
{
    // -0.3 checks that the sign survives a whole part of zero, and 1e15 that large values are
    // written out with groups, not with an exponent.
    const std::pair<double, const char *> cases[] = {
        {0, "0.00"},     {1234.5, "1,234.50"}, {-1234567.891, "-1,234,567.89"},    {999, "999.00"},
        {-0.3, "-0.30"}, {0.005, "0.01"},      {1e15, "1,000,000,000,000,000.00"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(CurrencyEdit::formatValue(value), QString::fromLatin1(text)) << value;
}

TEST(CurrencyEdit, TypingKeepsTheDigitGroupsAndTheValue)
{
    CurrencyEdit edit;
    edit.show();
    edit.setFocus();
    edit.clear();
    // The separators move as digits arrive, so the cursor must stay behind the last one typed or
    // the next would land in the wrong place.
    QTest::keyClicks(&edit, QStringLiteral("1234567.8"));
    EXPECT_EQ(edit.text(), QStringLiteral("1,234,567.8")) << "formatted while editing";
    EXPECT_DOUBLE_EQ(edit.value(), 1234567.8);
    // The first 9 completes .89; the second changes nothing.
    QTest::keyClicks(&edit, QStringLiteral("99")); // a third decimal is refused
    EXPECT_EQ(edit.text(), QStringLiteral("1,234,567.89"));
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, Qt::Key_Minus);
    EXPECT_EQ(edit.text(), QStringLiteral("-1,234,567.89"));
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(edit.value(), -1234567.89) << "letters are no number";
}

TEST(CurrencyEdit, AtMostTwentyOneCharacters)
{
    CurrencyEdit edit;
    edit.show();
    edit.setFocus();
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("12345678901234567890"));
    EXPECT_LE(edit.text().size(), CurrencyEdit::MaxTextLength);
    // Sixteen digits and five commas make 21 characters; a seventeenth digit would make 22.
    EXPECT_EQ(edit.text(), QStringLiteral("1,234,567,890,123,456")) << "digits past the limit are refused";
    const QString before = edit.text();
    // With groups and decimals this would take 30 characters, so the old text stays.
    edit.setValue(1e20); // too long to show
    EXPECT_EQ(edit.text(), before);
}

TEST(CurrencyEdit, ValueRoundTrip)
{
    CurrencyEdit edit;
    edit.setValue(-42.5);
    EXPECT_EQ(edit.text(), QStringLiteral("-42.50"));
    EXPECT_DOUBLE_EQ(edit.value(), -42.5);
    // Starts at a value other than the expected one, so that a parse that writes nothing is
    // noticed.
    double v = 1;
    EXPECT_TRUE(CurrencyEdit::parseText(QStringLiteral("1,000.25"), v));
    EXPECT_DOUBLE_EQ(v, 1000.25);
    EXPECT_FALSE(CurrencyEdit::parseText(QStringLiteral("1.2.3"), v));
}
} // namespace
