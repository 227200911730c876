/*
 * Checks the conversion between stored flag strings and the AttributeFlags that hold their decoded
 * values. Four decoders each fill their own group of one shared structure, and four encoders write
 * the groups back at fixed widths of 6, 6, 2 and 10 characters, whatever length was read.
 */
#include "kmsx/Tool_KMSX_Edit_Flags.h"

#include <QList>

#include <gtest/gtest.h>

using kmsx::AttributeFlags;

TEST(KmsxFlags, StoredStringsDecodeAndEncodeBack)
{
    struct Case
    {
        const char *ywms, *cplx, *jdfx, *bzw;
    };
    // Strings made only of what the dialog's controls can show come back unchanged.
    const QList<Case> cases = {
        {"000000", "000000", "00", "0000000000"},
        {"112101", "100000", "10", "0100000000"},
        {"201111", "110000", "11", "1111111211"},
        {"200000", "010000", "01", "0000000100"},
    };
    // All four strings go into the same structure before any is written back, so a decoder that
    // disturbed another group would show up in the comparison.
    for (const Case &c : cases) {
        AttributeFlags f;
        kmsx::decodeYwms(QString::fromLatin1(c.ywms), f);
        kmsx::decodeCplx(QString::fromLatin1(c.cplx), f);
        kmsx::decodeJdfx(QString::fromLatin1(c.jdfx), f);
        kmsx::decodeBzw(QString::fromLatin1(c.bzw), f);
        EXPECT_EQ(kmsx::encodeYwms(f), QLatin1String(c.ywms));
        EXPECT_EQ(kmsx::encodeCplx(f), QLatin1String(c.cplx));
        EXPECT_EQ(kmsx::encodeJdfx(f), QLatin1String(c.jdfx));
        EXPECT_EQ(kmsx::encodeBzw(f), QLatin1String(c.bzw));
    }
}

TEST(KmsxFlags, BusinessModeByPosition)
{
    AttributeFlags f;
    // Positions 1 and 3 keep their character, because they can hold more than two values; the
    // others become true or false.
    kmsx::decodeYwms(QStringLiteral("112101"), f);
    EXPECT_EQ(f.ywms1, QStringLiteral("1"));
    EXPECT_TRUE(f.ywms2);
    EXPECT_EQ(f.ywms3, QStringLiteral("2"));
    EXPECT_TRUE(f.ywms4);
    EXPECT_FALSE(f.ywms5);
    EXPECT_TRUE(f.ywms6);
}

TEST(KmsxFlags, ShortOrOddStringsKeepTheirLengthWhenWritten)
{
    struct Case
    {
        const char *stored;
        const char *ywms, *bzw;
    };
    // Beyond the end a check box stays unchecked and a combo selects nothing; written back, a combo
    // without a selection gives "0" so that later positions keep their place.
    const QList<Case> cases = {
        {"", "000000", "0000000000"},
        {"1", "100000", "1000000000"},
        {"2", "200000", "0000000000"},
        {"01001", "010010", "0100100000"},
        {"222222222222", "202000", "0000000200"},
    };
    // In the last case twelve 2s are read. A check box counts only 1 as checked, so the 2 survives
    // at positions 1 and 3 of the first string and at position 8 of the second; everything else
    // becomes 0, and characters past the end are dropped.
    for (const Case &c : cases) {
        AttributeFlags f;
        kmsx::decodeYwms(QString::fromLatin1(c.stored), f);
        kmsx::decodeBzw(QString::fromLatin1(c.stored), f);
        EXPECT_EQ(kmsx::encodeYwms(f), QLatin1String(c.ywms)) << c.stored;
        EXPECT_EQ(kmsx::encodeBzw(f), QLatin1String(c.bzw)) << c.stored;
    }
}

TEST(KmsxFlags, ProductTypeWritesOnlyTheFirstTwoPositions)
{
    AttributeFlags f;
    // Positions 3 to 6 are set on input but come back as 0.
    kmsx::decodeCplx(QStringLiteral("011111"), f);
    EXPECT_EQ(kmsx::encodeCplx(f), QStringLiteral("010000"));
}

TEST(KmsxFlags, NewRowDefaultsAndSingleFlags)
{
    const AttributeFlags f;
    EXPECT_EQ(kmsx::encodeYwms(f), QStringLiteral("000000"));
    EXPECT_EQ(kmsx::encodeCplx(f), QStringLiteral("000000"));
    EXPECT_EQ(kmsx::encodeJdfx(f), QStringLiteral("00"));
    EXPECT_EQ(kmsx::encodeBzw(f), QStringLiteral("0000000000"));
    EXPECT_EQ(kmsx::encodeBit(true), QStringLiteral("1"));
    EXPECT_EQ(kmsx::encodeBit(false), QStringLiteral("0"));
    EXPECT_EQ(kmsx::encodeDirection(true), QStringLiteral("1"));
    // Unlike encodeBit, the false side is -1 and not 0.
    EXPECT_EQ(kmsx::encodeDirection(false), QStringLiteral("-1"));
    // Positions count from 1, and one past the end gives an empty string.
    EXPECT_EQ(kmsx::flagAt(QStringLiteral("12"), 2), QStringLiteral("2"));
    EXPECT_EQ(kmsx::flagAt(QStringLiteral("12"), 3), QString());
}
