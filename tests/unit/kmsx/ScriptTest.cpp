/*
 * Checks the SQL script that replaces the account rows of one book: a comment and a delete, then
 * one insert per row, encoded in the Chinese ANSI code page with CRLF line ends. Most tests build
 * the bytes with buildScript and compare them whole or pick out the values line of a row. The
 * others go through writeScriptFile, to see what is on disk after a success, a refusal or a failed
 * write. AnsiEncoder is also compared directly with the codec behind toAnsi.
 */
#include "KmsxFixtures.h"
#include "kmsx/AnsiEncoder.h"
#include "kmsx/Tool_KMSX_Script.h"
#include "support/RecordsetBuilder.h"

#include <qnfa/Dllinterface.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kmsxtest;

namespace {
// Repeated in front of the values of each row, with the columns in the same order as the fixture's
// fields.
const QByteArray Insert = "insert into taccount_qn (VC_CODE, VC_NAME_QN, L_SCLB, L_ZQLB, L_ZQLBMX1, "
                          "L_ZQLBMX2, L_ZTBH, L_MXBZ, VC_MXFS, "
                          "L_ZDZJ, VC_CBDYGZ, VC_BZW, VC_JSBZ, C_DYJYRLX, L_DKFX, L_CBBZ, VC_SJCODE, "
                          "VC_CBDYLX, VC_CBDYGL, VC_YWMS, "
                          "VC_CBDYZYJ, L_QSSD, L_TZLX, VC_FZHS, VC_CBDYJZZB, VC_CPLXBZW, VC_JDFX, "
                          "VC_CBDYLXSDS, VC_CBDYGZSDS, L_CCFL)";

// Five lines, with the book id in two places: the select inside the comment and the delete that
// runs.
QByteArray header(const char *book)
{
    return QByteArray("/*\r\nselect * from taccount_qn where l_ztbh = ") + book +
           " order by l_ztbh,vc_code;\r\n*/\r\n\r\nDELETE from taccount_qn where l_ztbh = " + book + " ;\r\n";
}

// The values line of the script for one row, without its line end.
QByteArray valuesLine(const QVariantList &row)
{
    const QByteArray script = kmsx::buildScript(QStringLiteral("1"), accountRecordset({row}));
    const QList<QByteArray> lines = script.split('\n');
    // Splitting a script of one row gives nine parts: five header lines at 0 to 4, a blank one at
    // 5, the insert at 6, the values at 7 and the empty rest after the last line feed. chopped(1)
    // removes the carriage return. Anything shorter gives an empty array, which fails the caller's
    // check.
    return lines.size() >= 9 ? lines.at(7).chopped(1) : QByteArray();
}
} // namespace

TEST(KmsxScript, WorkedExampleGivesTheDocumentedFile)
{
    const QByteArray script = kmsx::buildScript(QStringLiteral("1"), accountRecordset({accountRow()}));
    const QByteArray values =
        qnfa::toAnsi(QStringLiteral("values ('1102', '交易性金融资产', 1, 2, 0, 0, 1, 1, '', 0, '', "
                                    "'0000000000', 'CNY', '1', 1, 1, '0', '', '', "
                                    "'000000', '', null, 2, '', '', '000000', '10', '', '', 0);"));
    EXPECT_EQ(script, header("1") + "\r\n" + Insert + "\r\n" + values + "\r\n");
}

TEST(KmsxScript, BookWithoutRowsGivesFiveLines)
{
    EXPECT_EQ(kmsx::buildScript(QStringLiteral("9999"), accountRecordset({})), header("9999"));
    // A recordset without fields (nothing came back) writes no rows either.
    EXPECT_EQ(kmsx::buildScript(QStringLiteral("7"), qnfa::Recordset()), header("7"));
}

TEST(KmsxScript, ValuesFollowTheQuotingAndNullRules)
{
    struct Case
    {
        const char *what;
        QHash<QString, QVariant> changes;
        const char *expectedPart; // must occur in the values line (ANSI bytes)
    };
    // The expected parts include neighbouring values to pin the column: in "'', 1, 2, ''" the 1 is
    // L_QSSD, between VC_CBDYZYJ and L_TZLX.
    const QList<Case> cases = {
        {"quote doubled", {{"VC_NAME_QN", "O'Neil's 基金"}}, "'O''Neil''s 基金'"},
        {"null text gives empty quotes",
         {{"VC_FZHS", QVariant()}, {"VC_CBDYGZ", QVariant()}},
         ", 0, '', '0000000000'"},
        {"settlement speed written bare", {{"L_QSSD", 1}}, "'', 1, 2, ''"},
        {"negative direction", {{"L_DKFX", -1}}, "'1', -1, 1, '0'"},
        {"null number other than L_QSSD is null too", {{"L_CCFL", QVariant()}}, "'', null);"},
        {"quote as the whole value", {{"VC_CODE", "'"}}, "values ('''', "},
    };
    for (const Case &c : cases) {
        const QByteArray line = valuesLine(accountRow(c.changes));
        EXPECT_TRUE(line.contains(qnfa::toAnsi(QString::fromUtf8(c.expectedPart))))
            << c.what << ": " << line.toStdString();
    }
}

