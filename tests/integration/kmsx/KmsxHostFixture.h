#pragma once

#include <HostServiceProvider.h>

#include "support/TestDatabase.h"

#include "data/Recordset.h"

#include <qnCommon.h>
#include <qnfa/Dllinterface.h>
#include <qnfa/ServiceProvider.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kmsxtest {

// The reference host on a new demo database in a temporary directory, installed as the provider.
class KmsxHost : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_FALSE(database.target().isEmpty()) << database.error().toStdString();
        ASSERT_TRUE(provider.open(database.target(), true, &error)) << error.toStdString();
        qnfa::setServiceProvider(&provider);
        // The host's option list (with 160: template books are offered) from a file of the test's
        // own, not from whatever may lie beside the test program.
        const QString ini = dir.filePath(QStringLiteral("sysinfo.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[SysInfo]\nAddedValue=12,160,201\n");
        f.close();
        qnCommonSetConfigFile(ini);
#ifdef KMSX_HOST_LIBRARY_DIR
        qnfa::setHostLibraryPath(QStringLiteral(KMSX_HOST_LIBRARY_DIR));
#endif
    }
    void TearDown() override
    {
        qnfa::setServiceProvider(nullptr);
        qnCommonSetConfigFile(QString());
    }

    // Calls a service the way the plug-in does (the ANSI overload).
    int call(const QString &service, const QString &param, QVariant *result = nullptr,
             QString *error = nullptr)
    {
        QVariant r;
        QString e;
        const int code = qnfa::BussinessMethod(qnfa::toAnsi(service), qnfa::toAnsi(param), r, e);
        if (result) *result = r;
        if (error) *error = e;
        return code;
    }
    qnfa::Recordset rows(const QString &service, const QString &param)
    {
        QVariant result;
        QString error;
        qnfa::Recordset rs;
        EXPECT_GE(call(service, param, &result, &error), 0)
            << service.toStdString() << ": " << error.toStdString();
        EXPECT_TRUE(qnfa::XmlToRecordSet(result, rs)) << service.toStdString();
        return rs;
    }
    // One value of the database, as text ("<null>" for null).
    QString scalar(const QString &sql, const QVariantList &values = {})
    {
        implhost::SqlQuery q(provider.db());
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << sql.toStdString();
        if (!q.next()) return QStringLiteral("<no row>");
        return q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString();
    }

    QTemporaryDir dir;
    implhost::test::TestDatabase database{dir.filePath(QStringLiteral("host.db"))};
    implhost::HostServiceProvider provider;
};

} // namespace kmsxtest
