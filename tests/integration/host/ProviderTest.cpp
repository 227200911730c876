/*
 * Exercises the host provider through its public calls. Tests register small services in its
 * registry, or use the ones it brings along, then send XML parameters and compare return code,
 * result, error text and what the database holds afterwards. A negative code means failure and
 * goes with an error text; zero or more is success. The seeding test manages providers of its own,
 * because it has to close and reopen the same file.
 */
#include "ProviderFixture.h"

#include "data/RecordsetXml.h"
#include <qnfa/Dllinterface.h>

#include <QFile>
#include <stdexcept>

using implhost::ServiceRequest;

TEST_F(ProviderTest, UnknownServiceAndMalformedParameterAreClearFailures)
{
    // With a registered service that returns 0, a -1 in the loop below can only come from the
    // parameter check.
    provider.registry().add(QStringLiteral("Test_Nothing"),
                            [](ServiceRequest &, QVariant &, QString &) { return 0; });
    // The old value shows that a failed call also clears the result.
    QVariant result = QStringLiteral("stale");
    QString error;
    EXPECT_EQ(call(QStringLiteral("No_Such_Service"), QString(), result, error), -1);
    EXPECT_EQ(s(error), s(QStringLiteral("未知的业务服务: No_Such_Service")));
    EXPECT_FALSE(result.isValid());

    // An unclosed tag, plain text without markup, and an end tag that does not match its start.
    for (const QString &bad : {QStringLiteral("<Param FundID=\"1\""), QStringLiteral("not xml"),
                               QStringLiteral("<Param></Other>")}) {
        EXPECT_EQ(call(QStringLiteral("Test_Nothing"), bad, result, error), -1) << s(bad);
        EXPECT_TRUE(error.startsWith(QStringLiteral("参数不是有效的XML: "))) << s(error);
    }
    // Names are matched without regard to letter case; an empty parameter is allowed.
    EXPECT_EQ(call(QStringLiteral("test_nothing"), QString(), result, error), 0) << s(error);
}

TEST_F(ProviderTest, ValuesReachTheDatabaseUnchangedAsBoundParameters)
{
    ASSERT_TRUE(implhost::SqlQuery(provider.db()).exec(QStringLiteral("CREATE TABLE echo (v TEXT)")));
    provider.registry().add(QStringLiteral("Test_Echo"), [](ServiceRequest &req, QVariant &result,
                                                            QString &error) {
        // Writes the value, then finds it again by the same bound value. For ' OR '1'='1 the table
        // already holds two rows, so SQL text pasted together would return both, while a bound
        // comparison returns one.
        implhost::SqlQuery q(req.db);
        if (!implhost::execSql(q, QStringLiteral("INSERT INTO echo (v) VALUES (?)"), {req.attr("V")}, error))
            return -1;
        return implhost::selectToResult(req.db, QStringLiteral("SELECT v FROM echo WHERE v = ?"),
                                        {req.attr("V")}, result, error);
    });
    const QStringList values = {
        QStringLiteral("it's \"quoted\" <&> 华夏成长'; DROP TABLE tbook; --"),
        QStringLiteral("' OR '1'='1"),
        QStringLiteral("多行\n文本\t制表"),
        QStringLiteral("%s %d ?"),
    };
    for (const QString &v : values) {
        // Without escaping, quotes and < would break the attribute, and an XML parser would turn
        // raw tabs and line breaks in it into spaces.
        const QString param = QStringLiteral("<Param V=\"%1\"/>").arg(qnfa::xmlAttrEscape(v));
        QVariant result;
        QString error;
        ASSERT_EQ(call(QStringLiteral("Test_Echo"), param, result, error), 0) << s(error);
        qnfa::Recordset rs;
        ASSERT_TRUE(qnfa::readRecordsetXml(result.toString(), rs));
        ASSERT_EQ(rs.rowCount(), 1) << s(v);
        // Tabs and line breaks travel as character references and arrive as they were typed.
        EXPECT_EQ(s(rs.text(0, 0)), s(v));
    }
    // An unchanged count shows that the DROP TABLE text was stored, not run; the echo count shows
    // one row per value.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tbook")).toInt(), books);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM echo")).toInt(), values.size());
}