TEST(KmsxScript, NumberColumnsHoldingTextNeverBecomeStatementText)
{
    // A host that sends every column as text: plain numbers stay bare, anything else is quoted.
    QList<qnfa::FieldDef> fields = accountFields();
    // With each field declared as text, the field type no longer tells which columns are numbers.
    for (qnfa::FieldDef &f : fields)
        f.dataType = qnfa::DataType::VarWChar;
    auto line = [&](const QString &sclb) {
        QVariantList row = accountRow();
        // Nulls are left alone, since toString() would turn an invalid value into an empty string
        // and the row would no longer hold a null.
        for (QVariant &v : row)
            if (v.isValid()) v = v.toString();
        // Index 2 is L_SCLB, the first number column after code and name.
        row[2] = sclb;
        const QByteArray s = kmsx::buildScript(QStringLiteral("1"), testsupport::recordsetFor(fields, {row}));
        return qnfa::fromAnsi(s.split('\n').at(7));
    };
    EXPECT_TRUE(line(QStringLiteral("-12")).startsWith("values ('1102', '交易性金融资产', -12, 2,"));
    // The digits are copied as they stand: 1.50 does not become 1.5.
    EXPECT_TRUE(line(QStringLiteral("1.50")).contains("', 1.50, 2,"));
    // An empty text in a number column becomes null, whereas an empty text column gives ''.
    EXPECT_TRUE(line(QStringLiteral("")).contains("', null, 2,"));
    EXPECT_TRUE(
        line(QStringLiteral("1); delete from tbook; --")).contains("', '1); delete from tbook; --', 2,"));
    // The quote inside is doubled, so the whole value stays one string literal.
    EXPECT_TRUE(line(QStringLiteral("1'x")).contains("', '1''x', 2,"));
}

TEST(KmsxScript, TextIsCodePage936WithoutByteOrderMark)
{
    // 交 is BD BB and € 80 in code page 936; 㐀 (U+3400) and 𠮷 (U+20BB7) are outside it and take
    // GB18030's four bytes each, as Python's codec gives them.
    const QString name = QStringLiteral("交㐀𠮷€");
    const QByteArray script =
        kmsx::buildScript(QStringLiteral("1"), accountRecordset({accountRow({{"VC_NAME_QN", name}})}));
    EXPECT_TRUE(script.startsWith("/*\r\n"));
    // Two, four, four and one bytes for the four characters, between the SQL quotes.
    EXPECT_TRUE(script.contains("'\xBD\xBB\x81\x39\xEE\x39\x95\x34\xB2\x35\x80'"));
    EXPECT_TRUE(script.contains(qnfa::toAnsi(name)));
    // Decoding the script gives the name back unchanged, and just once.
    EXPECT_EQ(qnfa::fromAnsi(script).count(name), 1);
}

TEST(KmsxScript, EveryLineEndsWithCrLf)
{
    const QByteArray script = kmsx::buildScript(
        QStringLiteral("3"), accountRecordset({accountRow(), accountRow({{"VC_CODE", "110201"}})}));
    EXPECT_TRUE(script.endsWith(");\r\n"));
    // Five header lines and three for each of the two rows: blank, insert and values, 11 in all.
    EXPECT_EQ(script.count('\n'), 5 + 2 * 3);
    EXPECT_EQ(script.count("\r\n"), script.count('\n'));
    // With the line above, equal counts rule out a lone line feed as well as a lone carriage
    // return.
    EXPECT_EQ(script.count('\r'), script.count('\n'));
}

TEST(KmsxScript, FileHoldsTheScriptAndReplacesOldContents)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1_taccount_qn.sql"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Much longer than the new script, so a file that was overwritten without being truncated
        // would keep a tail of x and fail the comparison.
        old.write(QByteArray(100000, 'x'));
    }
    const qnfa::Recordset rs = accountRecordset({accountRow()});
    QString error;
    ASSERT_TRUE(kmsx::writeScriptFile(path, QStringLiteral("1"), rs, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kmsx::buildScript(QStringLiteral("1"), rs));
}

