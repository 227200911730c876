// Host services with no host libraries installed: every one falls back quietly.
#include "HostConfig.h"
#include "qnPubUtils.h"

#include "support/MsgBoxRecorder.h"

#include <QCoreApplication>
#include <QDialog>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {
TEST(HostConfigFile, IsTheExecutablePathWithIni)
{
    const QString exe = QCoreApplication::applicationFilePath();
    EXPECT_EQ(qnPubUtils::HostConfigFile(), exe + ".ini") << "an executable without extension gets one";
}

TEST(NoHost, OptionListAndDictionariesAreEmpty)
{
    testsupport::MsgBoxRecorder boxes;
    EXPECT_EQ(qnPubUtils::GetAddedValue(), "");
    EXPECT_FALSE(qnPubUtils::HasAddedValue(160));
    QStringList codes{"keep"}, names{"these"};
    EXPECT_EQ(qnPubUtils::FillDictionaryToItems(QStringLiteral("交易市场"), &codes, &names), 0);
    EXPECT_EQ(codes, QStringList{"keep"});
    EXPECT_EQ(names, QStringList{"these"});
    EXPECT_EQ(qnPubUtils::FillDictionaryToItems(QStringLiteral("凭证分类"), nullptr, nullptr), 0);
    QDialog dlg;
    qnPubUtils::SkinDialog(&dlg, 0); // nothing to do, nothing to show
    EXPECT_EQ(boxes.count(), 0);
}

// Without qnCommon the date is the local clock's: the day read before and after the call brackets
// the answer, so the check holds across midnight too.
TEST(NoHost, AccountDateIsTodayAtMidnightPlusTheStep)
{
    struct Case
    {
        const char *ini; // nullptr: no configuration file at all
        int days;
    } cases[] = {
        {nullptr, 0},
        {"[SysInfo]\r\nAccountDateStep=3\r\n", 3},
        {"[SysInfo]\r\nAccountDateStep=-1\r\n", -1},
        {"[SysInfo]\r\nOther=5\r\n", 0},
        {"[SysInfo]\r\nAccountDateStep=abc\r\n", 0},
        {"[Elsewhere]\r\nAccountDateStep=7\r\n", 0},
    };
    for (const Case &c : cases) {
        pubtest::HostConfig ini(c.ini);
        const QDate before = QDate::currentDate();
        const QDateTime d = qnPubUtils::GetAccountDate();
        const QDate after = QDate::currentDate();
        EXPECT_EQ(d.time(), QTime(0, 0)) << (c.ini ? c.ini : "no file");
        EXPECT_TRUE(d.date() == before.addDays(c.days) || d.date() == after.addDays(c.days))
            << (c.ini ? c.ini : "no file") << ": " << d.toString(Qt::ISODate).toStdString();
    }
}

TEST(HostConfigFile, ANamedFileReplacesTheDefaultUntilCleared)
{
    const QString exe = QCoreApplication::applicationFilePath();
    qnPubUtils::SetHostConfigFile(QStringLiteral("/elsewhere/host.ini"));
    EXPECT_EQ(qnPubUtils::HostConfigFile(), "/elsewhere/host.ini");
    qnPubUtils::SetHostConfigFile(QString());
    EXPECT_EQ(qnPubUtils::HostConfigFile(), exe + ".ini");
}
} // namespace
