// Host services with no host libraries installed: every one falls back quietly.
#include "qnPubUtils.h"

#include "support/MsgBoxRecorder.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {
class IniFile
{
public:
    explicit IniFile(const QByteArray &text) : m_path(qnPubUtils::HostConfigFile())
    {
        QFile f(m_path);
        if (f.open(QIODevice::WriteOnly)) f.write(text);
    }
    ~IniFile() { QFile::remove(m_path); }

private:
    QString m_path;
};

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

// One test for every configuration so that parallel runs do not share the file.
TEST(NoHost, AccountDateIsTodayAtMidnightPlusTheStep)
{
    const QDate today = QDate::currentDate();
    {
        const QDateTime d = qnPubUtils::GetAccountDate(); // no file
        if (d.date() != today && QDate::currentDate() != today) GTEST_SKIP() << "midnight passed";
        EXPECT_EQ(d, QDateTime(today, QTime(0, 0)));
    }
    struct Case
    {
        const char *ini;
        int days;
    } cases[] = {
        {"[SysInfo]\r\nAccountDateStep=3\r\n", 3},
        {"[SysInfo]\r\nAccountDateStep=-1\r\n", -1},
        {"[SysInfo]\r\nOther=5\r\n", 0},
        {"[SysInfo]\r\nAccountDateStep=abc\r\n", 0},
        {"[Elsewhere]\r\nAccountDateStep=7\r\n", 0},
    };
    for (const Case &c : cases) {
        IniFile ini(c.ini);
        const QDateTime d = qnPubUtils::GetAccountDate();
        EXPECT_EQ(d, QDateTime(QDate::currentDate().addDays(c.days), QTime(0, 0))) << c.ini;
        EXPECT_EQ(d.time(), QTime(0, 0));
    }
}
} // namespace