TEST(KmsxScript, UnwritableFileIsReportedWithTheSystemReason)
{
    QTemporaryDir dir;
    QString error;
    // A book id that is no whole number would stand bare in the statements: nothing is written.
    const QString path = dir.filePath(QStringLiteral("x.sql"));
    // The id is refused before a file is created, as the next line shows.
    EXPECT_FALSE(kmsx::writeScriptFile(path, QStringLiteral("1 or 1=1"), accountRecordset({}), &error));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(kmsx::isScriptBookId(QString()));
    EXPECT_TRUE(kmsx::isScriptBookId(QStringLiteral("9999")));
    EXPECT_FALSE(kmsx::writeScriptFile(dir.filePath(QStringLiteral("no/such/dir/x.sql")), QStringLiteral("1"),
                                       accountRecordset({accountRow()}), &error));
    EXPECT_FALSE(error.isEmpty());
#ifdef Q_OS_LINUX
    // A full device: the lines written before the failure stay, the failure is reported.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        // /dev/full opens normally and fails only when data reaches it. Two thousand rows of
        // several hundred bytes each make the script large, so the writing itself is exercised and
        // not just the opening.
        QList<QVariantList> rows;
        for (int i = 0; i < 2000; ++i)
            rows << accountRow({{"VC_CODE", QString::number(10000000 + i)}});
        // The earlier failure has filled error, and the check below would pass on that old text.
        error.clear();
        EXPECT_FALSE(kmsx::writeScriptFile(QStringLiteral("/dev/full"), QStringLiteral("1"),
                                           accountRecordset(rows), &error));
        EXPECT_FALSE(error.isEmpty());
    }
#endif
}

TEST(KmsxScript, BulkEncoderGivesTheCodecsBytesForEveryCharacter)
{
    QString all;
    // The counter is wider than 16 bits because a char16_t could never exceed 0xFFFF and the loop
    // would not end. Surrogates are left out, as they are no characters on their own.
    for (char32_t c = 1; c <= 0xFFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF) all.append(QChar(char16_t(c)));
    all += QStringLiteral("𠮷😀'x'");
    QByteArray bulk;
    AnsiEncoder::instance().append(all, bulk);
    // append() leaves apostrophes single; the doubling belongs to appendQuoted().
    EXPECT_EQ(bulk, qnfa::toAnsi(all));
    // ASCII runs of every length with a quote or a Chinese character at every place.
    for (int length = 0; length <= 12; ++length) {
        // At -1 the run stays plain ASCII. With length 3, place 1 and a quote, the text is 7'7 and
        // the expected bytes are 7''7.
        for (int at = -1; at < length; ++at) {
            for (const QChar special : {QChar(u'\''), QChar(u'基')}) {
                QString text = QString(length, QLatin1Char('7'));
                if (at >= 0) text[at] = special;
                QByteArray quoted;
                AnsiEncoder::instance().appendQuoted(text, quoted);
                // appendQuoted() adds no enclosing quotes, so only the doubled text is expected.
                // The copy is needed because replace() changes the string in place.
                EXPECT_EQ(quoted, qnfa::toAnsi(QString(text).replace(QLatin1Char('\''), QLatin1String("''"))))
                    << length << " " << at;
            }
        }
    }
}

TEST(KmsxScript, TextHoldingNulCharacterIsRefusedNamingTheAccountAndLeavesTheFile)
{
    // SQL tools read a statement as a C string: a raw U+0000 would cut the script after its delete.
    struct Case
    {
        const char *column;
        QString value;
    };
    // A string of length one holding U+0000, not an empty string.
    const QString nul(QChar(0));
    // The character in the middle, alone and at the end of a text, each time in another column.
    const Case cases[] = {
        {"VC_NAME_QN", QStringLiteral("交易性") + nul + QStringLiteral("金融资产")},
        {"VC_FZHS", nul},
        {"VC_CBDYGZSDS", QStringLiteral("x") + nul},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("1_taccount_qn.sql"));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        QList<QVariantList> rows;
        for (int i = 0; i < 300; ++i)
            rows << accountRow({{"VC_CODE", QString::number(10000 + i)}});
        // The bad row comes late, after 270 good ones: a writer that noticed it only on arrival
        // would already have replaced the old file. Its code, 1102, is the one the message must
        // name.
        rows[270] = accountRow({{"VC_CODE", QStringLiteral("1102")}, {c.column, c.value}});
        const qnfa::Recordset rs = accountRecordset(rows);
        EXPECT_EQ(kmsx::firstRowWithNulText(rs), 270);
        QString error;
        EXPECT_FALSE(kmsx::writeScriptFile(path, QStringLiteral("1"), rs, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("“1102”"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("U+0000"))) << error.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("old contents"));
    }
    // -1 means that no row holds the character, which includes a recordset without any rows.
    EXPECT_EQ(kmsx::firstRowWithNulText(accountRecordset({accountRow()})), -1);
    EXPECT_EQ(kmsx::firstRowWithNulText(qnfa::Recordset()), -1);
}
