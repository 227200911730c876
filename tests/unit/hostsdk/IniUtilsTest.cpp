/*
 * Checks reading and writing of INI files, both through TqnIniFile, which collects changes until
 * UpdateFile writes them, and through the one-call functions ReadIniValue and WriteIniValue. Many
 * tests compare the raw bytes of the file, because writes must keep its encoding, line ends,
 * comments and order. Others open the file again with a new object, so that a value is known to
 * come from disk and not from memory. Each test using the fixture works in a temporary directory
 * of its own.
 */
#include <qnlib/Qniniutils.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qnlib;

namespace {
class QnIni : public testing::Test
{
protected:
    QTemporaryDir dir;
    // Declared after dir because its initialiser uses it, and members are initialised in order of
    // declaration.
    QString file = dir.filePath("host.ini");

    // A file that cannot be opened reads as empty bytes, which a test cannot tell from an empty
    // file.
    QByteArray fileText() const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Opened without text mode, so line ends reach the disk exactly as given. The file is closed
    // on return, so the code under test sees the whole content.
    void writeFile(const QByteArray &text) const
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

TEST_F(QnIni, ReadIniValueTrueOnlyForAnExistingIntegerKey)
{
    writeFile("[SysInfo]\r\nAccountDateStep=-1\r\nName=abc\r\nEmpty=\r\n[Other]\r\nHex=0x10\r\n");
    int v = 99;
    EXPECT_TRUE(ReadIniValue(file, "SysInfo", "AccountDateStep", v));
    EXPECT_EQ(v, -1);
    EXPECT_TRUE(ReadIniValue(file, "sysinfo", "accountdatestep", v)) << "names compare without case";
    // The successful reads above set v to -1; it goes back to 99 so that the failed reads below
    // can be shown to leave it alone.
    v = 99;
    EXPECT_FALSE(ReadIniValue(file, "SysInfo", "Name", v));
    EXPECT_FALSE(ReadIniValue(file, "SysInfo", "Empty", v));
    EXPECT_FALSE(ReadIniValue(file, "SysInfo", "Missing", v));
    EXPECT_FALSE(ReadIniValue(file, "Missing", "AccountDateStep", v));
    EXPECT_FALSE(ReadIniValue(dir.filePath("none.ini"), "SysInfo", "AccountDateStep", v));
    EXPECT_FALSE(ReadIniValue("", "SysInfo", "AccountDateStep", v));
    EXPECT_EQ(v, 99) << "a failed read leaves the value";
    // A 0x prefix is read as hexadecimal.
    EXPECT_TRUE(ReadIniValue(file, "Other", "Hex", v));
    EXPECT_EQ(v, 16);
}

TEST_F(QnIni, FileLooksLikeAWindowsIniFile)
{
    {
        // The object goes out of scope before the file is examined, and the values are then read
        // through a second one.
        TqnIniFile ini(file);
        ini.WriteString("General", "Key With Space", "a, b, \"c\"");
        ini.WriteString("LastSelect", "FieldName1", "vc_code");
        ini.WriteString("ZZGSItemsForm", "Splitter/Sub", "1"); // a slash stays in the key
        ini.WriteInteger("LastSelect", "iCount", 1);
        ini.WriteString("窗口", "名称", "转账公式");
        ini.WriteBool("LastSelect", "On", true);
        EXPECT_TRUE(ini.UpdateFile());
    }
    const QString text = QString::fromUtf8(fileText());
    EXPECT_TRUE(text.contains("[General]\r\nKey With Space=a, b, \"c\"\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("[LastSelect]\r\n"));
    EXPECT_TRUE(text.contains("FieldName1=vc_code\r\n"));
    EXPECT_TRUE(text.contains("iCount=1\r\n"));
    EXPECT_TRUE(text.contains("On=1\r\n"));
    EXPECT_TRUE(text.contains("[ZZGSItemsForm]\r\nSplitter/Sub=1\r\n"));
    EXPECT_TRUE(text.contains(QStringLiteral("[窗口]\r\n名称=转账公式\r\n")));

    TqnIniFile again(file);
    EXPECT_EQ(again.ReadString("general", "key with space"), "a, b, \"c\"");
    EXPECT_EQ(again.ReadString("窗口", "名称"), QStringLiteral("转账公式"));
    EXPECT_EQ(again.ReadInteger("LastSelect", "iCount", -5), 1);
    // The key exists but holds vc_code, which is no number, so the default is returned.
    EXPECT_EQ(again.ReadInteger("LastSelect", "FieldName1", -5), -5);
    EXPECT_TRUE(again.ReadBool("LastSelect", "On"));
    EXPECT_EQ(again.ReadString("ZZGSItemsForm", "Splitter/Sub"), "1");
}

TEST_F(QnIni, SectionsKeysAndErasing)
{
    // Section A appears twice, in different case and with B in between; its keys are merged across
    // both places.
    writeFile("; comment\n[A]\nx = 1 \ny=\"quoted\"\n[B]\nz=2\n[a]\nw=3\n");
    TqnIniFile ini(file);
    EXPECT_TRUE(ini.SectionExists("A"));
    EXPECT_FALSE(ini.SectionExists("C"));
    EXPECT_TRUE(ini.ValueExists("A", "x"));
    EXPECT_FALSE(ini.ValueExists("A", "z"));
    EXPECT_EQ(ini.ReadString("A", "x"), "1") << "blanks around the value are not part of it";
    EXPECT_EQ(ini.ReadString("A", "y"), "quoted");
    EXPECT_EQ(ini.ReadString("A", "missing", "def"), "def");
    QStringList keys = ini.ReadSection("A");
    // Sorted because the test does not fix the order in which keys are listed.
    keys.sort(Qt::CaseInsensitive);
    EXPECT_EQ(keys, QStringList({"w", "x", "y"})) << "[a] and [A] are one section";
    ini.DeleteKey("A", "x");
    EXPECT_FALSE(ini.ValueExists("A", "x"));
    ini.EraseSection("B");
    EXPECT_FALSE(ini.SectionExists("B"));
    // Deletions, like writes, reach the disk here; the new object below confirms it.
    EXPECT_TRUE(ini.UpdateFile());
    TqnIniFile again(file);
    EXPECT_FALSE(again.ValueExists("A", "x"));
    EXPECT_TRUE(again.ValueExists("A", "y"));
    EXPECT_FALSE(again.SectionExists("B"));
}

TEST_F(QnIni, CommentsAndOrderSurviveAWrite)
{
    writeFile("; host settings\r\n[B]\r\nz=2\r\n\r\n[A]\r\nx=1\r\n");
    // The name a matches the existing [A], so the key goes below the last line of that section and
    // the header keeps its case. A section that does not exist is added at the end, after a blank
    // line.
    EXPECT_TRUE(WriteIniValue(file, "a", "y", 5));
    EXPECT_TRUE(WriteIniValue(file, "C", "w", 6));
    EXPECT_EQ(fileText(),
              QByteArray("; host settings\r\n[B]\r\nz=2\r\n\r\n[A]\r\nx=1\r\ny=5\r\n\r\n[C]\r\nw=6\r\n"));
}

// A file is written back in its own encoding and line ends, and every line that no call changed
// keeps its bytes: an ANSI (code page 936) title survives a write of another key.
TEST_F(QnIni, WritesKeepTheFilesEncodingAndEveryUntouchedLineByteForByte)
{
    const QByteArray ansiTitle("\xBB\xF9\xBD\xF0\xBB\xE1\xBC\xC6"); // 基金会计 in code page 936
    const QByteArray utf8Title = QStringLiteral("基金会计").toUtf8();
    // One set of writes is applied to files that differ in encoding and line ends. In each, the
    // new section is written in the encoding the file already has.
    struct Case
    {
        const char *name;
        QByteArray before;
        QByteArray after; // after writing [LastSelect] 字段=代码 and [Host] Step=2
    };
    // In the third case the last line has no line end and must get one before the new section can
    // follow. The fourth mixes CR LF, LF and a lone CR; the old lines keep theirs, and the added
    // ones use CR LF even though the line before them ends in CR.
    const QList<Case> cases{
        {"ANSI, CR LF", "[Host]\r\nTitle=" + ansiTitle + "\r\nStep=1\r\n",
         "[Host]\r\nTitle=" + ansiTitle +
             "\r\nStep=2\r\n\r\n[LastSelect]\r\n\xD7\xD6\xB6\xCE=\xB4\xFA\xC2\xEB\r\n"},
        {"UTF-8, LF", "[Host]\nTitle=" + utf8Title + "\nStep=1\n",
         "[Host]\nTitle=" + utf8Title + "\nStep=2\n\n[LastSelect]\n" + QStringLiteral("字段=代码").toUtf8() +
             "\n"},
        {"UTF-8 with a byte-order mark, no final line end", "\xEF\xBB\xBF[Host]\r\nStep=1",
         "\xEF\xBB\xBF[Host]\r\nStep=2\r\n\r\n[LastSelect]\r\n" + QStringLiteral("字段=代码").toUtf8() +
             "\r\n"},
        {"untouched lines keep their blanks, quotes, comments and line ends",
         "; \xD7\xA2\xCA\xCD \r\n[Host]\r\n  Title = \"" + ansiTitle +
             "\" \n\r\nStep=1\r\n[Other]\rKey=\xA2\xE3\r",
         "; \xD7\xA2\xCA\xCD \r\n[Host]\r\n  Title = \"" + ansiTitle +
             "\" \n\r\nStep=2\r\n[Other]\rKey=\xA2\xE3\r"
             "\r\n[LastSelect]\r\n\xD7\xD6\xB6\xCE=\xB4\xFA\xC2\xEB\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.before);
        {
            TqnIniFile ini(file);
            ini.WriteString(QStringLiteral("LastSelect"), QStringLiteral("字段"), QStringLiteral("代码"));
            ini.WriteInteger("Host", "Step", 2);
            // The third file has no Title, and writing one there would add a line that the
            // expected bytes do not have.
            if (ini.ValueExists("Host", "Title")) // the same value again changes nothing
                ini.WriteString("Host", "Title", ini.ReadString("Host", "Title"));
            EXPECT_TRUE(ini.UpdateFile());
        }
        // Compared as hex, so that a difference in bytes that are not valid text can still be read
        // in the failure message.
        EXPECT_EQ(fileText().toHex(' '), c.after.toHex(' '));
        const TqnIniFile again(file);
        if (c.before.contains("Title"))
            EXPECT_EQ(again.ReadString("Host", "Title"), QStringLiteral("基金会计"));
        EXPECT_EQ(again.ReadString(QStringLiteral("LastSelect"), QStringLiteral("字段")),
                  QStringLiteral("代码"));
    }
}

// A written value that needs its quotes gets them, so that it reads back as written.
TEST_F(QnIni, WrittenValuesReadBackAsWritten)
{
    writeFile("[SysInfo]\r\nPadded=\"  two blanks  \"\r\n");
    TqnIniFile ini(file);
    EXPECT_EQ(ini.ReadString("SysInfo", "Padded"), "  two blanks  ");
    // Values with visible characters all go to V, so only the last of them, a b, remains; the
    // blank one goes to a key of its own.
    for (const char *v : {" 'quoted' ", "\"x\"", "'", "a b", "  "})
        ini.WriteString("SysInfo", QString::fromUtf8(v).trimmed().isEmpty() ? "Blank" : "V", v);
    ASSERT_TRUE(ini.UpdateFile());
    // Inner blanks need no quotes, so V is written bare. A value of blanks alone would be trimmed
    // to nothing on reading, so Blank is quoted.
    EXPECT_EQ(fileText(), QByteArray("[SysInfo]\r\nPadded=\"  two blanks  \"\r\nV=a b\r\nBlank=\"  \"\r\n"));
    // Reading strips outer blanks and one pair of quotes, so values that have these themselves
    // need an extra pair around them. The same object can go on writing after UpdateFile.
    ini.WriteString("SysInfo", "V", " 'quoted' ");
    ini.WriteString("SysInfo", "Q", "\"x\"");
    ini.WriteString("SysInfo", "A", "'");
    ASSERT_TRUE(ini.UpdateFile());
    TqnIniFile again(file);
    EXPECT_EQ(again.ReadString("SysInfo", "V"), " 'quoted' ");
    EXPECT_EQ(again.ReadString("SysInfo", "Q"), "\"x\"");
    EXPECT_EQ(again.ReadString("SysInfo", "A"), "'");
    EXPECT_EQ(again.ReadString("SysInfo", "Blank"), "  ");
    EXPECT_EQ(again.ReadString("SysInfo", "Padded"), "  two blanks  ");
}

TEST_F(QnIni, ANewFileIsUtf8WithCrLf)
{
    EXPECT_TRUE(WriteIniValue(file, QStringLiteral("窗口"), QStringLiteral("名称"), QStringLiteral("转账€")));
    // The exact comparison also shows that a new file gets no byte-order mark.
    EXPECT_EQ(fileText(), QStringLiteral("[窗口]\r\n名称=转账€\r\n").toUtf8());
}

TEST_F(QnIni, EveryReadSeesTheFileAsItIsNow)
{
    int v = 0;
    for (const char *step : {"-1", "20", "-3", "40"}) { // same size, same second
        // Each text has two characters, so the file never changes size; a reader that kept its
        // content by size and time in seconds would return the previous number.
        writeFile(QByteArray("[SysInfo]\nAccountDateStep=") + step + "\n");
        ASSERT_TRUE(ReadIniValue(file, "SysInfo", "AccountDateStep", v));
        EXPECT_EQ(v, QByteArray(step).toInt());
    }
}

TEST_F(QnIni, WriteIniValueAndControlPositions)
{
    EXPECT_TRUE(WriteIniValue(file, "ZZGSItemsForm", "Splitter", 240));
    // A bool is stored as 1, so the integer read below finds it.
    EXPECT_TRUE(WriteIniValue(file, "ZZGSItemsForm", "Flag", true));
    int v = 0;
    EXPECT_TRUE(ReadIniValue(file, "ZZGSItemsForm", "Splitter", v));
    EXPECT_EQ(v, 240);
    EXPECT_TRUE(ReadIniValue(file, "ZZGSItemsForm", "Flag", v));
    EXPECT_EQ(v, 1);

    QWidget w;
    w.setGeometry(50, 60, 400, 300);
    // The geometry is stored as further keys in the section that already holds Splitter and Flag,
    // which must not be lost.
    SaveControlPos(&w, file, "ZZGSItemsForm");
    EXPECT_TRUE(ReadIniValue(file, "ZZGSItemsForm", "Width", v));
    EXPECT_EQ(v, 400);
    QWidget other;
    // Starts from a different size, so that 400 by 300 can only come from the file.
    other.resize(10, 10);
    EXPECT_TRUE(ReadControlPos(&other, file, "ZZGSItemsForm"));
    EXPECT_EQ(other.size(), QSize(400, 300));
    // Returns false when the section holds no position.
    EXPECT_FALSE(ReadControlPos(&other, file, "NoSuchWindow"));
    TqnIniFile ini(file);
    EXPECT_EQ(ini.ReadInteger("ZZGSItemsForm", "Splitter"), 240) << "other keys of the section survive";
}

TEST_F(QnIni, UnwritableFileIsReported)
{
    // host.ini itself is a plain file, so no directory can exist below it and the write must fail
    // whatever rights the user has.
    writeFile("not a directory");
    const QString bad = file + "/sub/host.ini";
    TqnIniFile ini(bad);
    ini.WriteString("A", "b", "c");
    // WriteString only changes the object in memory; the failure shows when UpdateFile tries to
    // store it.
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_FALSE(WriteIniValue(bad, "A", "b", 1));
}

TEST(IniFilename, HostSetsIt)
{
    // The name is shared by the whole process, so it is saved here and put back for later tests.
    const QString before = IniFilename();
    setIniFilename("/tmp/x.ini");
    EXPECT_EQ(IniFilename(), "/tmp/x.ini");
    setIniFilename(before);
}
} // namespace
