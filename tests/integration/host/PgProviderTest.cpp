#include "ProviderFixture.h"

#include <TraceLog.h>

#include "data/RecordsetXml.h"

#include <QFile>

#include <atomic>
#include <thread>

// What only a shared PostgreSQL database shows: read-only queries enforced by the server, several
// hosts on one database, the server's own types, credentials. These run in the suite's pg. variant.
namespace {
using implhost::HostServiceProvider;
using implhost::ServiceRequest;
using implhost::test::TestDatabase;

class PgProviderTest : public ProviderTest
{
protected:
    void SetUp() override
    {
        if (!implhost::test::onPostgreSql()) GTEST_SKIP() << "needs the test PostgreSQL server";
        ProviderTest::SetUp();
    }
    bool exec(const QString &sql)
    {
        QString error;
        const bool ok = provider.db().execScript(sql.toUtf8(), error);
        EXPECT_TRUE(ok) << s(sql) << ": " << s(error);
        return ok;
    }
};

// A read service for each kind of answer the windows ask for, with the parameters they send.
const std::pair<const char *, const char *> ReadRequests[] = {
    {"Account_QN_ZZGS_Port", "<Param State=\"0\" bxmbxzz=\"1\"/>"},
    {"Account_QN_ZZGS_Pzlx", ""},
    {"Account_QN_ZZGS", "<Param FundID=\"1\" ItemID=\"0\" Pzlx=\"0\"/>"},
    {"Account_QN_ZZGS", "<Param FundID=\"3\" ItemID=\"901\" Pzlx=\"0\"/>"},
    {"Account_QN_ZZGS_Links", "<Param FundID=\"1\" ItemID=\"101\"/>"},
    {"Account_QN_ZZGS_Items", "<Param FundID=\"1\" ItemID=\"101\"/>"},
    {"Account_QN_ZZGS_Item", "<Param Ztbh=\"1\" Zbbh=\"101\" Hh=\"1\"/>"},
    {"Account_QN_ZZGS_GetPzCondition", "<Param FundID=\"1\" ItemID=\"101\" Pzh=\"2\"/>"},
    {"Account_QN_ZZGS_FZHSLinks", "<Param FundID=\"1\" FZHSType=\"VC_INVESTACC\" zbbh=\"101\" hh=\"1\"/>"},
    {"Account_QN_ZZGS_Links2", "<Param FundID=\"1\" ItemID=\"101\" Hh=\"1\"/>"},
    {"Account_QN_ZZGS_TJList", ""},
    {"Account_QN_Propertys", "<Param FundID=\"1\"/>"},
    {"FZHS_List", "<Param FundID=\"3\"/>"},
    {"FZHS_Item", "<Param FundID=\"1\" Type=\"VC_CASH\"/>"},
    {"Account_List", "<Param State=\"0\"/>"},
    {"Market_List_Enum2", ""},
    {"TSYSINFO_GetBook", "<Param bxmbxzz=\"0\"/>"},
    {"Account_QN_GetData", "<Param FundID=\"1\"/>"},
    {"Account_QN_GetData", "<Param FundID=\"\"/>"},
    {"Account_QN_GetRawData", "<Param ztbh=\"4\"/>"},
    {"Account_QN_GetRecord", "<Param ztbh=\"1\" code=\"1102\"/>"},
    {"Account_QN_ExistRecord", "<Param ztbh=\"1\" code=\"1102\"/>"},
    {"DicClass_List", "<Param DicClassFlag=\"10205\"/>"},
    {"TDICTIONARY_GetName", ""},
    {"TMXFS_GetData", ""},
    {"Exchange_List_Enum2", ""},
    {"TLEVELDEFS_GetLength", "<Param ztbh=\"1\"/>"},
    {"Host_Dictionary", "<Param Class=\"凭证分类\"/>"},
};
} // namespace

// The plug-in gets the same bytes from a shared PostgreSQL database as from the SQLite file, for
// every read service of the demo data.
TEST_F(PgProviderTest, ServicesAnswerAsOnSqlite)
{
    HostServiceProvider lite;
    QString error;
    ASSERT_TRUE(lite.open(dir.filePath(QStringLiteral("same.sqlite")), true, &error)) << s(error);
    for (const auto &[service, param] : ReadRequests) {
        QVariant onPg, onLite;
        QString pgError, liteError;
        ASSERT_GE(provider.call(QLatin1String(service), QString::fromUtf8(param), false, onPg, pgError), 0)
            << service << ": " << s(pgError);
        ASSERT_GE(lite.call(QLatin1String(service), QString::fromUtf8(param), false, onLite, liteError), 0)
            << service << ": " << s(liteError);
        EXPECT_EQ(onPg.typeId(), QMetaType::QByteArray) << "recordset XML travels as UTF-8 bytes";
        EXPECT_EQ(onPg.toByteArray().toStdString(), onLite.toByteArray().toStdString())
            << service << " " << param;
    }
}

