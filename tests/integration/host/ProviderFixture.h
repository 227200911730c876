#pragma once

#include <SqliteServiceProvider.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline std::string s(const QString &text)
{
    return text.toStdString();
}

// A provider on a fresh demo database in a temporary directory.
class ProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(provider.open(dir.filePath(QStringLiteral("host.sqlite")), true, &error)) << s(error);
        books = scalar(QStringLiteral("SELECT count(*) FROM tbook")).toInt();
        ASSERT_GE(books, 4);
    }

    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(provider.db());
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

    QTemporaryDir dir;
    implhost::SqliteServiceProvider provider;
    int books = 0; // demo books
};
