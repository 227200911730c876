/*
 * Brings about a database fault, sends requests while it lasts, lifts it and sends requests again.
 * Two fixtures divide the work by database, and each skips its tests on the other one. Faults
 * limits, locks or write-protects the SQLite file; PgFaults locks a table, ends the connection or
 * makes the session read-only. Locks are taken from outside the provider, by the sqlite3 program
 * or a second session, because a connection is not blocked by its own lock.
 */
#include "ProviderFixture.h"

#include "data/RecordsetXml.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// The reference host under faults of its database: each request fails with the database's text,
// nothing is half-written, the host keeps running and the first request after the fault clears works.
namespace {
using implhost::HostServiceProvider;

// A write of several rows in one request: all of it lands, or none.
QString bigInsert(int rows)
{
    // The recursive query counts from 1 up to rows, and printf repeats 'x' 2000 times, so 400 rows
    // carry about 800,000 bytes of text. The CDATA section lets the '<' stand unescaped, and arg()
    // replaces only %1, as '%.*c' has no digit after its percent sign. The count starts with an
    // unconditional 1, so even bigInsert(0) would insert one row.
    return QStringLiteral(
               "<Proc ID=\"Temp\"><Content Type=\"Execute\"><![CDATA["
               "insert into tdictionary (vc_class, vc_code, vc_name, l_order) "
               "select 'fault', 'c' || n, substr(printf('%.*c', 2000, 'x'), 1, 2000), n "
               "from (with recursive s(n) as (select 1 union all select n + 1 from s where n < %1) "
               "select n from s)]]></Content></Proc>")
        .arg(rows);
}

class Faults : public ProviderTest
{
protected:
    void SetUp() override
    {
        // The skip returns before the base SetUp, and googletest then leaves out the test body.
        if (implhost::test::onPostgreSql()) GTEST_SKIP() << "SQLite files; PostgreSQL: PgFaults";
        ProviderTest::SetUp();
    }
    int faultRows()
    {
        // Counts only the class that bigInsert writes, so the dictionary's demo entries do not
        // disturb the result.
        return scalar(QStringLiteral("select count(*) from tdictionary where vc_class = 'fault'")).toInt();
    }
    // A read and a write request that the plug-in sends, and their outcome.
    int readBooks(QString &error)
    {
        // The rows are dropped: callers look only at the return code, 0 for success and -1 for
        // failure, and at the error.
        QVariant result;
        return call(QStringLiteral("Account_List"), QStringLiteral("<Param State=\"0\"/>"), result, error);
    }
    int renameBook(const QString &name, QString &error)
    {
        // One book has the number 1, so success returns 1 changed row, unlike the 0 of readBooks.
        QVariant result;
        return callEx(execute(QStringLiteral("update tbook set vc_name = '%1' where l_ztbh = 1").arg(name)),
                      result, error);
    }
};
} // namespace

TEST_F(Faults, DiskFullFailsWholeAndTheNextRequestWorks)
{
    // The database may not grow: as if the disk were full.
    QString error;
    // The limit is set from the present size: a file of 50 pages may grow to 52, far too little
    // for the 400 long rows.
    const int pages = scalar(QStringLiteral("pragma page_count")).toInt();
    // SQLite keeps max_page_count for the connection, not in the file, so it has to be set on the
    // provider's own connection.
    ASSERT_TRUE(provider.db().execScript("pragma max_page_count = " + QByteArray::number(pages + 2), error))
        << s(error);
    QVariant result;
    EXPECT_EQ(callEx(bigInsert(400), result, error), -1);
    EXPECT_TRUE(error.contains(QLatin1String("full"))) << s(error);
    EXPECT_EQ(faultRows(), 0) << "nothing half-written";
    EXPECT_EQ(readBooks(error), 0) << s(error);

    // Raising the limit on the same connection stands for space becoming free; the same insert
    // must then go through without a reopen.
    ASSERT_TRUE(provider.db().execScript("pragma max_page_count = 1073741823", error)) << s(error);
    EXPECT_EQ(callEx(bigInsert(400), result, error), 400) << s(error);
    EXPECT_EQ(faultRows(), 400);
}

TEST_F(Faults, ALockHeldByAnotherProcessFailsAfterAShortWaitThenClears)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) GTEST_SKIP() << "the sqlite3 program is needed (Debian: sqlite3)";
    QProcess holder;
    holder.start(sqlite3, {database.target()});
    ASSERT_TRUE(holder.waitForStarted());
    // The program runs its input in order, so once "held" arrives the BEGIN EXCLUSIVE before it
    // has been carried out. Without this wait the provider could get in before the lock.
    holder.write("BEGIN EXCLUSIVE;\nSELECT 'held';\n");
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    ASSERT_TRUE(holder.readAll().contains("held"));

    // The timeout is in milliseconds and kept short, since both the write and the read below have
    // to wait it out.
    provider.setBusyTimeout(150);
    QString error;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(renameBook(QStringLiteral("被锁"), error), -1);
    EXPECT_TRUE(error.contains(QLatin1String("locked"))) << s(error);
    EXPECT_GE(timer.elapsed(), 150) << "waited for the lock before giving up";
    // This holds with SQLite's rollback journal; in WAL mode a reader would get past an exclusive
    // lock.
    EXPECT_EQ(readBooks(error), -1) << "an exclusive lock keeps readers out too";
    EXPECT_TRUE(error.contains(QLatin1String("locked"))) << s(error);

    holder.write("ROLLBACK;\n.quit\n");
    holder.closeWriteChannel();
    // Waiting for the process to end makes sure that its lock is gone before the next request.
    ASSERT_TRUE(holder.waitForFinished(5000));
    EXPECT_EQ(renameBook(QStringLiteral("解锁后"), error), 1) << s(error);
    EXPECT_EQ(s(scalar(QStringLiteral("select vc_name from tbook where l_ztbh = 1")).toString()),
              s(QStringLiteral("解锁后")));
}