// The server's types map onto the recordset's; its doubles, decimals, dates and texts arrive exactly.
TEST_F(PgProviderTest, ServerTypesBecomeRecordsetTypes)
{
    ASSERT_TRUE(exec(QStringLiteral(
        "CREATE TABLE typed (l_int integer, l_big bigint, vc_text varchar(20), n_money numeric(18,2), "
        "f_real double precision, d_date date, d_time timestamp, b_flag boolean, x_bytes bytea); "
        "INSERT INTO typed VALUES (7, 5000000000, '华夏\"<&>', 12.50, 0.1, '2024-02-29', "
        "'2024-03-01 09:30:00.123', true, '\\x41'), (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL)")));
    QVariant result;
    QString error;
    ASSERT_EQ(callEx(query(QStringLiteral("select * from typed order by l_int nulls last")), result, error),
              0)
        << s(error);
    qnfa::Recordset rs;
    ASSERT_TRUE(
        qnfa::readRecordsetXml(result.toByteArray().constData(), result.toByteArray().size(), rs, &error))
        << s(error);
    using namespace qnfa;
    const int types[] = {DataType::Integer,     DataType::BigInt,  DataType::VarWChar,
                         DataType::Numeric,     DataType::Double,  DataType::DBDate,
                         DataType::DBTimeStamp, DataType::Boolean, DataType::VarBinary};
    ASSERT_EQ(rs.fieldCount(), int(std::size(types)));
    for (int i = 0; i < rs.fieldCount(); ++i)
        EXPECT_EQ(rs.field(i).dataType, types[i]) << s(rs.field(i).name);
    EXPECT_EQ(rs.field(2).size, 20);
    EXPECT_EQ(rs.field(3).precision, 18);
    EXPECT_EQ(rs.field(3).numericScale, 2);
    EXPECT_EQ(s(rs.text(0, 1)), "5000000000");
    EXPECT_EQ(s(rs.text(0, 2)), s(QStringLiteral("华夏\"<&>")));
    EXPECT_EQ(s(rs.text(0, 3)), "12.50");
    EXPECT_EQ(rs.value(0, 4).toDouble(), 0.1);
    EXPECT_EQ(rs.value(0, 5).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(rs.value(0, 6).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(9, 30, 0, 123)));
    EXPECT_EQ(rs.value(0, 7).toInt(), 1);
    for (int i = 0; i < rs.fieldCount(); ++i)
        EXPECT_TRUE(rs.isNull(1, i)) << i;
    // An envelope's SQL runs as written: '?' is the server's own operator there, not a placeholder.
    ASSERT_EQ(callEx(query(QStringLiteral("select '{\"a\": 1}'::jsonb ? 'a' as has")), result, error), 0)
        << s(error);
    ASSERT_TRUE(qnfa::readRecordsetXml(result.toByteArray().constData(), result.toByteArray().size(), rs));
    EXPECT_EQ(rs.value(0, 0).toInt(), 1);
    // The formulas' own SQL: to_date is the server's.
    ASSERT_EQ(callEx(query(QStringLiteral("select to_date('20240315', 'YYYYMMDD') as d")), result, error), 0)
        << s(error);
    ASSERT_TRUE(qnfa::readRecordsetXml(result.toByteArray().constData(), result.toByteArray().size(), rs));
    EXPECT_EQ(rs.value(0, 0).toDate(), QDate(2024, 3, 15));
}

