// The SQL functions the reference host adds for the formulas' SQL, through the Query envelope.
#include "ProviderFixture.h"

#include "data/RecordsetXml.h"

namespace {

// Runs each expression through the whole service call and reads the answer back from the recordset
// XML, so an SQL error arrives the way a client would see it.
class SqlFunctions : public ProviderTest
{
protected:
    // The one value of "select <expr>", as text ("<null>" for null); false with the error.
    bool value(const QString &expr, QString &out)
    {
        QVariant result;
        QString error;
        // A negative code means failure. The error text then takes the place of the value in out,
        // which lets the table check both through one variable.
        if (callEx(query(QStringLiteral("select ") + expr + QStringLiteral(" as v")), result, error) < 0) {
            out = error;
            return false;
        }
        qnfa::Recordset rs;
        EXPECT_TRUE(qnfa::readRecordsetXml(result.toString(), rs));
        // Any row count other than one gives a marker instead of a value, so reading row 0 is
        // never tried on an empty result.
        out = rs.rowCount() != 1 ? QStringLiteral("<rows>")
              : rs.isNull(0, 0)  ? QStringLiteral("<null>")
                                 : rs.text(0, 0);
        return true;
    }
};

TEST_F(SqlFunctions, Table)
{
    if (implhost::test::onPostgreSql())
        GTEST_SKIP() << "the host's functions on SQLite; PostgreSQL has its own";
    // Besides the plain conversions, the cases fix the edges: null gives null, numbers and text
    // are both accepted, and 30 February or a trailing character is an error instead of a nearby
    // date.
    struct Case
    {
        const char *expr;
        bool ok;
        const char *expect; // the value, or a part of the error text
    } cases[] = {
        {"to_date(20240315, 'yyyymmdd')", true, "2024-03-15"},
        {"to_date('20240315', 'YYYYMMDD')", true, "2024-03-15"},
        {"to_date(' 2024-3-5 ', 'yyyy-mm-dd')", true, "2024-03-05"},
        {"to_date('20240315 093005', 'yyyymmdd hh24miss')", true, "2024-03-15 09:30:05"},
        {"to_date('2024-03-15')", true, "2024-03-15"},
        {"to_date(20240315)", true, "2024-03-15"},
        {"to_date(null, 'yyyymmdd')", true, "<null>"},
        {"to_date(20240230, 'yyyymmdd')", false, "20240230"},
        {"to_date('2024031', 'yyyymmdd')", false, "yyyymmdd"},
        {"to_date('20240315x', 'yyyymmdd')", false, "20240315x"},
        {"to_date('abc')", false, "abc"},
        {"to_char(to_date(20240315, 'yyyymmdd'), 'yyyy/mm/dd')", true, "2024/03/15"},
        {"to_char('2024-03-15 09:30:05', 'hh24:mi:ss')", true, "09:30:05"},
        {"to_char(12.5)", true, "12.5"},
        {"to_char(null, 'yyyy')", true, "<null>"},
        {"to_char('x', 'yyyy')", false, "x"},
        {"nvl(null, 3)", true, "3"},
        {"nvl('a', 'b')", true, "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expr);
        QString out;
        EXPECT_EQ(value(QString::fromUtf8(c.expr), out), c.ok) << s(out);
        // For a failing case the message has to name the bad value or the mask, not merely be
        // present.
        if (c.ok)
            EXPECT_EQ(out, QString::fromUtf8(c.expect));
        else
            EXPECT_TRUE(out.contains(QString::fromUtf8(c.expect))) << s(out);
    }
}

TEST_F(SqlFunctions, AFormulasDateMeetsTheStoredDates)
{
    QString out;
    // The outer parentheses make the count a scalar subquery, which fits the "select ... as v"
    // wrapping. A count of 1 shows that to_date gives the same form as the stored date, since
    // otherwise the comparison would match nothing.
    ASSERT_TRUE(value(QStringLiteral("(select count(*) from tzcjz where l_ztbh = 1 and "
                                     "d_rq = to_date(20240315, 'yyyymmdd'))"),
                      out))
        << s(out);
    EXPECT_EQ(out, QStringLiteral("1"));
}

} // namespace
