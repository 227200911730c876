/*
 * Checks the XML that the streaming writer produces for query results, in two ways. One test reads
 * the XML back into a Recordset and compares field types and values with a fixed table. The other
 * compares its bytes with those of the slower path through the oracle. Each path prepares and runs
 * the query on its own, so queries over several rows are ordered by rowid to make both see the
 * same sequence. The fixture supplies a table that mixes fitting and ill-fitting values.
 */
#include "ProviderFixture.h"
#include "RecordsetOracle.h"

#include <RecordsetWriter.h>

#include "data/RecordsetXml.h"

#include <QDateTime>

using namespace qnfa;

namespace {
// The recordset XML of a query, as the services write it.
QByteArray streamed(const implhost::Database &db, const QString &sql, QString *error = nullptr)
{
    QString why;
    std::unique_ptr<implhost::db::Statement> st = db.prepare(sql, why);
    QByteArray xml;
    // The steps stop at the first failure, so the message in why belongs to the step that failed.
    const bool ok = st && st->exec(why) && implhost::db::writeRecordset(*st, xml, why);
    EXPECT_TRUE(ok) << s(sql) << ": " << s(why);
    if (error) *error = why;
    return xml;
}

// The same query through the reference: values as QVariants, then a Recordset, then its XML.
QByteArray throughRecordset(const implhost::Database &db, const QString &sql)
{
    QString why;
    std::unique_ptr<implhost::db::Statement> st = db.prepare(sql, why);
    EXPECT_TRUE(st && st->exec(why)) << s(why);
    // EXPECT_TRUE only records the failure and goes on, so a null statement has to be caught
    // before it is dereferenced.
    if (!st) return {};
    return writeRecordsetXml(oracle::buildRecordset(oracle::readRows(*st)));
}

class RecordsetTypes : public ProviderTest
{
protected:
    void SetUp() override
    {
        // The skip also returns from SetUp, so neither the base fixture nor the table is set up
        // and the test body does not run.
        if (implhost::test::onPostgreSql())
            GTEST_SKIP() << "SQLite's declared types; PostgreSQL: PgProviderTest";
        ProviderTest::SetUp();
        implhost::SqlQuery setup(provider.db());
        ASSERT_TRUE(setup.exec(QStringLiteral(
            "CREATE TABLE typed (l_int INTEGER, vc_text VARCHAR(20), n_money NUMERIC(18,2), f_real REAL, "
            "d_date DATE, d_time DATETIME, l_mixed INTEGER, l_big INTEGER, d_bad DATE, b_flag BOOLEAN, "
            "x_blob BLOB, d_late DATE)")));
        // SQLite stores a value that does not convert to the declared type as it is, which lets
        // 'x1' into an INTEGER column. The second row is null in the first six columns, and the
        // third adds XML special characters, very large numbers and an impossible month.
        ASSERT_TRUE(setup.exec(QStringLiteral(
            "INSERT INTO typed VALUES (7, '华夏', 12.5, 0.25, '2024-03-01', '2024-03-01 09:30:00', 'x1', "
            "5000000000, 'tomorrow', 1, x'41', '2024-03-01'), "
            "(NULL, NULL, NULL, NULL, NULL, NULL, 3, 1, NULL, 0, NULL, '2024-03-02 10:00:00'), "
            "(-2, 'a\"<&>\tb', 1e20, 1e300, '2024-02-29T00:00:00', '2024-03-01T23:59:59.123', 4.5, -1, "
            "'2024-13-01', 2, 'text', NULL)")));
    }
};
} // namespace