// A query runs in a read-only transaction: what the statement check cannot see (a function that
// writes, a sequence) the server refuses; an envelope may neither end the transaction nor change the
// session; a query inside an envelope that also writes is still read-only.
TEST_F(PgProviderTest, QueriesAreReadOnlyOnTheServerToo)
{
    ASSERT_TRUE(
        exec(QStringLiteral("CREATE SEQUENCE seq; CREATE FUNCTION wipe() RETURNS bigint LANGUAGE sql AS "
                            "'DELETE FROM tbook RETURNING 1'")));
    struct Case
    {
        QString envelope;
        QString errorPart;
    };
    const Case cases[] = {
        {query(QStringLiteral("select wipe()")), QStringLiteral("read-only")},
        {query(QStringLiteral("select nextval('seq')")), QStringLiteral("read-only")},
        {query(QStringLiteral("select set_config('transaction_read_only', 'off', true), wipe()")),
         QStringLiteral("read")},
        {query(QStringLiteral("commit; delete from tbook")), QStringLiteral("事务")},
        {execute(QStringLiteral("set search_path = nowhere")), QStringLiteral("会话")},
        {execute(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE")),
         QStringLiteral("会话")},
        {execute(QStringLiteral("reset all")), QStringLiteral("会话")},
        {execute(QStringLiteral("copy tbook to '/tmp/x'")), QStringLiteral("COPY")},
        {execute(QStringLiteral("end; delete from tbook")), QStringLiteral("事务")},
        {QStringLiteral("<Proc><Content Type=\"Execute\">update tbook set vc_name = vc_name</Content>"
                        "<Content Type=\"Query\">select wipe()</Content></Proc>"),
         QStringLiteral("read-only")},
    };
    for (const Case &c : cases) {
        QVariant result;
        QString error;
        EXPECT_EQ(callEx(c.envelope, result, error), -1) << s(c.envelope);
        EXPECT_TRUE(error.contains(c.errorPart)) << s(c.envelope) << " -> " << s(error);
        EXPECT_FALSE(result.isValid());
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tbook")).toInt(), books);
    // After the fenced query an envelope's writes go on, and the query's rows come back.
    QVariant result;
    QString error;
    EXPECT_EQ(
        callEx(QStringLiteral("<Proc><Content Type=\"Query\">select count(*) as n from tbook</Content>"
                              "<Content Type=\"Execute\">update tbook set vc_name = vc_name where l_ztbh = 1"
                              "</Content></Proc>"),
               result, error),
        1)
        << s(error);
    qnfa::Recordset rs;
    ASSERT_TRUE(qnfa::readRecordsetXml(result.toByteArray().constData(), result.toByteArray().size(), rs));
    EXPECT_EQ(rs.value(0, 0).toInt(), books);
}

// Two hosts on one database, both adding entries to the same formula at once: every request is
// whole (an entry and its line number, or nothing), a conflict the server refuses is retried once
// and otherwise reported with the server's text; line numbers stay unique.
TEST_F(PgProviderTest, TwoHostsEditingOneBookStayConsistent)
{
    constexpr int PerHost = 25;
    HostServiceProvider other;
    QString error;
    ASSERT_TRUE(other.open(database.target(), true, &error)) << s(error);
    EXPECT_FALSE(other.seededNow());
    std::atomic<int> added{0};
    QStringList failures[2];
    auto work = [&](HostServiceProvider *host, int who) {
        for (int i = 0; i < PerHost; ++i) {
            const QString param =
                QStringLiteral(
                    "<Param FundID=\"1\" GSID=\"101\" l_fx=\"1\" l_fxbd=\"0\" Pzh=\"3\" flms=\"0\" "
                    "vc_sm=\"并发%1-%2\" vc_zy=\"''\" vc_kjkm=\"1002\" vc_jegs=\"1\" vc_slgs=\"\" "
                    "vc_djgs=\"\" vc_zqnmgs=\"\" vc_wbgs=\"\" vc_hlgs=\"\" vc_cjgs=\"\" vc_wbcjgs=\"\" "
                    "VC_CASH=\"'1101'\"/>")
                    .arg(who)
                    .arg(i);
            QVariant result;
            QString why;
            if (host->call(QStringLiteral("Account_QN_ZZGS_InsertItem"), param, true, result, why) > 0)
                ++added;
            else
                failures[who] << why;
        }
    };
    std::thread a(work, &provider, 0), b(work, &other, 1);
    a.join();
    b.join();
    for (const QStringList &f : failures) {
        for (const QString &why : f)
            EXPECT_TRUE(why.contains(QLatin1String("serializ")) || why.contains(QLatin1String("deadlock")))
                << "only conflicts the server refused: " << s(why);
    }
    EXPECT_GE(added.load(), PerHost); // the retry lets most through
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tzdyzzszzmx where l_ztbh = 1 and l_zbbh = 101 and "
                                    "vc_sm like '并发%'"))
                  .toInt(),
              added.load());
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from tzdyzzszzmx_fzhs f join tzdyzzszzmx m using (l_ztbh, "
                              "l_zbbh, l_hh) where m.vc_sm like '并发%'"))
            .toInt(),
        added.load())
        << "each entry with its auxiliary formula, none half-written";
    EXPECT_EQ(
        scalar(QStringLiteral("select count(distinct l_hh) - count(*) from tzdyzzszzmx where l_ztbh = 1 and "
                              "l_zbbh = 101"))
            .toInt(),
        0);
}

