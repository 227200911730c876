/*
 * Checks the typed in-memory table that datasets show: cells are written by value or by text,
 * converted to the column's type, and read back either way. A write that doesn't fit the type must
 * leave the table as it was. Copying a Recordset copies a handle to the same rows, and copy() is
 * what makes separate ones. Row indexes move when rows are removed, so a reference that must
 * outlast a removal goes by row id.
 */
#include "DataTestUtil.h"

#include <QDateTime>

using namespace qnfa;
using datatest::fieldOf;

namespace {

Recordset typedTable()
{
    return Recordset({fieldOf("I", DataType::Integer), fieldOf("F", DataType::Double),
                      fieldOf("N", DataType::Numeric), fieldOf("D", DataType::DBTimeStamp),
                      fieldOf("S", DataType::VarWChar), fieldOf("B", DataType::Boolean)});
}

} // namespace

TEST(Recordset, NullIsNotEmptyText)
{
    Recordset rs = typedTable();
    int r = rs.appendRow();
    EXPECT_TRUE(rs.isNull(r, 4));
    EXPECT_FALSE(rs.value(r, 4).isValid());
    ASSERT_TRUE(rs.setText(r, 4, u""));
    EXPECT_FALSE(rs.isNull(r, 4));
    EXPECT_EQ(rs.value(r, 4), QVariant(QString()));
    rs.setNull(r, 4);
    EXPECT_TRUE(rs.isNull(r, 4));
    // An empty text in a number column is a null.
    ASSERT_TRUE(rs.setText(r, 0, u"7"));
    ASSERT_TRUE(rs.setText(r, 0, u""));
    EXPECT_TRUE(rs.isNull(r, 0));
}

TEST(Recordset, TypedValuesAndCanonicalText)
{
    Recordset rs = typedTable();
    int r = rs.appendRow();
    ASSERT_TRUE(rs.setValue(r, 0, QStringLiteral("-42")));
    ASSERT_TRUE(rs.setValue(r, 1, 0.1));
    ASSERT_TRUE(rs.setText(r, 2, u"12345678901234567.123456"));
    ASSERT_TRUE(rs.setValue(r, 3, QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 123))));
    ASSERT_TRUE(rs.setValue(r, 4, QStringLiteral("银行存款")));
    ASSERT_TRUE(rs.setText(r, 5, u"True"));

    EXPECT_EQ(rs.value(r, 0), QVariant(qlonglong(-42)));
    EXPECT_EQ(rs.value(r, 0).typeId(), QMetaType::LongLong);
    EXPECT_EQ(rs.text(r, 1), "0.1");
    EXPECT_EQ(rs.text(r, 2), "12345678901234567.123456");
    EXPECT_DOUBLE_EQ(rs.value(r, 2).toDouble(), 12345678901234567.123456);
    EXPECT_EQ(rs.text(r, 3), "2024-02-29T13:45:10.123");
    EXPECT_EQ(rs.value(r, 3).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 123)));
    EXPECT_EQ(rs.text(r, 5), "1");
}

TEST(Recordset, RefusedValueChangesNothing)
{
    Recordset rs = typedTable();
    int r = rs.appendRow();
    ASSERT_TRUE(rs.setValue(r, 0, 5));
    // An unchanged revision shows that a refused write doesn't even mark the table as changed. 2.5
    // isn't rounded into the integer column, and a comma isn't taken as a decimal point.
    const quint64 rev = rs.revision();
    EXPECT_FALSE(rs.setValue(r, 0, QStringLiteral("abc")));
    EXPECT_FALSE(rs.setValue(r, 0, 2.5));
    EXPECT_FALSE(rs.setText(r, 3, u"2024-13-01"));
    EXPECT_FALSE(rs.setText(r, 2, u"1,5"));
    EXPECT_EQ(rs.text(r, 0), "5");
    EXPECT_TRUE(rs.isNull(r, 3));
    EXPECT_EQ(rs.revision(), rev);
}

TEST(Recordset, DecimalsKeepTheirDigits)
{
    Recordset rs({fieldOf("N", DataType::Decimal)});
    struct Case
    {
        QString in, text;
    } cases[] = {{"0.10", "0.10"},
                 {"+007.5", "7.5"},
                 {".5", "0.5"},
                 {"-0.00", "0.00"},
                 {"1.5E3", "1500"},
                 {"1.5e-3", "0.0015"},
                 {"-12345678901234567890.000001", "-12345678901234567890.000001"}};
    // Trailing zeros stay, a plus sign and extra leading zeros go, zero loses its minus, and an
    // exponent is written out: 1.5E3 becomes 1500.
    for (const Case &c : cases) {
        int r = rs.appendRow();
        ASSERT_TRUE(rs.setText(r, 0, c.in)) << c.in.toStdString();
        EXPECT_EQ(rs.text(r, 0), c.text) << c.in.toStdString();
    }
    int r = rs.appendRow();
    ASSERT_TRUE(rs.setValue(r, 0, 0.1 + 0.2)); // a double goes in by its shortest text
    EXPECT_EQ(rs.text(r, 0), "0.30000000000000004");
}