// Declared column types become recordset field types; a value that does not fit its declared type
// moves the column to the type that holds every value, text at worst, so that it is not lost.
TEST_F(RecordsetTypes, FieldTypesFollowDeclaredTypesAndValues)
{
    Recordset rs;
    QString why;
    ASSERT_TRUE(readRecordsetXml(
        streamed(provider.db(), QStringLiteral("SELECT * FROM typed ORDER BY rowid")), rs, &why))
        << s(why);
    struct Expect
    {
        const char *field;
        int dataType;
        // Null where the text form is not compared; those columns are checked further down through
        // their typed values.
        const char *firstText;
    };
    // Several types differ from the declaration because of one value: b_flag holds a 2 and becomes
    // Integer, x_blob holds both a blob and text and becomes VarWChar, and d_late has a time of
    // 10:00 and becomes DBTimeStamp. d_date stays a date because its only time is midnight.
    const Expect expected[] = {
        {"l_int", DataType::Integer, "7"},         {"vc_text", DataType::VarWChar, "华夏"},
        {"n_money", DataType::Numeric, "12.5"},    {"f_real", DataType::Double, nullptr},
        {"d_date", DataType::DBDate, nullptr},     {"d_time", DataType::DBTimeStamp, nullptr},
        {"l_mixed", DataType::VarWChar, "x1"},     {"l_big", DataType::BigInt, "5000000000"},
        {"d_bad", DataType::VarWChar, "tomorrow"}, {"b_flag", DataType::Integer, "1"},
        {"x_blob", DataType::VarWChar, "A"},       {"d_late", DataType::DBTimeStamp, nullptr},
    };
    // Asserted, not just expected, because the loop indexes the expected array by field number.
    ASSERT_EQ(rs.fieldCount(), int(std::size(expected)));
    ASSERT_EQ(rs.rowCount(), 3);
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const Expect &e = expected[i];
        EXPECT_EQ(s(rs.field(i).name), e.field);
        EXPECT_EQ(rs.field(i).dataType, e.dataType) << e.field;
        if (e.firstText) EXPECT_EQ(s(rs.text(0, i)), e.firstText) << e.field;
    }
    // The size comes from VARCHAR(20), as the longest value has only 7 characters.
    EXPECT_EQ(rs.field(1).size, 20);
    EXPECT_EQ(rs.field(2).precision, 18);
    EXPECT_EQ(rs.field(2).numericScale, 2);
    EXPECT_DOUBLE_EQ(rs.value(0, 3).toDouble(), 0.25);
    EXPECT_EQ(rs.value(0, 4).toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(rs.value(0, 5).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    EXPECT_EQ(rs.value(1, 11).toDateTime(), QDateTime(QDate(2024, 3, 2), QTime(10, 0)));
    // The numbers stored beside 'x1' must come through as text without change.
    EXPECT_EQ(s(rs.text(1, 6)), "3");
    EXPECT_EQ(s(rs.text(2, 6)), "4.5");
    EXPECT_EQ(s(rs.text(2, 1)), "a\"<&>\tb");
    // 1e20 has to be written out in full digits, not with an exponent.
    EXPECT_EQ(s(rs.text(2, 2)), "100000000000000000000");
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(rs.isNull(1, i)) << expected[i].field;
}

// The streamed XML is byte for byte what building a recordset from QVariant rows and writing it gave,
// for every table of the demo database, the services' kinds of expressions, and ill-fitting values.
TEST_F(RecordsetTypes, StreamedXmlEqualsTheRecordsetPathByteForByte)
{
    // Beyond plain rows these cover an empty result, columns without a declared type, two columns
    // of the same name, names that are not plain identifiers, control characters, bytes that are
    // not valid UTF-8, and infinity, negative zero and very small numbers.
    QStringList queries = {
        QStringLiteral("SELECT * FROM typed ORDER BY rowid"),
        QStringLiteral("SELECT * FROM typed WHERE 1 = 0"),
        QStringLiteral("SELECT l_int + 0.5 AS x, count(*) AS n, max(vc_text) AS m, NULL AS z, "
                       "julianday('2024-03-01') - 2415018.5 AS d FROM typed"),
        QStringLiteral("SELECT 1 AS a, 'x' AS a, 2 AS \"sum(x)\", 'y' AS \"代码 名称\""),
        QStringLiteral("SELECT CASE WHEN rowid = 2 THEN 'text' ELSE 5 END AS mixed, "
                       "CASE WHEN rowid = 3 THEN 1.5 ELSE 2 END AS num FROM typed ORDER BY rowid"),
        QStringLiteral(
            "SELECT char(1, 0, 65) AS ctl, x'ff41' AS bad, CAST(x'41ff42e282' AS TEXT) AS bad_text"),
        QStringLiteral(
            "SELECT CAST(9e999 AS NUMERIC) AS inf, -0.0 AS negzero, 1e-7 AS tiny, 123456789012345678 AS big"),
    };
    implhost::SqlQuery extra(provider.db());
    ASSERT_TRUE(extra.exec(
        QStringLiteral("CREATE TABLE odd (d DATE, r REAL, n NUMERIC(10,2), b BOOLEAN, t TEXT, x BLOB)")));
    // The second row breaks the declared type in nearly every column, for example a number as the
    // date and 'abc' in NUMERIC(10,2).
    ASSERT_TRUE(extra.exec(QStringLiteral("INSERT INTO odd VALUES ('2024-03-01', 1.5, 9e999, 1, 'a', x'00'), "
                                          "(20240301, 'text', 'abc', 7, 5, 'b'), "
                                          "('2024-03-01T10:00', 2, 12.345, 0, 2.5, NULL)")));
    // Without row 2 the column d has only valid dates, one of them at 10:00, so the same table
    // takes the timestamp path instead of the text path.
    queries += {
        QStringLiteral("SELECT * FROM odd ORDER BY rowid"),
        QStringLiteral("SELECT d, n FROM odd WHERE rowid <> 2 ORDER BY rowid"),
    };
    implhost::SqlQuery tables(provider.db());
    // Runs after both CREATE TABLE statements, so typed and odd are in the list beside the demo
    // tables.
    ASSERT_TRUE(
        tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")));
    while (tables.next())
        queries << QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(tables.value(0).toString());
    // Nine queries are fixed, so at least seven tables must have been found. Without this a nearly
    // empty database would pass unnoticed.
    ASSERT_GT(queries.size(), 15);
    for (const QString &sql : std::as_const(queries)) {
        const QByteArray expected = throughRecordset(provider.db(), sql);
        const QByteArray actual = streamed(provider.db(), sql);
        // Compared as std::string so that a mismatch prints as readable text.
        EXPECT_EQ(actual.toStdString(), expected.toStdString()) << s(sql);
    }
}
