// Host services against stand-ins for qnCommon and qnSkin.
#include "HostConfig.h"
#include "ShmHelpers.h"
#include "qnPubUtils.h"
#include "support/QtPrinters.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/Qndateutils.h>

#include <QDialog>
#include <QFile>

#include <cmath>

#include <gtest/gtest.h>

namespace {
// Before any test: the stand-ins are the host's libraries.
const bool g_hostPathSet = (qnfa::setHostLibraryPath(QStringLiteral(FAKEHOST_DIR)), true);

template <typename F> F fake(const char *lib, const char *name)
{
    qnfa::setHostLibraryPath(QStringLiteral(FAKEHOST_DIR));
    auto f = reinterpret_cast<F>(qnfa::GetLibProcAddress(QString::fromLatin1(lib), name));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

// Sets what GetSysInfo answers from now on; the answer stays in force for later tests until it is
// set again.
void setSysInfo(int result, const QString &xml)
{
    fake<void (*)(int, const char16_t *)>("qnCommon", "FakeSetSysInfo")(
        result, reinterpret_cast<const char16_t *>(xml.utf16()));
}

TEST(FakeHost, HasAddedValueMatchesWholeNumbersOfTheList)
{
    // An entry matches only as the whole text between commas. "1600" merely contains 160, "0160"
    // is not read as a number, and the space in "1, 160" or "160 " belongs to the entry and spoils
    // the match.
    struct Case
    {
        const char *list;
        bool has160;
    } cases[] = {{"160", true},   {"1,160,2", true}, {"12,160", true}, {"160,201", true}, {"1600", false},
                 {"16,0", false}, {"1, 160", false}, {"", false},      {"0160", false},   {"160 ", false}};
    for (const Case &c : cases) {
        setSysInfo(1, QStringLiteral("<SysInfo AddedValue=\"%1\" Other=\"x\"/>").arg(QLatin1String(c.list)));
        // The attribute comes back as written, spaces included; only the matching is strict.
        EXPECT_EQ(qnPubUtils::GetAddedValue(), QLatin1String(c.list));
        EXPECT_EQ(qnPubUtils::HasAddedValue(160), c.has160) << c.list;
        EXPECT_EQ(qnPubUtils::HasAddedValue(QStringLiteral("160")), c.has160) << c.list;
    }
    setSysInfo(1, "<SysInfo AddedValue=\"12,160,201\"/>");
    // 12 and 201 cover the first and last place of a longer list; 16 is only the beginning of 160.
    EXPECT_TRUE(qnPubUtils::HasAddedValue(12));
    EXPECT_TRUE(qnPubUtils::HasAddedValue(201));
    EXPECT_FALSE(qnPubUtils::HasAddedValue(16));
}

TEST(FakeHost, FailingOrMalformedSysInfoGivesAnEmptyList)
{
    setSysInfo(0, "<SysInfo AddedValue=\"160\"/>");
    EXPECT_EQ(qnPubUtils::GetAddedValue(), "");
    setSysInfo(-3, "<SysInfo AddedValue=\"160\"/>");
    EXPECT_EQ(qnPubUtils::GetAddedValue(), "");
    // The tag is never closed, so the attribute must not be picked out of the broken text.
    setSysInfo(1, "<SysInfo AddedValue=\"160\"");
    EXPECT_EQ(qnPubUtils::GetAddedValue(), "");
    // Well formed but without the attribute: the same empty answer as a failure.
    setSysInfo(1, "<SysInfo/>");
    EXPECT_EQ(qnPubUtils::GetAddedValue(), "");
    EXPECT_FALSE(qnPubUtils::HasAddedValue(160));
    // Text that is no well-formed XML document gives nothing, however much of it looks right.
    for (const char *notXml : {"", "   ", "AddedValue=160", "<SysInfo AddedValue=\"160\"/><SysInfo/>",
                               "<SysInfo AddedValue=\"160\"/>junk", "junk<SysInfo AddedValue=\"160\"/>",
                               "<SysInfo AddedValue=\"160\"/><![CDATA[x]]>"}) {
        setSysInfo(1, QString::fromLatin1(notXml));
        EXPECT_EQ(qnPubUtils::GetAddedValue(), "") << notXml;
    }
    // Declaration, comments and white space around the element are part of a document.
    setSysInfo(1, "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<!-- host -->\r\n"
                  "<SysInfo AddedValue=\"160\"/>\r\n<!-- end -->\r\n");
    // The text is already UTF-16 when it arrives, so the encoding named in the declaration must
    // not disturb the parse.
    EXPECT_EQ(qnPubUtils::GetAddedValue(), "160");
}

TEST(FakeHost, DictionaryNameTravelsAsGb18030AndListsFillInParallel)
{
    QStringList codes, names;
    EXPECT_EQ(qnPubUtils::FillDictionaryToItems(QStringLiteral("交易市场"), &codes, &names), 2);
    EXPECT_EQ(QByteArray(fake<const char *(*)()>("qnCommon", "FakeLastDictionary")()),
              qnfa::toAnsi(QStringLiteral("交易市场")));
    EXPECT_EQ(codes, QStringList({"1", "2"}));
    EXPECT_EQ(names, QStringList({QStringLiteral("上海"), QStringLiteral("深圳")}));
    QStringList onlyNames;
    EXPECT_EQ(qnPubUtils::FillDictionaryToItems(QStringLiteral("结算币种"), nullptr, &onlyNames), 2);
    EXPECT_EQ(onlyNames.size(), 2);
    // The flag is set but never reset, so this covers both calls above.
    EXPECT_EQ(fake<int (*)()>("qnCommon", "FakeSawNullList")(), 0) << "the host always gets two lists";
}

TEST(FakeHost, AccountDateIsTheDatabaseDatePlusTheStep)
{
    // The host's date service gives a fixed date: no case depends on the clock or the hour.
    auto setDb = fake<void (*)(double)>("qnCommon", "FakeSetDatabaseDate");
    // An OLE date counts days, with the time of day as the fraction: 15 March 2024 at 15:30 is
    // about 45366.6458. Cutting the fraction gives 45366, midnight of that day, and a step of 20
    // leads to 4 April.
    const double afternoon = qnlib::toOleDate(QDateTime(QDate(2024, 3, 15), QTime(15, 30)));
    const double lastMoment = qnlib::toOleDate(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 900)));
    // Less than half a millisecond before midnight: still the old day.
    const double lastInstant = std::nextafter(qnlib::toOleDate(QDateTime(QDate(2025, 1, 1), QTime(0, 0))), 0.0);
    // lastInstant is the largest double below midnight, less than a microsecond away. A conversion
    // that first rounds to milliseconds would already land on 1 January.
    struct Case
    {
        double database;
        const char *ini;
        QDate expected;
    } cases[] = {{afternoon, nullptr, QDate(2024, 3, 15)},
                 {afternoon, "[SysInfo]\nAccountDateStep=-1\n", QDate(2024, 3, 14)},
                 {afternoon, "[SysInfo]\nAccountDateStep=20\n", QDate(2024, 4, 4)},
                 {afternoon, "[SysInfo]\n", QDate(2024, 3, 15)},
                 {lastMoment, nullptr, QDate(2024, 12, 31)}, // the fraction is cut off, never rounded
                 {lastMoment, "[SysInfo]\nAccountDateStep=1\n", QDate(2025, 1, 1)},
                 {lastInstant, nullptr, QDate(2024, 12, 31)},
                 {lastInstant, "[SysInfo]\nAccountDateStep=1\n", QDate(2025, 1, 1)}};
    for (const Case &c : cases) {
        setDb(c.database);
        // Lives for one case only: its destructor goes back to the default file before the next
        // case names its own.
        pubtest::HostConfig ini(c.ini);
        // The whole date and time is compared, so a leftover time of day fails as well. Seventeen
        // digits in the message are enough to tell lastInstant from the midnight after it.
        EXPECT_EQ(qnPubUtils::GetAccountDate(), QDateTime(c.expected, QTime(0, 0)))
            << (c.ini ? c.ini : "no file") << " at " << QString::number(c.database, 'g', 17).toStdString();
    }
}

