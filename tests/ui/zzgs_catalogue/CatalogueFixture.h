/*
 * Builds the shared ground for the catalogue tests: XML replies in the shape the windows read, and
 * a fixture that puts a scripted host, recorded message boxes and scripted modal dialogs around
 * each test. The fixture points the host library and the options file at test locations before the
 * test body runs, so windows must be created after that. A test then scripts replies, drives a
 * window and reads back the request parameters the host recorded.
 */
#pragma once

// The catalogue's windows against a scripted host: qnCommon answers the dictionary through the
// scripted host and reads its option list from a settings file of the test's own.

#include "support/ModalScript.h"
#include "support/MsgBoxRecorder.h"
#include "support/RecordsetBuilder.h"
#include "support/ScriptedHost.h"

#include <qnCommon.h>
#include <qnfa/Dllinterface.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zzgsui {

using testsupport::field;
using testsupport::xmlFor;
namespace DT = qnfa::DataType;

inline QString booksXml()
{
    return xmlFor({field("L_ID", DT::Integer), field("VC_NAME")},
                  {{1, QStringLiteral("华夏成长证券投资基金")}, {2, QStringLiteral("博时价值增长混合基金")}});
}
// The order 7, 6, 3 is deliberate test data: tree children and column pick lists are checked
// against it. Passing false drops type 6, so a test can let the selected type vanish.
inline QString typesXml(bool withAccruals = true)
{
    QList<QVariantList> rows{{QStringLiteral("7"), QStringLiteral("清算凭证")},
                             {QStringLiteral("3"), QStringLiteral("收款凭证")}};
    if (withAccruals) rows.insert(1, {QStringLiteral("6"), QStringLiteral("计提凭证")});
    return xmlFor({field("VC_BH"), field("VC_NAME")}, rows);
}
inline QString formulasXml(const QList<QVariantList> &rows)
{
    return xmlFor(
        {field("L_ZTBH", DT::Integer), field("L_BH", DT::Integer), field("VC_TYPE"), field("VC_SM")}, rows);
}
inline QString dictionaryXml()
{
    return xmlFor({field("VC_CODE"), field("VC_NAME")}, {{QStringLiteral("6"), QStringLiteral("计提凭证")},
                                                         {QStringLiteral("7"), QStringLiteral("清算凭证")},
                                                         {QStringLiteral("99"), QStringLiteral("其他凭证")}});
}

class ScriptedHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Programs live in build/bin and libraries in build/lib.
        const QString build = qEnvironmentVariable("IMPLDESK_BUILD_DIR");
        qnfa::setHostLibraryPath(build.isEmpty()
                                     ? QCoreApplication::applicationDirPath() + QStringLiteral("/../lib")
                                     : build + QStringLiteral("/lib"));
        setOptions(QStringLiteral("12"));
        // Sticky because a test may build several dialogs, each reading the dictionary again.
        host.reply(QStringLiteral("Host_Dictionary"), 0, dictionaryXml())
            .sticky(QStringLiteral("Host_Dictionary"));
    }
    // Runs before the members are destroyed, so the path is let go while the temporary directory
    // still exists.
    void TearDown() override { qnCommonSetConfigFile(QString()); }

    // Rewrites the whole file, so a later call replaces the earlier options. A failed ASSERT here
    // ends only this function, not the calling test.
    void setOptions(const QString &addedValue)
    {
        const QString ini = dir.filePath(QStringLiteral("host.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[SysInfo]\nAddedValue=" + addedValue.toUtf8() + "\n");
        f.close();
        qnCommonSetConfigFile(ini);
    }
    // The requests sent to one service, in order.
    QStringList params(const QString &service) const
    {
        QStringList out;
        for (const auto &c : host.callsTo(service))
            out << c.param;
        return out;
    }

    QTemporaryDir dir;
    testsupport::ScriptedHost host;
    testsupport::MsgBoxRecorder boxes;
    testsupport::ModalScript modal;
};

} // namespace zzgsui
