/*
 * Tests the functions that qnCommon and qnSkin offer to plug-ins: system information, dictionary
 * lists, the database date, symbol lookup and dialog styling. The fixture hands the ProviderTest
 * provider to qnCommon before each of its tests and withdraws it afterwards, since the provider
 * and the configuration file are settings shared by the whole process. Tests that need other
 * answers install a scripted host, and those that need no host also clear the provider held by
 * qnfa and put it back.
 */
#include "ProviderFixture.h"

#include <qnCommon.h>
#include <qnSkin.h>
#include <qnfa/Dllinterface.h>
#include <qnlib/Qndateutils.h>

#include "support/HostDate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QSettings>
#include <functional>
#include <pugixml.hpp>

namespace {
// Text that does not parse gives a marker of its own, because a missing attribute reads as an
// empty string in pugixml and an empty list is a valid answer here.
QString addedValueOf(const QVariant &xml)
{
    pugi::xml_document doc;
    const QByteArray utf8 = xml.toString().toUtf8();
    if (!doc.load_buffer(utf8.constData(), size_t(utf8.size()))) return QStringLiteral("<not xml>");
    return QString::fromUtf8(doc.document_element().attribute("AddedValue").value());
}

// Local time as an OLE date: whole days since 30 December 1899 plus the fraction of the day. Noon
// on 31 December 1899 is 1.5.
double oleNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
}
} // namespace

class QnCommonTest : public ProviderTest
{
protected:
    void SetUp() override
    {
        ProviderTest::SetUp();
        qnCommonSetProvider(&provider);
    }
    void TearDown() override
    {
        // gtest destroys the fixture after TearDown, so the pointer is cleared while the provider
        // still exists. The ini file a test named goes away with its temporary directory.
        qnCommonSetProvider(nullptr);
        qnCommonSetConfigFile(QString());
    }
};

TEST_F(QnCommonTest, SysInfoCarriesTheConfiguredOptionList)
{
    QVariant xml;
    QString error = QStringLiteral("stale");
    // With no file to read, the built-in list is returned, and success clears the stale error.
    qnCommonSetConfigFile(dir.filePath(QStringLiteral("missing.ini")));
    EXPECT_GT(GetSysInfo(0, 0, &xml, &error), 0);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(s(addedValueOf(xml)), "12,160,201");

    const QString ini = dir.filePath(QStringLiteral("host.ini"));
    // The empty value matters: a key that is present but empty must stay empty and not fall back
    // to 12,160,201.
    for (const char *value : {"1,160,2", "160", ""}) {
        {
            // The block makes QSettings write the file in its destructor, before GetSysInfo reads
            // it.
            QSettings settings(ini, QSettings::IniFormat);
            settings.setValue(QStringLiteral("SysInfo/AddedValue"), QString::fromLatin1(value));
        }
        qnCommonSetConfigFile(ini);
        EXPECT_GT(GetSysInfo(0, 0, &xml, &error), 0);
        EXPECT_EQ(s(addedValueOf(xml)), value);
    }
    // Written by hand without quotes, the list still reads back whole.
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // QSettings reads an unquoted 12,160 as a list of two strings, and toString() on such a list
    // gives an empty text, so the parts have to be joined again.
    f.write("[SysInfo]\nAddedValue=12,160\nAccountDateStep=-1\n");
    f.close();
    EXPECT_GT(GetSysInfo(0, 0, &xml, &error), 0);
    EXPECT_EQ(s(addedValueOf(xml)), "12,160");
}

// The host keeps SysInfo in the file the plug-in reads AccountDateStep from: the program's path
// with its extension replaced, on every platform.
TEST(QnCommonConfigFile, IsTheProgramPathWithItsExtensionReplacedByIni)
{
    // The extension is replaced in any letter case, a name without one gets .ini added, and only
    // the last suffix goes: host.v2.exe becomes host.v2.ini.
    struct Case
    {
        const char *program, *file;
    } cases[] = {{"C:/App/Host.exe", "C:/App/Host.ini"},
                 {"C:/App/implhost.EXE", "C:/App/implhost.ini"},
                 {"/opt/impldesk/bin/implhost", "/opt/impldesk/bin/implhost.ini"},
                 {"/opt/a.b/host.v2.exe", "/opt/a.b/host.v2.ini"}};
    for (const Case &c : cases)
        EXPECT_EQ(s(qnCommonConfigFileFor(QString::fromLatin1(c.program))), c.file) << c.program;
    EXPECT_EQ(qnCommonConfigFile(), qnCommonConfigFileFor(QCoreApplication::applicationFilePath()));
}