TEST(FakeHost, SkinningOnlyWhileTheColourBlockIsMapped)
{
    auto calls = fake<int (*)()>("qnSkin", "FakeSkinCalls");
    QDialog dlg;
    const int before = calls();
    qnPubUtils::SkinDialog(&dlg, 0);
    EXPECT_EQ(calls(), before) << "not mapped";
    const qintptr handle = shmtest::uniqueHandle(9);
    testsupport::HostColourBlock host(handle, shmtest::createdByTheHost());
    qnPubUtils::MapColourBlock(handle);
    qnPubUtils::SkinDialog(&dlg, 0);
    EXPECT_EQ(calls(), before + 1);
    EXPECT_EQ(fake<QWidget *(*)()>("qnSkin", "FakeSkinLastDialog")(), &dlg);
    EXPECT_EQ(fake<int (*)()>("qnSkin", "FakeSkinLastOption")(), 0);
    // The mapping is looked at on each call: after unmapping, the dialog is no longer passed on,
    // although it was a moment ago.
    qnPubUtils::UnmapColourBlock();
    qnPubUtils::SkinDialog(&dlg, 0);
    EXPECT_EQ(calls(), before + 1);
}
} // namespace

namespace {
TEST(FakeHost, LibraryFoundInTheHostDirectoryByBaseName)
{
    qnfa::setHostLibraryPath(QStringLiteral(FAKEHOST_DIR));
    void *byBase = qnfa::GetLibProcAddress(QStringLiteral("qnCommon"), "GetSysInfo");
    EXPECT_NE(byBase, nullptr);
    // Equal addresses show that both spellings reach the same loaded library.
    EXPECT_EQ(qnfa::GetLibProcAddress(QStringLiteral("qnCommon.dll"), "GetSysInfo"), byBase);
    // An unknown entry in a library that does load gives null.
    EXPECT_EQ(qnfa::GetLibProcAddress(QStringLiteral("qnCommon"), "NoSuchEntry"), nullptr);
}
} // namespace