TEST_F(Faults, AReadOnlyFileRefusesWritesKeepsReadsAndRecoversWhenWritable)
{
    // The file is closed first, so that it is opened anew under the changed permissions.
    provider.close();
#ifdef Q_OS_UNIX
    const bool root = geteuid() == 0;
#else
    const bool root = false;
#endif
    // Permission bits do not stop root: then the file is opened read-only, as SQLite opens a file it
    // may not write.
    const QString path = database.target();
    if (!root) ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    QString error;
    // For root the mode=ro in the SQLite file URI does what the permission bits do for other
    // users.
    ASSERT_TRUE(provider.open(root ? QStringLiteral("file:%1?mode=ro").arg(path) : path, true, &error))
        << s(error);
    EXPECT_EQ(renameBook(QStringLiteral("只读"), error), -1);
    EXPECT_TRUE(error.contains(QLatin1String("readonly"))) << s(error);
    QVariant result;
    EXPECT_EQ(callEx(bigInsert(10), result, error), -1);
    // Reading needs no write access to the file, so it goes on working between the refused writes.
    EXPECT_EQ(readBooks(error), 0) << s(error);
    EXPECT_EQ(faultRows(), 0);
    if (root) return; // a file opened read-only stays so
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    // The test does not call open() again: the provider itself has to notice that the file may be
    // written once more.
    EXPECT_EQ(renameBook(QStringLiteral("可写"), error), 1) << s(error);
    EXPECT_EQ(callEx(bigInsert(10), result, error), 10) << s(error);
}

namespace {
class PgFaults : public ProviderTest
{
protected:
    void SetUp() override
    {
        if (!implhost::test::onPostgreSql()) GTEST_SKIP() << "needs the test PostgreSQL server";
        // The base SetUp comes first, as the second session connects to the database that the
        // fixture provides.
        ProviderTest::SetUp();
        QString why;
        admin = implhost::Database::open(database.target(), why);
        ASSERT_TRUE(admin.isOpen()) << s(why);
    }
    // Asks for data that comes from taccount_qn, the table which the lock test below closes to
    // others.
    int readAttributes(QString &error)
    {
        QVariant result;
        return call(QStringLiteral("Account_QN_GetData"), QStringLiteral("<Param FundID=\"1\"/>"), result,
                    error);
    }
    implhost::Database admin; // another session on the same database
};
} // namespace

TEST_F(PgFaults, ALockHeldTooLongFailsWithTheServersTextThenClears)
{
    QString error;
    // The transaction stays open on purpose, because PostgreSQL holds a table lock until the
    // transaction ends. ACCESS EXCLUSIVE is the mode that blocks even a plain SELECT.
    ASSERT_TRUE(admin.execScript("BEGIN; LOCK TABLE taccount_qn IN ACCESS EXCLUSIVE MODE", error))
        << s(error);
    provider.setBusyTimeout(150);
    EXPECT_EQ(readAttributes(error), -1);
    // These words come from PostgreSQL's own message for a lock wait that ran out, so the server
    // gave up and not the client.
    EXPECT_TRUE(error.contains(QLatin1String("lock timeout"))) << s(error);
    ASSERT_TRUE(admin.execScript("ROLLBACK", error)) << s(error);
    EXPECT_EQ(readAttributes(error), 0) << s(error);
}

TEST_F(PgFaults, ALostConnectionFailsOneRequestAndTheNextReconnects)
{
    QString error;
    // Ends the other sessions on this database, the provider's among them; pg_backend_pid() keeps
    // admin from ending itself.
    ASSERT_TRUE(admin.execScript("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                 "current_database() AND pid <> pg_backend_pid()",
                                 error))
        << s(error);
    // The provider meets the dead connection only when it sends this request, which therefore
    // fails. The one after it succeeds with no open() in between.
    EXPECT_EQ(readAttributes(error), -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAttributes(error), 0) << s(error);
}

TEST_F(PgFaults, AReadOnlyDatabaseRefusesWritesAndKeepsReads)
{
    QString error;
    // The setting belongs to one session and acts on transactions begun after it, so it is made on
    // the provider's connection and not through admin.
    ASSERT_TRUE(provider.db().execScript("SET default_transaction_read_only = on", error)) << s(error);
    QVariant result;
    EXPECT_EQ(
        callEx(execute(QStringLiteral("update tbook set vc_name = 'x' where l_ztbh = 1")), result, error),
        -1);
    EXPECT_TRUE(error.contains(QLatin1String("read-only"))) << s(error);
    EXPECT_EQ(readAttributes(error), 0) << s(error);
    // PostgreSQL accepts SET even in a read-only transaction, so the session can lift its own
    // restriction.
    ASSERT_TRUE(provider.db().execScript("SET default_transaction_read_only = off", error)) << s(error);
    EXPECT_EQ(
        callEx(execute(QStringLiteral("update tbook set vc_name = 'x' where l_ztbh = 1")), result, error), 1)
        << s(error);
}