TEST_F(QnCommonTest, DictionariesComeFromTheHostDatabase)
{
    // The old entries must be gone afterwards: a filled list is replaced, not extended.
    QStringList codes{QStringLiteral("old")}, names{QStringLiteral("old")};
    // The class name is passed as ANSI bytes; the array is kept in a variable because constData()
    // points into it.
    const QByteArray market = qnfa::toAnsi(QStringLiteral("交易市场"));
    const int markets =
        scalar(QStringLiteral("SELECT count(*) FROM tdictionary WHERE vc_class = '交易市场'")).toInt();
    ASSERT_GE(markets, 5);
    EXPECT_EQ(FillDictionaryToItems(market.constData(), &codes, &names), markets);
    ASSERT_EQ(codes.size(), markets);
    ASSERT_EQ(names.size(), markets);
    EXPECT_EQ(s(codes.first()), "1");
    EXPECT_EQ(s(names.first()), s(QStringLiteral("上海证券交易所")));

    // A caller that wants only the names may pass null for the codes.
    QStringList only;
    EXPECT_EQ(FillDictionaryToItems(qnfa::toAnsi(QStringLiteral("结算币种")).constData(), nullptr, &only),
              scalar(QStringLiteral("SELECT count(*) FROM tdictionary WHERE vc_class = '结算币种'")).toInt());
    EXPECT_EQ(s(only.first()), s(QStringLiteral("人民币")));

    // The users whose codes the review columns of a list show as names.
    QStringList userCodes, userNames;
    EXPECT_GE(
        FillDictionaryToItems(qnfa::toAnsi(QStringLiteral("用户列表")).constData(), &userCodes, &userNames),
        2);
    EXPECT_EQ(s(userCodes.value(0)), "0001");
    EXPECT_EQ(s(userNames.value(0)), s(QStringLiteral("系统管理员")));

    // No host to ask: nothing written, the lists keep what they held.
    qnCommonSetProvider(nullptr);
    // The qnfa provider is cleared too, so that no host remains, and is restored because later
    // tests share it.
    qnfa::ServiceProvider *previous = qnfa::serviceProvider();
    qnfa::setServiceProvider(nullptr);
    EXPECT_EQ(FillDictionaryToItems(market.constData(), &codes, &names), 0);
    EXPECT_EQ(codes.size(), markets);
    qnfa::setServiceProvider(previous);
}

// The date comes from the host's date service; a fixed answer makes the check independent of the
// clock and the hour.
TEST_F(QnCommonTest, DatabaseDateIsWhatTheHostsDateServiceAnswers)
{
    testsupport::ScriptedHost dates;
    qnCommonSetProvider(&dates);
    // Half a second before the new year, the value is about 45657.999994; rounding to whole
    // seconds would move it to the next day and year.
    const QDateTime lastMoment(QDate(2024, 12, 31), QTime(23, 59, 59, 500));
    testsupport::answerDatabaseDate(dates, lastMoment);
    EXPECT_DOUBLE_EQ(GetDatabaseDate(), qnlib::toOleDate(lastMoment));
    EXPECT_EQ(qnlib::fromOleDate(GetDatabaseDate()), lastMoment);
    // Two reads make two requests, so the date is asked for each time and not kept.
    ASSERT_EQ(dates.callsTo(QStringLiteral("Host_DatabaseDate")).size(), 2);
    EXPECT_FALSE(dates.callsTo(QStringLiteral("Host_DatabaseDate")).constFirst().ansi);
}

// The database's own clock and, with no host to ask, the local one: the answer lies between the
// clock read before and after the call (no tolerance that midnight or a slow machine could break).
TEST_F(QnCommonTest, WithoutAnAnswerTheDateIsTheClocksAtTheMomentOfTheCall)
{
    // Both limits are clock readings widened by one second, 1/86400 of a day, which leaves room
    // for an answer in whole seconds. A slow call only moves the upper limit further out.
    const auto between = [](const std::function<double()> &read) {
        const double before = oleNow();
        const double d = read();
        const double after = oleNow();
        const double second = 1.0 / 86400;
        EXPECT_GE(d, before - second) << "before " << before << " read " << d;
        EXPECT_LE(d, after + second) << "after " << after << " read " << d;
    };
    between([] { return GetDatabaseDate(); }); // the SQLite host's julianday('now','localtime')

    testsupport::ScriptedHost refusing;
    // The service answers with a failure here, and the local clock has to step in without the
    // caller noticing.
    refusing.reply(QStringLiteral("Host_DatabaseDate"), -1, {}, QStringLiteral("数据库连接中断"));
    qnCommonSetProvider(&refusing);
    between([] { return GetDatabaseDate(); });

    qnCommonSetProvider(nullptr);
    qnfa::ServiceProvider *previous = qnfa::serviceProvider();
    qnfa::setServiceProvider(nullptr);
    between([] { return GetDatabaseDate(); });
    qnfa::setServiceProvider(previous);
}

TEST_F(QnCommonTest, PluginLookupFindsTheLoadedHostLibraries)
{
    // Equal addresses show that the lookup reaches the copy already loaded in this process, not a
    // second one with its own provider and settings.
    qnfa::setHostLibraryPath(QStringLiteral(HOST_LIBRARY_DIR));
    EXPECT_EQ(qnfa::GetLibProcAddress(QStringLiteral("qnCommon"), "GetSysInfo"),
              reinterpret_cast<void *>(&GetSysInfo));
    EXPECT_EQ(qnfa::GetLibProcAddress(QStringLiteral("qnCommon"), "FillDictionaryToItems"),
              reinterpret_cast<void *>(&FillDictionaryToItems));
    EXPECT_EQ(qnfa::GetLibProcAddress(QStringLiteral("qnSkin"), "SkinDialogForm"),
              reinterpret_cast<void *>(&SkinDialogForm));
}

TEST(QnSkin, DialogGetsTheHostFontAndPalette)
{
    QDialog dialog;
    SkinDialogForm(&dialog, 0);
    EXPECT_EQ(dialog.font().pixelSize(), 12);
    // families() lists the names asked for, so this holds even where the font is not installed.
    EXPECT_TRUE(dialog.font().families().contains(QStringLiteral("WenQuanYi Zen Hei")));
    EXPECT_EQ(dialog.palette().color(QPalette::Base), QColor(Qt::white));
    // A null dialog must be accepted; returning from the call is the whole check.
    SkinDialogForm(nullptr, 0);
}