// A new shared database gets its schema and demo data once, however many hosts open it at once;
// the URI's password never reaches the window title, the trace or an error text.
TEST_F(PgProviderTest, ANewSharedDatabaseIsSeededOnceAndKeepsItsSecret)
{
    TestDatabase fresh(QString(), false);
    ASSERT_FALSE(fresh.target().isEmpty()) << s(fresh.error());
    std::atomic<int> seeded{0};
    std::atomic<int> opened{0};
    auto start = [&] {
        HostServiceProvider p;
        QString why;
        if (p.open(fresh.target(), true, &why)) ++opened;
        if (p.seededNow()) ++seeded;
    };
    std::thread a(start), b(start), c(start);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(opened.load(), 3);
    EXPECT_EQ(seeded.load(), 1);

    // The role has no password (the server trusts its socket): a password in the URI is not needed
    // and must not show anywhere.
    const QString withSecret =
        QString(fresh.target()).replace(QLatin1String("implhost@"), QLatin1String("implhost:s3cr3t-pw@"));
    HostServiceProvider p;
    QString why;
    ASSERT_TRUE(p.open(withSecret, false, &why)) << s(why);
    EXPECT_FALSE(p.databasePath().contains(QLatin1String("s3cr3t"))) << s(p.databasePath());
    EXPECT_TRUE(p.databasePath().startsWith(QLatin1String("postgresql://implhost@"))) << s(p.databasePath());
    const QString trace = dir.filePath(QStringLiteral("trace.log"));
    ASSERT_TRUE(p.setTrace(trace));
    QVariant result;
    p.call(QStringLiteral("Account_List"), QString(), false, result, why);
    p.setTrace(QString());
    QFile f(trace);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("s3cr3t"));
    HostServiceProvider wrong;
    EXPECT_FALSE(wrong.open(QString(withSecret).replace(QLatin1String("/t_"), QLatin1String("/nope_t_")),
                            false, &why));
    EXPECT_FALSE(why.contains(QLatin1String("s3cr3t"))) << s(why);
    EXPECT_TRUE(why.contains(QLatin1String("nope_t_"))) << s(why);
}

// A request that meets another connection's committed change of the same row is run once more and
// then succeeds; meeting it twice, it fails with the server's text and leaves the other's change.
TEST_F(PgProviderTest, AConflictIsRunOnceMoreThenReportedWithTheServersText)
{
    QString why;
    implhost::Database other = implhost::Database::open(database.target(), why);
    ASSERT_TRUE(other.isOpen()) << s(why);
    int attempts = 0;
    int interferences = 0;
    provider.registry().add(QStringLiteral("Test_Rename"), [&](ServiceRequest &req, QVariant &,
                                                               QString &error) {
        ++attempts;
        implhost::SqlQuery q(req.db);
        if (!implhost::execSql(q, QStringLiteral("SELECT vc_name FROM tbook WHERE l_ztbh = 1"), {}, error))
            return -1; // the request's snapshot is taken here
        if (interferences-- > 0) {
            QString e;
            EXPECT_TRUE(other.execScript("UPDATE tbook SET vc_name = vc_name || '+' WHERE l_ztbh = 1", e))
                << s(e);
        }
        return implhost::execSql(q, QStringLiteral("UPDATE tbook SET vc_name = 'mine' WHERE l_ztbh = 1"), {},
                                 error)
                   ? 0
                   : -1;
    });
    QVariant result;
    QString error;
    interferences = 1;
    EXPECT_EQ(call(QStringLiteral("Test_Rename"), QString(), result, error), 0) << s(error);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(s(scalar(QStringLiteral("SELECT vc_name FROM tbook WHERE l_ztbh = 1")).toString()), "mine");

    attempts = 0;
    interferences = 2;
    EXPECT_EQ(call(QStringLiteral("Test_Rename"), QString(), result, error), -1);
    EXPECT_EQ(attempts, 2) << "once more, not again and again";
    EXPECT_TRUE(error.contains(QLatin1String("could not serialize"))) << s(error);
    EXPECT_EQ(s(scalar(QStringLiteral("SELECT vc_name FROM tbook WHERE l_ztbh = 1")).toString()), "mine++");
}
