// Control characters in recordset XML: every text a recordset holds is written as character
// references and reads back unchanged on both reader paths; a raw control character (other than
// tab, CR and LF) is refused by both paths alike.
#include "DataTestUtil.h"

#include "data/RecordsetXml_p.h"

using namespace qnfa;
using detail::XmlReadOutcome;
using detail::XmlReadPath;

namespace {

Recordset oneText(const QString &text)
{
    FieldDef f;
    f.name = QStringLiteral("VC_NAME_QN");
    f.dataType = DataType::VarWChar;
    Recordset rs({f});
    rs.setText(rs.appendRow(), 0, text);
    return rs;
}

XmlReadOutcome readVia(XmlReadPath path, const QByteArray &xml, Recordset &rs, QString *why = nullptr)
{
    return detail::readRecordsetXmlPath(path, xml.constData(), xml.size(), rs, why);
}

} // namespace

TEST(RecordsetXmlControls, EveryControlCharacterRoundTripsOnBothPaths)
{
    QString all;
    for (char16_t c = 0; c < 0x20; ++c)
        all += QChar(c);
    const QString texts[] = {QStringLiteral("x") + QChar(0) + QStringLiteral("y"), all, QString(QChar(0)),
                             QStringLiteral("甲\x7f乙") + QChar(0xFFFE)};
    for (const QString &text : texts) {
        const QByteArray xml = writeRecordsetXml(oneText(text));
        EXPECT_FALSE(xml.contains('\0'));
        for (XmlReadPath path : {XmlReadPath::Scanner, XmlReadPath::Full}) {
            Recordset rs;
            QString why;
            ASSERT_EQ(readVia(path, xml, rs, &why), XmlReadOutcome::Accepted) << why.toStdString();
            EXPECT_EQ(rs.text(0, 0), text);
        }
    }
    // One such cell no longer makes the whole list unreadable.
    Recordset rs;
    QString why;
    EXPECT_TRUE(readRecordsetXml(
        QStringLiteral("<RECORDSET><FIELDS><FIELD Name=\"VC_NAME_QN\" DataType=\"202\"/></FIELDS><ROWDATA>"
                       "<ROW VC_NAME_QN=\"x&#0;y\"/><ROW VC_NAME_QN=\"z\"/></ROWDATA></RECORDSET>"),
        rs, &why))
        << why.toStdString();
    EXPECT_EQ(rs.rowCount(), 2);
}

TEST(RecordsetXmlControls, RawControlCharactersAreRefusedByBothPaths)
{
    const struct
    {
        const char *what;
        QByteArray value;
    } cases[] = {{"U+0001", QByteArray("a\x01z")},
                 {"U+0000", QByteArray("a\0z", 3)},
                 {"U+001F", QByteArray("\x1f")},
                 {"U+000B after an entity", QByteArray("&amp;\x0b")}};
    for (const auto &c : cases) {
        const QByteArray xml =
            "<RECORDSET><FIELDS><FIELD Name=\"A\" DataType=\"202\"/></FIELDS><ROWDATA><ROW A=\"" + c.value +
            "\"/></ROWDATA></RECORDSET>";
        Recordset scanned, parsed, kept = oneText(QStringLiteral("kept"));
        EXPECT_EQ(readVia(XmlReadPath::Scanner, xml, scanned), XmlReadOutcome::Refused) << c.what;
        EXPECT_EQ(readVia(XmlReadPath::Full, xml, parsed), XmlReadOutcome::Refused) << c.what;
        QString why;
        EXPECT_FALSE(readRecordsetXml(xml.constData(), xml.size(), kept, &why)) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
        EXPECT_EQ(kept.text(0, 0), QStringLiteral("kept")) << c.what;
    }
    // In a field definition too.
    Recordset rs;
    EXPECT_FALSE(readRecordsetXml(
        QByteArray("<RECORDSET><FIELDS><FIELD Name=\"A\x01\" DataType=\"202\"/></FIELDS></RECORDSET>"), rs));
    // Tab, CR and LF stay allowed raw and read as blanks (CR LF as one), in names as in values.
    ASSERT_TRUE(readRecordsetXml(QByteArray("<RECORDSET><FIELDS><FIELD Name=\"A\r\nB\" DataType=\"202\" "
                                            "Attr=\"AB\"/></FIELDS><ROWDATA><ROW AB=\"1\r\n2\t3\"/></ROWDATA>"
                                            "</RECORDSET>"),
                                 rs));
    EXPECT_EQ(rs.field(0).name, QStringLiteral("A B"));
    EXPECT_EQ(rs.text(0, 0), QStringLiteral("1 2 3"));
}