TEST_F(ProviderTest, FailingOrThrowingServiceWritesNothing)
{
    ASSERT_TRUE(implhost::SqlQuery(provider.db()).exec(QStringLiteral("CREATE TABLE t (a INTEGER)")));
    // Builds a service that inserts a row first and lets finish decide the outcome, so there is a
    // write to undo when finish fails. The inner lambda copies finish, because the registry calls
    // it after insertThen has returned.
    auto insertThen = [](std::function<int(QString &)> finish) {
        return [finish](ServiceRequest &req, QVariant &, QString &error) {
            implhost::SqlQuery q(req.db);
            if (!implhost::execSql(q, QStringLiteral("INSERT INTO t VALUES (1)"), {}, error)) return -1;
            return finish(error);
        };
    };
    provider.registry().add(QStringLiteral("Test_Fail"), insertThen([](QString &error) {
                                error = QStringLiteral("refused");
                                return -1;
                            }));
    // The return type is spelled out because a body that only throws would deduce void, which does
    // not convert to a function returning int.
    provider.registry().add(QStringLiteral("Test_Throw"),
                            insertThen([](QString &) -> int { throw std::runtime_error("boom"); }));
    // 7 is neither 0 nor the number of rows inserted, so getting it back shows that the service's
    // own code is passed on and counts as success.
    provider.registry().add(QStringLiteral("Test_Ok"), insertThen([](QString &) { return 7; }));
    QVariant result;
    QString error;
    EXPECT_EQ(call(QStringLiteral("Test_Fail"), QString(), result, error), -1);
    EXPECT_EQ(s(error), "refused");
    EXPECT_EQ(call(QStringLiteral("Test_Throw"), QString(), result, error), -1);
    EXPECT_EQ(s(error), "boom");
    // Counted before Test_Ok runs: both failed services inserted a row, and neither row may
    // remain.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    EXPECT_EQ(call(QStringLiteral("Test_Ok"), QString(), result, error), 7);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
}

TEST_F(ProviderTest, RequestAttributeHelpers)
{
    provider.registry().add(QStringLiteral("Test_Int"),
                            [](ServiceRequest &req, QVariant &result, QString &error) {
                                int n = 0;
                                if (!req.intAttr("FundID", n, error)) return -1;
                                result = req.text();
                                return n;
                            });
    QVariant result;
    QString error;
    // The attribute name matches in any letter case and blanks around the number are ignored:
    // fundid=" 42 " is read as 42. The text joins plain and CDATA parts, "a" and "<b>", into
    // "a<b>".
    EXPECT_EQ(call(QStringLiteral("Test_Int"),
                   QStringLiteral("<Param fundid=\" 42 \">a<![CDATA[<b>]]></Param>"), result, error),
              42);
    EXPECT_EQ(s(result.toString()), "a<b>");
    // A value that is no number and a missing attribute both fail, and the error has to name the
    // attribute.
    EXPECT_EQ(call(QStringLiteral("Test_Int"), QStringLiteral("<Param FundID=\"x1\"/>"), result, error), -1);
    EXPECT_TRUE(error.contains(QLatin1String("FundID"))) << s(error);
    EXPECT_EQ(call(QStringLiteral("Test_Int"), QStringLiteral("<Param/>"), result, error), -1);
    EXPECT_TRUE(error.contains(QLatin1String("FundID"))) << s(error);
}

