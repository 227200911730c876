/*
 * Sends XML envelopes through the fixture's provider and checks the return value, the error text
 * and the recordset. An Execute envelope that succeeds returns its count of changed rows, a Query
 * envelope returns 0 and leaves its rows in result, and a failure returns -1. After a failure the
 * tests read the tables again with scalar(), so that a partial write would show. Expected counts
 * rest on the demo data: tbook starts each test with books rows.
 */
#include "ProviderFixture.h"

#include "data/RecordsetXml.h"

#include <QFileInfo>

namespace {
// Parses the XML in a query's result. It uses EXPECT because a fatal ASSERT cannot stand in a
// function that returns a value, so after a parse error the caller goes on with whatever rs then
// holds.
qnfa::Recordset recordset(const QVariant &result)
{
    qnfa::Recordset rs;
    QString error;
    EXPECT_TRUE(qnfa::readRecordsetXml(result.toString(), rs, &error)) << s(error);
    return rs;
}
} // namespace

TEST_F(ProviderTest, ExecuteRunsAllStatementsOrNone)
{
    QVariant result;
    QString error;
    // Success alone is asked for here, not a count, since CREATE TABLE changes no rows. The ASSERT
    // stops the test because the steps below need t.
    ASSERT_GE(
        callEx(execute(QStringLiteral("create table t (a integer primary key, b text)")), result, error), 0)
        << s(error);
    // The second statement fails: the first is undone with it.
    EXPECT_EQ(
        callEx(execute(QStringLiteral("insert into t values (1, 'x;y');\n insert into t values (1, 'dup')")),
               result, error),
        -1);
    // The case is ignored because SQLite writes UNIQUE in capitals while PostgreSQL speaks of a
    // unique constraint.
    EXPECT_TRUE(error.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive)) << s(error);
    // Zero shows that the first insert, valid by itself, went with the failed one.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from t")).toInt(), 0);

    // Several statements, a ';' inside a literal, a comment: the count of changed rows comes back.
    EXPECT_EQ(callEx(execute(QStringLiteral("insert into t values (1, 'a;b'); -- note; here\n"
                                            "insert into t values (2, '华夏''s');")),
                     result, error),
              2)
        << s(error);
    // The doubled quote in the SQL literal is stored as a single one, and the ';' inside 'a;b' and
    // in the comment did not split the statements.
    EXPECT_EQ(s(scalar(QStringLiteral("select b from t where a = 2")).toString()),
              s(QStringLiteral("华夏's")));

    // Plain text content (no CDATA) with escaped characters works the same way.
    EXPECT_EQ(callEx(QStringLiteral("<Proc ID=\"Temp\"><Content Type=\"Execute\">delete from t where a=1 and "
                                    "b &lt;&gt; 'x'</Content></Proc>"),
                     result, error),
              1)
        << s(error);

    // Several Content elements run in order in one transaction.
    EXPECT_EQ(callEx(QStringLiteral(
                         "<Proc ID=\"Temp\"><Content Type=\"Execute\"><![CDATA[delete from t]]></Content>"
                         "<Content Type=\"Execute\"><![CDATA[insert into t values (3, null); "
                         "insert into nowhere values (1)]]></Content></Proc>"),
                     result, error),
              -1);
    // The error names the missing table, so it was the last insert of the second Content that
    // failed, after the delete had already run.
    EXPECT_TRUE(error.contains(QLatin1String("nowhere"))) << s(error);
    // Row 2 was the only one left after the delete of a=1 above. Had the first Content's delete
    // been kept by itself, the count would be 0.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from t")).toInt(), 1);
}

TEST_F(ProviderTest, QueryReturnsRowsAsRecordset)
{
    QVariant result;
    QString error;
    ASSERT_EQ(callEx(query(QStringLiteral("select l_ztbh, vc_name, l_ztmb from tbook order by l_ztbh")),
                     result, error),
              0)
        << s(error);
    // The sort by l_ztbh makes the row positions below dependable: book 1 is row 0 and 9999 is the
    // last row.
    const qnfa::Recordset rs = recordset(result);
    ASSERT_EQ(rs.fieldCount(), 3);
    EXPECT_EQ(rs.field(0).dataType, qnfa::DataType::Integer);
    EXPECT_TRUE(rs.field(1).isText());
    // A wrong row count ends the test here, before the indexed reads below.
    ASSERT_EQ(rs.rowCount(), books);
    EXPECT_EQ(rs.value(0, 0).toLongLong(), 1);
    EXPECT_EQ(s(rs.text(0, 1)), s(QStringLiteral("华夏成长证券投资基金")));
    EXPECT_TRUE(rs.isNull(rs.rowCount() - 1, 2)); // 9999, the template book

    // Expressions take the type of their values; an empty result still carries its fields.
    ASSERT_EQ(
        callEx(query(QStringLiteral("select 1.5 as x, 'a' as y, count(*) as n from tbook")), result, error),
        0);
    // An aggregate without GROUP BY gives exactly one row, so x, y and n are all read from row 0.
    const qnfa::Recordset ex = recordset(result);
    ASSERT_EQ(ex.fieldCount(), 3);
    // PostgreSQL types 1.5 as numeric: an exact decimal.
    EXPECT_EQ(ex.field(0).dataType,
              implhost::test::onPostgreSql() ? qnfa::DataType::Numeric : qnfa::DataType::Double);
    EXPECT_TRUE(ex.field(1).isText());
    EXPECT_EQ(ex.field(2).dataType, qnfa::DataType::Integer);
    EXPECT_EQ(ex.value(0, 2).toInt(), books);
    ASSERT_EQ(callEx(query(QStringLiteral("select * from tbook where 1 = 0")), result, error), 0);
    // With no row there is no value to take a type or name from, so the three fields must come
    // from the statement's own column description.
    const qnfa::Recordset none = recordset(result);
    EXPECT_EQ(none.fieldCount(), 3);
    EXPECT_EQ(none.rowCount(), 0);

    // The statement may also come in the second argument, as the attribute the Param element names.
    ASSERT_EQ(provider.callEx(QStringLiteral("<Proc ID=\"Temp\"><Param Code=\"Sql\" ValuePath=\"@Sql\"/>"
                                             "<Content Type=\"Query\"></Content></Proc>"),
                              QStringLiteral("<root Sql=\"select count(*) as n from tbook\"/>"), result,
                              error),
              0)
        << s(error);
    // The Content is empty, so a correct count can only come from the SQL text in the root
    // element's Sql attribute.
    EXPECT_EQ(recordset(result).value(0, 0).toInt(), books);
}

