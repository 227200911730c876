#include "ProviderFixture.h"

#include "data/RecordsetXml.h"

#include <QDateTime>

using namespace qnfa;

// Declared column types become recordset field types; a value that does not fit its declared type
// moves the column to text so that it is not lost.
TEST_F(ProviderTest, QueryToRecordsetTypesFollowDeclaredTypesAndValues)
{
    QSqlQuery setup(provider.db());
    ASSERT_TRUE(setup.exec(QStringLiteral(
        "CREATE TABLE typed (l_int INTEGER, vc_text VARCHAR(20), n_money NUMERIC(18,2), f_real REAL, "
        "d_date DATE, d_time DATETIME, l_mixed INTEGER, l_big INTEGER, d_bad DATE)")));
    ASSERT_TRUE(setup.exec(QStringLiteral("INSERT INTO typed VALUES (7, '华夏', 12.5, 0.25, '2024-03-01', "
                                          "'2024-03-01 09:30:00', 'x1', 5000000000, "
                                          "'tomorrow'), (NULL, NULL, NULL, NULL, NULL, NULL, 3, 1, NULL)")));

    QSqlQuery q(provider.db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM typed ORDER BY rowid")));
    const Recordset rs = implhost::queryToRecordset(q);
    struct Expect
    {
        const char *field;
        int dataType;
        const char *firstText;
    };
    const Expect expected[] = {
        {"l_int", DataType::Integer, "7"},         {"vc_text", DataType::VarWChar, "华夏"},
        {"n_money", DataType::Numeric, nullptr},   {"f_real", DataType::Double, nullptr},
        {"d_date", DataType::DBDate, nullptr},     {"d_time", DataType::DBTimeStamp, nullptr},
        {"l_mixed", DataType::VarWChar, "x1"},     {"l_big", DataType::BigInt, "5000000000"},
        {"d_bad", DataType::VarWChar, "tomorrow"},
    };
    ASSERT_EQ(rs.fieldCount(), int(std::size(expected)));
    ASSERT_EQ(rs.rowCount(), 2);
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const Expect &e = expected[i];
        EXPECT_EQ(s(rs.field(i).name), e.field);
        EXPECT_EQ(rs.field(i).dataType, e.dataType) << e.field;
        if (e.firstText) EXPECT_EQ(s(rs.text(0, i)), e.firstText) << e.field;
    }
    EXPECT_EQ(rs.field(1).size, 20);
    EXPECT_DOUBLE_EQ(rs.value(0, 2).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(rs.value(0, 3).toDouble(), 0.25);
    EXPECT_EQ(rs.value(0, 4).toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(rs.value(0, 5).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    EXPECT_EQ(s(rs.text(1, 6)), "3");
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(rs.isNull(1, i)) << expected[i].field;

    // The same rows survive the trip through the recordset XML.
    Recordset back;
    ASSERT_TRUE(readRecordsetXml(implhost::recordsetXml(rs), back));
    ASSERT_EQ(back.rowCount(), 2);
    EXPECT_EQ(s(back.text(0, 1)), "华夏");
    EXPECT_TRUE(back.isNull(1, 1));

    // Given fields: exactly these, filled by column name; a field without a column stays null.
    FieldDef code;
    code.name = QStringLiteral("L_INT");
    code.dataType = DataType::VarWChar;
    FieldDef extra;
    extra.name = QStringLiteral("vc_missing");
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM typed ORDER BY rowid")));
    const Recordset given = implhost::queryToRecordset(q, {code, extra});
    ASSERT_EQ(given.fieldCount(), 2);
    EXPECT_EQ(given.field(0).dataType, DataType::VarWChar);
    EXPECT_EQ(s(given.text(0, 0)), "7");
    EXPECT_TRUE(given.isNull(0, 1));
}
