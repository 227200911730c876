/*
 * Gives a test a provider opened on freshly seeded demo data, short ways to send it requests, and
 * a direct look into its database. SetUp has to succeed first: it opens the provider on the test
 * database's target and keeps the starting row count of tbook for later comparison. The static
 * builders wrap SQL in the XML envelope that callEx takes.
 */
#pragma once

#include <HostServiceProvider.h>

#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

inline std::string s(const QString &text)
{
    return text.toStdString();
}

// A provider on a fresh demo database: a file in a temporary directory, or a database of its own on
// the test PostgreSQL server.
class ProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(database.target().size()) << s(database.error());
        ASSERT_TRUE(provider.open(database.target(), true, &error)) << s(error);
        books = scalar(QStringLiteral("SELECT count(*) FROM tbook")).toInt();
        ASSERT_GE(books, 4);
    }

    // An invalid QVariant covers both a failed statement and an empty result, so toInt() on it
    // gives 0.
    QVariant scalar(const QString &sql)
    {
        implhost::SqlQuery q(provider.db());
        if (!q.exec(sql) || !q.next()) return QVariant();
        return q.value(0);
    }

    int call(const QString &service, const QString &param, QVariant &result, QString &error)
    {
        return provider.call(service, param, false, result, error);
    }

    int callEx(const QString &envelope, QVariant &result, QString &error)
    {
        return provider.callEx(envelope, QString(), result, error);
    }

    static QString execute(const QString &sql)
    {
        return QStringLiteral("<Proc ID=\"Temp\"><Content Type=\"Execute\"><![CDATA[%1]]></Content></Proc>")
            .arg(sql);
    }

    static QString query(const QString &sql)
    {
        return QStringLiteral(
                   "<Proc ID=\"Temp\"><Param Code=\"Sql\" ValuePath=\"@Sql\"/><Content Type=\"Query\">"
                   "<![CDATA[%1]]></Content></Proc>")
            .arg(sql);
    }

    // Order matters: database takes its path from dir, and reverse destruction ends provider
    // before the directory is removed.
    QTemporaryDir dir;
    implhost::test::TestDatabase database{dir.filePath(QStringLiteral("host.sqlite"))};
    implhost::HostServiceProvider provider;
    int books = 0; // demo books
};