// Puts writing statements into Query envelopes, where they must fail without a result and without
// any effect on the database.
TEST_F(ProviderTest, QueryRefusesStatementsThatWrite)
{
    // Looking at the first word is not enough for this list: some entries open with select or with
    // and write later, and one tries to leave the transaction by a commit before it deletes.
    const QStringList writes = {
        QStringLiteral("delete from tbook"),
        QStringLiteral("insert into tbook values (5, 'x', null)"),
        QStringLiteral("update tbook set vc_name = 'x'"),
        QStringLiteral("create table z (a)"),
        QStringLiteral("drop table tbook"),
        QStringLiteral("select 1; delete from tbook"),
        QStringLiteral("with d as (select 1) delete from tbook"),
        QStringLiteral("attach database 'attached.sqlite' as x"),
        QStringLiteral("commit; delete from tbook"),
        QStringLiteral("pragma user_version = 7"),
    };
    for (const QString &sql : writes) {
        // Fresh variables for each statement, so that an error or result left by the one before
        // cannot satisfy the checks.
        QVariant result;
        QString error;
        EXPECT_EQ(callEx(query(sql), result, error), -1) << s(sql);
        EXPECT_FALSE(error.isEmpty()) << s(sql);
        EXPECT_FALSE(result.isValid()) << s(sql);
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tbook")).toInt(), books);
    if (!implhost::test::onPostgreSql())
        EXPECT_EQ(scalar(QStringLiteral("pragma user_version")).toInt(),
                  implhost::HostServiceProvider::SchemaVersion);
    // The name is relative, so a file made by the attach would appear in the working directory.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("attached.sqlite")));
}

// Walks from malformed XML through wrong structure to refused SQL, then checks that the same
// provider still works.
TEST_F(ProviderTest, EnvelopeErrorsAreClearAndLeaveTheDatabaseUsable)
{
    struct Case
    {
        QString envelope;
        QString errorPart;
    };
    // Each errorPart is a fragment that must occur in the message: 空 means empty, 事务 transaction
    // and 附加 attach. "syntax" fits the parser messages of both SQLite and PostgreSQL.
    const Case cases[] = {
        {QStringLiteral("<Proc ID=\"Temp\"><Content Type=\"Execute\">"), QStringLiteral("XML")},
        {QStringLiteral("<Other><Content Type=\"Execute\">select 1</Content></Other>"),
         QStringLiteral("Proc")},
        {QStringLiteral("<Proc ID=\"Temp\"></Proc>"), QStringLiteral("Content")},
        {QStringLiteral("<Proc><Content Type=\"Drop\">select 1</Content></Proc>"), QStringLiteral("Drop")},
        {QStringLiteral("<Proc><Content Type=\"Execute\">  </Content></Proc>"), QStringLiteral("空")},
        {execute(QStringLiteral("selec wrong")), QStringLiteral("syntax")},
        {execute(QStringLiteral("begin; delete from tbook")), QStringLiteral("事务")},
        {execute(QStringLiteral("delete from tbook; rollback")), QStringLiteral("事务")},
        {execute(QStringLiteral("attach database 'x.sqlite' as x")), QStringLiteral("附加")},
    };
    for (const Case &c : cases) {
        QVariant result;
        QString error;
        EXPECT_EQ(callEx(c.envelope, result, error), -1) << s(c.envelope);
        EXPECT_TRUE(error.contains(c.errorPart)) << s(c.envelope) << " -> " << s(error);
    }
    // Two of the envelopes pair a delete of the whole table with begin or rollback; the full count
    // shows that neither delete was kept.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tbook")).toInt(), books);
    QVariant result;
    QString error;
    // Setting the name to itself leaves the data as it was but still counts as 1 changed row,
    // because both databases count matched rows. It also shows that no failed envelope left the
    // connection unable to write.
    EXPECT_EQ(
        callEx(execute(QStringLiteral("update tbook set vc_name = vc_name where l_ztbh = 1")), result, error),
        1)
        << s(error);
}