TEST(Recordset, CompareOrdersNullsFirstAndNumbersByValue)
{
    Recordset rs(
        {fieldOf("N", DataType::Numeric), fieldOf("S", DataType::VarWChar), fieldOf("I", DataType::Integer)});
    const QStringList n = {"10.5", "9.75", "", "-3", "10.50"};
    const QStringList s = {"b", "a", "", "B", "a"};
    for (int i = 0; i < n.size(); ++i) {
        int r = rs.appendRow();
        rs.setText(r, 0, n[i]);
        // Row 2 is null in all three columns. Its text cell is left unset because an empty text
        // would be stored as a value, while in the numeric column an empty text becomes null.
        if (i != 2) rs.setText(r, 1, s[i]);
        rs.setValue(r, 2, i == 2 ? QVariant() : QVariant(i * 10));
    }
    EXPECT_GT(rs.compare(0, 1, 0), 0); // 10.5 > 9.75, not as text
    EXPECT_EQ(rs.compare(0, 4, 0), 0); // 10.5 == 10.50
    EXPECT_LT(rs.compare(3, 1, 0), 0); // -3 < 9.75
    EXPECT_LT(rs.compare(2, 3, 0), 0); // null first
    EXPECT_LT(rs.compare(2, 1, 1), 0); // null first in text too
    EXPECT_LT(rs.compare(3, 0, 1), 0); // 'B' < 'b' case-sensitive
    EXPECT_EQ(rs.compare(3, 0, 1, Qt::CaseInsensitive), 0);
    EXPECT_GT(rs.compare(4, 2, 2), 0);
}

TEST(Recordset, HandlesShareRowsAndCopyIsDeep)
{
    Recordset a = typedTable();
    a.appendRow();
    Recordset b = a;
    Recordset c = a.copy();
    b.setValue(0, 0, 1);
    EXPECT_TRUE(a.sharesWith(b));
    EXPECT_FALSE(a.sharesWith(c));
    EXPECT_EQ(a.text(0, 0), "1");
    // The write through b shows in a, but c was copied before it and still holds null.
    EXPECT_TRUE(c.isNull(0, 0));
    c.appendRow();
    EXPECT_EQ(a.rowCount(), 1);
    EXPECT_EQ(c.rowCount(), 2);
    EXPECT_FALSE(Recordset().isValid());
    EXPECT_TRUE(Recordset(QList<FieldDef>{}).isValid());
}

TEST(Recordset, RowIdsSurviveRemovalsAndTextEditsStayIntact)
{
    Recordset rs({fieldOf("S", DataType::VarWChar), fieldOf("I", DataType::Integer)});
    for (int i = 0; i < 200; ++i) {
        int r = rs.appendRow();
        rs.setText(r, 0, QStringLiteral("行%1").arg(i));
        rs.setValue(r, 1, i);
    }
    const qint64 id150 = rs.rowId(150);
    rs.removeRow(3);
    // Removing row 3 first left 199 rows. In this list 198 is the last row, the repeated 10 counts
    // once and 500 is out of range and ignored, so three rows go and 196 remain.
    rs.removeRows({0, 10, 10, 199 - 1, 500});
    EXPECT_EQ(rs.rowCount(), 196);
    EXPECT_EQ(rs.text(rs.rowOfId(id150), 0), "行150");
    EXPECT_EQ(rs.rowOfId(rs.rowId(5)), 5);
    // Many rewrites: the text arena is compacted underneath, cells keep their own text.
    for (int round = 0; round < 50; ++round)
        for (int r = 0; r < rs.rowCount(); ++r)
            rs.setText(r, 0, QStringLiteral("第%1轮%2").arg(round).arg(r).repeated(1 + r % 3));
    for (int r = 0; r < rs.rowCount(); ++r)
        ASSERT_EQ(rs.text(r, 0), QStringLiteral("第49轮%1").arg(r).repeated(1 + r % 3));
    // The 9,800 rewrites average about 12 characters; keeping all the old texts would take more
    // than the 102,400 bytes allowed here.
    EXPECT_LT(rs.memoryUsage(), 200 * 64 * 2 * 4);
}

TEST(Recordset, FieldLookupIgnoresCase)
{
    Recordset rs({fieldOf("VC_CODE", DataType::VarChar), fieldOf("l_ztbh", DataType::Integer)});
    EXPECT_EQ(rs.fieldIndex("vc_code"), 0);
    EXPECT_EQ(rs.fieldIndex("L_ZTBH"), 1);
    EXPECT_EQ(rs.fieldIndex("missing"), -1);
    EXPECT_TRUE(rs.field(0).isText());
    EXPECT_TRUE(rs.field(1).isInteger());
}