namespace {
// A caller's text may live in memory that goes before the process does (a plug-in's constant data
// once the plug-in is unloaded): the library cache keeps names of its own.
TEST(FakeHost, TheLibraryCacheKeepsItsOwnCopyOfTheNamesItIsAsked)
{
    qnfa::setHostLibraryPath(QStringLiteral(FAKEHOST_DIR));
    const QString path = QStringLiteral(FAKEHOST_DIR "/qnSkin");
    // A writable copy of the path, so that the test can spoil the memory later, as unloading a
    // plug-in would.
    std::vector<QChar> buffer(path.begin(), path.end());
    // fromRawData refers to the buffer without copying it, and so would an ordinary QString copy
    // kept as a cache key.
    const QString borrowed = QString::fromRawData(buffer.data(), qsizetype(buffer.size()));
    void *entry = qnfa::GetLibProcAddress(borrowed, "SkinDialogForm");
    ASSERT_NE(entry, nullptr);
    // A key still tied to the buffer would now read as a row of x, and the lookup of that text
    // below would wrongly find qnSkin.
    std::fill(buffer.begin(), buffer.end(), QChar(u'x'));
    EXPECT_EQ(qnfa::GetLibProcAddress(QString(qsizetype(buffer.size()), QChar(u'x')), "SkinDialogForm"),
              nullptr);
    // The real path must still lead to the same entry.
    EXPECT_EQ(qnfa::GetLibProcAddress(path, "SkinDialogForm"), entry);
}
} // namespace