TEST(ProviderSeeding, SchemaAndDemoDataAreWrittenOnceOnly)
{
    if (implhost::test::onPostgreSql()) GTEST_SKIP() << "SQLite files; PostgreSQL: PgProviderTest";
    QTemporaryDir dir;
    // sub/dir does not exist yet, so open has to create the directories as well as the file.
    const QString path = dir.filePath(QStringLiteral("sub/dir/demo.sqlite"));
    QString error;
    {
        // The block ends this provider's life, so the next one opens the file anew.
        implhost::HostServiceProvider p;
        ASSERT_TRUE(p.open(path, true, &error)) << s(error);
        EXPECT_TRUE(p.seededNow());
        implhost::SqlQuery q(p.db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT vc_name, l_ztmb FROM tbook WHERE l_ztbh = 1")) && q.next());
        EXPECT_EQ(s(q.value(0).toString()), s(QStringLiteral("华夏成长证券投资基金")));
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), implhost::HostServiceProvider::SchemaVersion);
        // SQLite keeps this setting per connection, not in the file, so it has to be switched on
        // at each open.
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA foreign_keys")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        // Removing a demo row leaves a mark: seeding a second time would bring it back, and the
        // count below would be 1 instead of 0.
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM tbook WHERE l_ztbh = 1")));
    }
    {
        implhost::HostServiceProvider p;
        ASSERT_TRUE(p.open(path, true, &error)) << s(error);
        EXPECT_FALSE(p.seededNow());
        implhost::SqlQuery q(p.db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM tbook WHERE l_ztbh = 1")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
    }
    {
        implhost::HostServiceProvider p;
        // Without demo data the schema is still created, so the query succeeds and counts 0.
        ASSERT_TRUE(p.open(dir.filePath(QStringLiteral("empty.sqlite")), false, &error)) << s(error);
        implhost::SqlQuery q(p.db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM tbook")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
    }
    // A database that cannot be created is a clear failure.
    implhost::HostServiceProvider p;
    // A regular file stands where the path needs a directory, so creating file/x.sqlite fails
    // whatever rights the user has.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(p.open(dir.filePath(QStringLiteral("file/x.sqlite")), true, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(p.isOpen());
    QVariant result;
    // A provider that did not open still answers a call, with -1 and an error.
    EXPECT_EQ(p.call(QStringLiteral("Host_Dictionary"), QStringLiteral("<Param Class=\"x\"/>"), false, result,
                     error),
              -1);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ProviderTest, TraceWritesOneLinePerRequest)
{
    const QString file = dir.filePath(QStringLiteral("trace.log"));
    ASSERT_TRUE(provider.setTrace(file));
    QVariant result;
    QString error;
    call(QStringLiteral("No_Such"), QStringLiteral("<Param A=\"1\"/>"), result, error);
    call(QStringLiteral("Host_Dictionary"), QStringLiteral("<Param Class=\"交易市场\"/>"), result, error);
    callEx(execute(QStringLiteral("update tbook\nset vc_name = vc_name")), result, error);
    // An empty name ends tracing, so the next call must not add a fourth line.
    provider.setTrace(QString());
    call(QStringLiteral("No_Such"), QString(), result, error);

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    struct Expect
    {
        const char *service;
        const char *code;
        bool hasError;
    };
    // The update has no WHERE and touches every row of tbook, so its return code is the row count:
    // with 4 books the field reads "4".
    const std::string changed = std::to_string(books);
    const Expect expected[] = {{"No_Such", "-1", true},
                               {"Host_Dictionary", "0", false},
                               {"BussinessMethodEx", changed.c_str(), false}};
    for (int i = 0; i < 3; ++i) {
        // Fields are time, service, a third one not compared by position, return code and error.
        // Empty parts are kept here, so a successful request, whose error is empty, still has
        // five.
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 5) << s(lines.at(i));
        EXPECT_TRUE(QDateTime::fromString(fields.at(0), Qt::ISODateWithMs).isValid()) << s(fields.at(0));
        EXPECT_EQ(s(fields.at(1)), expected[i].service);
        EXPECT_EQ(s(fields.at(3)), expected[i].code);
        EXPECT_EQ(!fields.at(4).isEmpty(), expected[i].hasError) << s(lines.at(i));
    }
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("交易市场")));
    // The line break inside the statement is written as a backslash and an n; a real one would
    // split the request over two lines.
    EXPECT_TRUE(lines.at(2).contains(QStringLiteral("update tbook\\nset")));
    EXPECT_FALSE(provider.setTrace(dir.filePath(QStringLiteral("no/such/dir/trace.log"))));
}

TEST_F(ProviderTest, DictionaryServiceListsEntriesInTheirOrder)
{
    // Inserted out of order on purpose. The last column sorts first and the code breaks ties: C
    // has 0, while A and B share 1, which gives C,A,B.
    ASSERT_TRUE(implhost::SqlQuery(provider.db())
                    .exec(QStringLiteral("INSERT INTO tdictionary VALUES ('测试', 'B', '乙', 1), ('测试', "
                                         "'A', '甲', 1), ('测试', 'C', '丙', 0)")));
    QVariant result;
    QString error;
    ASSERT_EQ(
        call(QStringLiteral("Host_Dictionary"), QStringLiteral("<Param Class=\"测试\"/>"), result, error), 0)
        << s(error);
    qnfa::Recordset rs;
    ASSERT_TRUE(qnfa::readRecordsetXml(result.toString(), rs));
    QStringList codes;
    for (int r = 0; r < rs.rowCount(); ++r)
        codes << rs.text(r, rs.fieldIndex(QStringLiteral("VC_CODE")));
    EXPECT_EQ(s(codes.join(QLatin1Char(','))), "C,A,B");
    EXPECT_EQ(call(QStringLiteral("Host_Dictionary"), QStringLiteral("<Param/>"), result, error), -1);
    EXPECT_FALSE(error.isEmpty());
}
