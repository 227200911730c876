/*
 * Exercises the path between a plug-in and its host. A request goes through BussinessMethod or
 * BussinessMethodEx to the provider installed by setServiceProvider and comes back as a number, a
 * result and an error text; ScriptedHost acts as that provider, giving prepared answers and
 * recording the calls. The other tests cover the data around that path: conversion to and from
 * ANSI bytes, escaping for XML and SQL, library look-up, and reading host XML into a Recordset.
 * The provider and the library path are process-wide, so a test that sets one must also reset it.
 */
#include "support/RecordsetBuilder.h"
#include "support/ScriptedHost.h"

#include "data/RecordsetXml.h"

#include <qnfa/Dllinterface.h>
#include <qnfa/Psadodb.h>

#include <gtest/gtest.h>
#include <stdexcept>

using namespace qnfa;
using testsupport::ScriptedHost;

namespace {
TEST(BussinessMethod, WithoutAProviderEveryCallFailsWithAReason)
{
    // A provider left installed by an earlier test would answer the calls below, and they would
    // prove nothing about this case.
    ASSERT_EQ(serviceProvider(), nullptr);
    // Both out values start with old content to show that a failed call overwrites them too; a
    // caller never sees the result of an earlier call.
    QVariant result = "stale";
    QString error = "stale";
    EXPECT_LT(BussinessMethod(QStringLiteral("Account_QN_ZZGS_Port"), QString(), result, error), 0);
    EXPECT_EQ(error, QStringLiteral("没有可用的业务服务接口"));
    EXPECT_FALSE(result.isValid());
    EXPECT_LT(BussinessMethod(QByteArray("TSYSINFO_GetBook"), QByteArray(), result, error), 0);
    EXPECT_LT(BussinessMethodEx(QByteArray("<Proc/>"), QByteArray(), result, error), 0);
    EXPECT_FALSE(error.isEmpty());
}

TEST(BussinessMethod, ReachesTheProviderInBothForms)
{
    ScriptedHost host;
    // Answers to the plain form are queued under a service name. The Ex form has no service name,
    // only an envelope, so its answers are queued without one.
    host.reply("Account_QN_ZZGS", 0, QStringLiteral("<RECORDSET/>"));
    host.reply(QStringLiteral("字典"), 3);
    host.replyEx(-1, {}, QStringLiteral("违反唯一约束"));
    QVariant result;
    QString error = "stale";
    EXPECT_EQ(BussinessMethod(QStringLiteral("Account_QN_ZZGS"), QStringLiteral("<Param Ztbh=\"1\"/>"),
                              result, error),
              0);
    EXPECT_EQ(result.toString(), "<RECORDSET/>");
    EXPECT_TRUE(error.isEmpty()) << "out values start empty";
    // The byte form must be encoded with toAnsi, as the service name is looked up after decoding.
    // The positive 3 comes back unchanged, just as the negative answer below does.
    EXPECT_EQ(BussinessMethod(toAnsi(QStringLiteral("字典")),
                              toAnsi(QStringLiteral("<Param Name=\"凭证分类\"/>")), result, error),
              3);
    EXPECT_EQ(
        BussinessMethodEx(toAnsi(QStringLiteral("<Proc ID=\"Temp\">中</Proc>")), QByteArray(), result, error),
        -1);
    EXPECT_EQ(error, QStringLiteral("违反唯一约束"));

    const auto calls = host.calls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_FALSE(calls[0].ansi);
    EXPECT_EQ(calls[0].param, "<Param Ztbh=\"1\"/>");
    EXPECT_TRUE(calls[1].ansi);
    EXPECT_EQ(calls[1].service, QStringLiteral("字典"));
    EXPECT_EQ(calls[1].param, QStringLiteral("<Param Name=\"凭证分类\"/>")) << "ANSI arrives as Unicode";
    EXPECT_TRUE(calls[2].ex);
    EXPECT_EQ(host.envelopes(), QStringList({QStringLiteral("<Proc ID=\"Temp\">中</Proc>")}));
}

TEST(BussinessMethod, AThrowingProviderIsAFailureNotACrash)
{
    // The two methods throw different kinds on purpose: call throws a std::exception, whose text
    // must reach the error value, while callEx throws a plain int, which a handler for
    // std::exception alone would let through.
    struct Throwing : ServiceProvider
    {
        int call(const QString &, const QString &, bool, QVariant &, QString &) override
        {
            throw std::runtime_error("boom");
        }
        int callEx(const QString &, const QString &, QVariant &, QString &) override { throw 1; }
    } p;
    setServiceProvider(&p);
    QVariant r;
    QString e;
    EXPECT_LT(BussinessMethod(QStringLiteral("x"), QString(), r, e), 0);
    EXPECT_TRUE(e.contains("boom"));
    EXPECT_LT(BussinessMethodEx("x", "", r, e), 0);
    // The provider is held by pointer and p is a local, so it has to be uninstalled before p goes
    // out of scope.
    setServiceProvider(nullptr);
}

TEST(SupportScriptedHost, QueuesStickyFallbackAndUnanswered)
{
    {
        // The inner scope ends the host's life early, so that the check after it can see what the
        // destructor did.
        ScriptedHost host;
        EXPECT_EQ(serviceProvider(), &host);
        host.reply("A", 1).reply("A", 2);
        // A sticky service repeats its last answer instead of running dry, so B answers 5 twice
        // where A, with two queued answers, fails on the third call.
        host.reply("B", 5, "b").sticky("B");
        QVariant r;
        QString e;
        EXPECT_EQ(BussinessMethod(QStringLiteral("A"), QString(), r, e), 1);
        EXPECT_EQ(BussinessMethod(QStringLiteral("A"), QString(), r, e), 2);
        EXPECT_EQ(BussinessMethod(QStringLiteral("A"), QString(), r, e), -1) << "not sticky: dry";
        EXPECT_EQ(e, "no scripted answer for A");
        EXPECT_EQ(BussinessMethod(QStringLiteral("B"), QString(), r, e), 5);
        EXPECT_EQ(BussinessMethod(QStringLiteral("B"), QStringLiteral("p2"), r, e), 5);
        EXPECT_EQ(r.toString(), "b");
        EXPECT_EQ(host.callsTo("B").size(), 2);
        EXPECT_EQ(host.lastParam("B"), "p2");
        // The fallback is asked for services without a scripted answer. It returns the service
        // name as the result and tells the two forms apart by number: 0 for the plain call to C, 9
        // for the Ex call.
        host.setFallback([](const ScriptedHost::Call &c, QVariant &result, QString &) {
            result = c.service;
            return c.ex ? 9 : 0;
        });
        EXPECT_EQ(BussinessMethod(QStringLiteral("C"), QString(), r, e), 0);
        EXPECT_EQ(r.toString(), "C");
        EXPECT_EQ(BussinessMethodEx("<Proc/>", "", r, e), 9);
        host.clear();
        EXPECT_TRUE(host.calls().isEmpty());
        // clear() dropped the sticky answer and the fallback as well as the calls: the sticky
        // answer would have given 5 here, the fallback 0.
        EXPECT_EQ(BussinessMethod(QStringLiteral("B"), QString(), r, e), -1);
    }
    EXPECT_EQ(serviceProvider(), nullptr) << "uninstalled by its destructor";
}

// Code page 936's own bytes for what it has, GB18030's four-byte sequences for what it lacks; both
// read back to the same text.
TEST(Ansi, CodePage936BytesAndFourByteSequencesForTheRest)
{
    struct Case
    {
        QString text;
        QByteArray bytes;
    };
    // The last byte string is written in pieces because a hex escape takes in all hex digits that
    // follow it, and b and c are such digits: "\x80b" would be read as one escape.
    const QList<Case> cases{
        {QStringLiteral("kmsx"), QByteArray("kmsx")},
        {QStringLiteral("转账"), QByteArray("\xD7\xAA\xD5\xCB")},
        {QStringLiteral("€"), QByteArray("\x80")},        // code page 936's, not GB18030's A2 E3
        {QString(QChar(0xE76C)), QByteArray("\xA2\xE3")}, // what code page 936 has at A2 E3
        {QString(QChar(0xE7C7)), QByteArray("\xA8\xBC")}, // a private-use code of code page 936
        {QStringLiteral("·—～　"), QByteArray("\xA1\xA4\xA1\xAA\xA1\xAB\xA1\xA1")},
        {QString(QChar(0x00A0)), QByteArray("\x81\x30\x84\x32")}, // lacking: four bytes
        {QStringLiteral("㐀"), QByteArray("\x81\x39\xEE\x39")},
        {QStringLiteral("𠮷"), QByteArray("\x95\x34\xB2\x35")},
        {QStringLiteral("a€b㐀c"), QByteArray("a\x80"
                                              "b\x81\x39\xEE\x39"
                                              "c")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Compared as spaced hex, so that a failure prints readable bytes.
        EXPECT_EQ(toAnsi(c.text).toHex(' '), c.bytes.toHex(' '));
        EXPECT_EQ(fromAnsi(c.bytes), c.text);
    }
    EXPECT_EQ(fromAnsi(QByteArray("\xA2\xE3")), QString(QChar(0xE76C))) << "read as code page 936";
}

// Every BMP character goes out and comes back, except the few GB18030 gives the two-byte codes that
// code page 936 uses for private-use characters (those read back as code page 936 reads them).
TEST(Ansi, EveryCharacterRoundTrips)
{
    QString all;
    // The counter is wider than 16 bits so that it can pass 0xFFFF and end the loop. The
    // surrogates D800 to DFFF are left out, as one alone is not a character and cannot be encoded.
    for (char32_t c = 0x20; c <= 0xFFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF) all += QChar(char16_t(c));
    const QString back = fromAnsi(toAnsi(all));
    // The comparison below goes by position, which means nothing once the lengths differ.
    ASSERT_EQ(back.size(), all.size());
    int changed = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (back.at(i) == all.at(i)) continue;
        ++changed;
        // A character that comes back changed must have landed in the private-use area, U+E000 to
        // U+F8FF; a change to any other character is an error. The count below keeps these
        // exceptions few.
        EXPECT_GE(back.at(i).unicode(), 0xE000) << "U+" << std::hex << int(all.at(i).unicode());
        EXPECT_LE(back.at(i).unicode(), 0xF8FF) << "U+" << std::hex << int(all.at(i).unicode());
    }
    EXPECT_LT(changed, 100);
}

TEST(Escapes, XmlAttributesAndSqlLiterals)
{
    EXPECT_EQ(xmlAttrEscape(QStringLiteral("a&b<c>d\"e'f中")),
              QStringLiteral("a&amp;b&lt;c&gt;d&quot;e&apos;f中"));
    EXPECT_EQ(xmlAttrEscape(""), "");
    // Line breaks and tabs of multi-line formulas must survive attribute normalisation.
    EXPECT_EQ(xmlAttrEscape(QStringLiteral("a\tb\r\nc")), QStringLiteral("a&#9;b&#13;&#10;c"));
    // The apostrophe stays as it is, so this form fits only attributes written between double
    // quotes.
    EXPECT_EQ(xmlAttrEscapeKeepApostrophe(QStringLiteral("'a'&\"\n")), QStringLiteral("'a'&amp;&quot;&#10;"));
    // Between tags, quotes, tabs and line feeds are kept by a parser and need no escape. A bare
    // carriage return would be turned into a line feed, so it goes out as a reference.
    EXPECT_EQ(xmlTextEscape(QStringLiteral("'a' \"<&>\"\t\r\n")),
              QStringLiteral("'a' \"&lt;&amp;&gt;\"\t&#13;\n"));
    // Quotes that are already doubled are doubled again, two becoming four, so a text must pass
    // through here exactly once.
    EXPECT_EQ(sqlQuote("it's ''x''"), "it''s ''''x''''");
}

TEST(LibProcAddress, MissingLibraryOrEntryIsNull)
{
    setHostLibraryPath(QStringLiteral("/nonexistent"));
    EXPECT_EQ(GetLibProcAddress("qnNoSuchLibrary", "GetSysInfo"), nullptr);
    EXPECT_EQ(GetLibProcAddress("", "x"), nullptr);
    EXPECT_EQ(GetLibProcAddress("qnNoSuchLibrary", nullptr), nullptr);
    // The path outlives this test, so the made-up one must not stay for the next.
    setHostLibraryPath(QString());
}

TEST(QnfaXmlToRecordSet, ReadsWhatAHostSendsAndRefusesTheRest)
{
    using testsupport::field;
    const QString xml = testsupport::xmlFor({field("L_BH", DataType::Integer), field("VC_NAME")},
                                            {{1, QStringLiteral("结转损益")}, {2, QVariant()}});
    Recordset rs;
    QString error;
    ASSERT_TRUE(XmlToRecordSet(QVariant(xml), rs, &error)) << error.toStdString();
    ASSERT_EQ(rs.rowCount(), 2);
    // Field names match in any case: the field was declared as VC_NAME. Rows and field numbers
    // count from 0.
    EXPECT_EQ(TpsADOData::GetFieldValue(rs, 0, "vc_name").toString(), QStringLiteral("结转损益"));
    EXPECT_EQ(TpsADOData::GetFieldValue(rs, 0, 0).toLongLong(), 1);
    EXPECT_FALSE(TpsADOData::GetFieldValue(rs, 1, "VC_NAME").isValid()) << "null is an invalid variant";
    // A row out of range and an unknown field also give an invalid variant, so a caller cannot
    // tell them from a null by the value.
    EXPECT_FALSE(TpsADOData::GetFieldValue(rs, 5, 0).isValid());
    EXPECT_FALSE(TpsADOData::GetFieldValue(rs, 0, "NOPE").isValid());

    Recordset ansi;
    // The char pointer form reads ANSI bytes. The temporary byte array lives until the end of the
    // full expression, long enough for the call.
    ASSERT_TRUE(XmlToRecordSet(toAnsi(xml).constData(), ansi, &error)) << error.toStdString();
    EXPECT_EQ(ansi.text(0, 1), QStringLiteral("结转损益"));

    // Starts out sharing its data with rs. A failed read that cleared or rebuilt the set would end
    // the sharing, so even a replacement with equal rows is noticed.
    Recordset untouched = rs;
    for (const QVariant &bad :
         {QVariant(), QVariant(QStringLiteral("<RECORDSET><FIELDS>")), QVariant(QStringLiteral("not xml"))}) {
        // Emptied in each round, or the message of the previous bad input would satisfy the check.
        error.clear();
        EXPECT_FALSE(XmlToRecordSet(bad, untouched, &error)) << bad.toString().toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(untouched.sharesWith(rs)) << "left untouched";
    }
    EXPECT_FALSE(XmlToRecordSet(static_cast<const char *>(nullptr), untouched, &error));
}

// Hosts may send the XML as UTF-8 bytes or as a QString: the plug-in reads both to the same rows.
TEST(QnfaXmlToRecordSet, Utf8BytesAndTextReadAlike)
{
    using testsupport::field;
    // The last character lies outside the BMP: four bytes in UTF-8 and a surrogate pair in the
    // QString, so it shows a decoder that handles only shorter sequences.
    const QString xml = testsupport::xmlFor({field("L_BH", DataType::Integer), field("VC_NAME")},
                                            {{1, QStringLiteral("结转损益 𠮷")}, {2, QVariant()}});
    Recordset fromText, fromBytes;
    ASSERT_TRUE(XmlToRecordSet(QVariant(xml), fromText));
    ASSERT_TRUE(XmlToRecordSet(QVariant(xml.toUtf8()), fromBytes));
    // Writing both sets back to XML compares fields, rows and nulls in one step.
    EXPECT_EQ(writeRecordsetXml(fromBytes), writeRecordsetXml(fromText));
    EXPECT_EQ(fromBytes.text(0, 1), QStringLiteral("结转损益 𠮷"));

    struct Case
    {
        QVariant result;
        bool empty;
    };
    // Whitespace alone counts as empty, as bytes and as text. Anything else does not, even when it
    // is no XML, as "  x" shows.
    const Case cases[] = {
        {QVariant(), true},
        {QVariant(QByteArray()), true},
        {QVariant(QByteArray(" \r\n\t")), true},
        {QVariant(QString()), true},
        {QVariant(QStringLiteral("  \n")), true},
        {QVariant(xml.toUtf8()), false},
        {QVariant(xml), false},
        {QVariant(QByteArray("  x")), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsEmptyResult(c.result), c.empty) << c.result.toString().toStdString();
}
} // namespace
