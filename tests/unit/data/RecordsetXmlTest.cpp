/*
 * Sends recordsets through the XML writer and reader and checks that field definitions, cell texts
 * and nulls survive. Many tests build a Recordset from field definitions, append rows, set cells,
 * pass it through roundTrip and compare the two sides with expectSameCells. Others feed
 * hand-written XML to the reader, to pin down what it accepts beyond the writer's own form. A cell
 * that was not set is null, and the writer shows this by leaving the attribute out of the row,
 * which keeps null apart from empty text. Each test builds its own recordsets, so their order does
 * not matter.
 */
#include "DataTestUtil.h"

#include <QDateTime>

using namespace qnfa;
using datatest::fieldOf;
using datatest::Null;

namespace {

// The read is checked with EXPECT because a fatal assertion needs a function that returns void.
// After a failed read the caller still gets whatever the reader left in the recordset.
Recordset roundTrip(const Recordset &rs)
{
    Recordset back;
    QString error;
    const QByteArray xml = writeRecordsetXml(rs);
    EXPECT_TRUE(readRecordsetXml(xml.constData(), xml.size(), back, &error)) << error.toStdString();
    return back;
}

// The counts are asserted first because the loops index both recordsets by the counts of a. A
// fatal failure here leaves only this helper; the calling test goes on.
void expectSameCells(const Recordset &a, const Recordset &b)
{
    ASSERT_EQ(a.rowCount(), b.rowCount());
    ASSERT_EQ(a.fieldCount(), b.fieldCount());
    for (int f = 0; f < a.fieldCount(); ++f) {
        EXPECT_EQ(a.field(f).name, b.field(f).name);
        EXPECT_EQ(a.field(f).dataType, b.field(f).dataType);
        EXPECT_EQ(a.field(f).attributes, b.field(f).attributes);
        EXPECT_EQ(a.field(f).size, b.field(f).size);
        EXPECT_EQ(a.field(f).precision, b.field(f).precision);
        EXPECT_EQ(a.field(f).numericScale, b.field(f).numericScale);
        for (int r = 0; r < a.rowCount(); ++r) {
            // Nullness is compared separately from the text, so a null that came back as an empty
            // text is caught even if text() gives the same for both.
            EXPECT_EQ(a.isNull(r, f), b.isNull(r, f))
                << "row " << r << " field " << a.field(f).name.toStdString();
            EXPECT_EQ(a.text(r, f), b.text(r, f))
                << "row " << r << " field " << a.field(f).name.toStdString();
        }
    }
}

} // namespace

// Row 0 takes the first value of each column, row 1 the second, and row 2 stays null throughout,
// so each type is tried both with a value and as a null.
TEST(RecordsetXml, EveryTypeRoundTrips)
{
    using namespace DataType;
    // Several values sit at the limits of their type: 2147483647 and 4294967295 are the largest
    // signed and unsigned 32-bit numbers. NUM has 21 significant digits, more than a double can
    // hold, so a detour through double would change its text.
    struct Col
    {
        const char *name;
        int type;
        QString a, b; // two values; Null for none
    } cols[] = {
        {"SMALL", SmallInt, "-32768", "0"},
        {"INT", Integer, "2147483647", Null},
        {"BIG", BigInt, "-9223372036854775808", "9223372036854775807"},
        {"TINY", TinyInt, "-5", "7"},
        {"UINT", UnsignedInt, "4294967295", "1"},
        {"BOOL", Boolean, "1", "0"},
        {"SGL", Single, "1.5", "-0.25"},
        {"DBL", Double, "0.1", "1e+300"},
        {"CUR", Currency, "123456789012.3456", "-0.0001"},
        {"DEC", Decimal, "12345678901234567.123456", "0"},
        {"NUM", Numeric, "-98765432109876543210.5", "1"},
        {"VNUM", VarNumeric, "1", Null},
        {"DT", Date, "2024-02-29T13:45:10.123", "1899-12-30T00:00:00"},
        {"DDATE", DBDate, "2024-01-31", "0001-01-01"},
        {"DTIME", DBTime, "23:59:59", "00:00:00.5"},
        {"STAMP", DBTimeStamp, "9999-12-31T23:59:59.999", Null},
        {"VC", VarChar, "abc", ""},
        {"VW", VarWChar, "银行存款_工商银行_人民币户", Null},
        {"CH", Char, "1", " "},
        {"WC", WChar, "借", ""},
        {"LW", LongVarWChar, "第一行\n第二行\t制表", "\r\n"},
        {"GUID", Guid, "{49ABFB68-728E-467A-95FF-FA0C042DD4B4}", Null},
    };
    QList<FieldDef> fields;
    for (const Col &c : cols) {
        FieldDef f =
            fieldOf(c.name, c.type, FieldAttr::IsNullable | FieldAttr::MayBeNull | FieldAttr::Hidden);
        // Each column gets the same size, precision and scale whatever its type, because the test
        // is only that the three numbers are carried through as given.
        f.size = 38;
        f.precision = 19;
        f.numericScale = 4;
        fields << f;
    }
    Recordset rs(fields);
    for (int row = 0; row < 2; ++row) {
        int r = rs.appendRow();
        for (int f = 0; f < fields.size(); ++f) {
            const QString &v = row == 0 ? cols[f].a : cols[f].b;
            // Skipping the call is what makes the cell null; the empty texts in the table do go
            // through setText and must come back as empty, not null.
            if (v == Null) continue;
            ASSERT_TRUE(rs.setText(r, f, v)) << cols[f].name << " " << v.toStdString();
        }
    }
    rs.appendRow(); // a row of nulls
    Recordset back = roundTrip(rs);
    expectSameCells(rs, back);
    EXPECT_TRUE(back.field(0).isHidden());
    // The cell was set as 00:00:00.5; its text comes back with the fraction filled up to three
    // digits.
    EXPECT_EQ(back.text(1, back.fieldIndex("DTIME")), "00:00:00.500");
    // value() returns a typed QDate for this column, where text() would return a string.
    EXPECT_EQ(back.value(0, back.fieldIndex("DDATE")), QVariant(QDate(2024, 1, 31)));
}

TEST(RecordsetXml, TextSurvivesEscapingAndEncoding)
{
    Recordset rs({fieldOf("T", DataType::VarWChar)});
    const QStringList texts = {"a \"quoted\" & <tagged> 'text'",
                               "中文，全角！",
                               "emoji 😀 ok",
                               "tab\there",
                               "two\nlines",
                               "crlf\r\nend",
                               "  spaces  ",
                               "&amp; literally",
                               "]]>",
                               QString(QChar(0x1))};
    for (const QString &t : texts)
        rs.setText(rs.appendRow(), 0, t);
    const QByteArray xml = writeRecordsetXml(rs);
    // XML forbids a bare < in an attribute value, and code that searches the text for row markers
    // would take it for a tag.
    EXPECT_FALSE(xml.contains("<tagged>"));
    Recordset back = roundTrip(rs);
    expectSameCells(rs, back);
    // The QString overload reads the same.
    Recordset viaText;
    ASSERT_TRUE(readRecordsetXml(writeRecordsetXmlText(rs), viaText));
    expectSameCells(rs, viaText);
}

// Text field A and number field B treat an empty attribute differently: A="" is an empty text,
// B="" a null. An absent attribute is null for either.
TEST(RecordsetXml, MissingAttributeIsNullAndEmptyIsEmpty)
{
    const char *xml = R"(<RECORDSET><FIELDS>
        <FIELD Name="A" DataType="202" Option="96" Size="10" Precision="255" NumScale="255"/>
        <FIELD Name="B" DataType="3" Option="96" Size="4" Precision="10" NumScale="255"/>
      </FIELDS><ROWDATA><ROW A="" B="1"/><ROW B=""/><ROW/></ROWDATA></RECORDSET>)";
    Recordset rs;
    QString error;
    ASSERT_TRUE(readRecordsetXml(QString::fromUtf8(xml), rs, &error)) << error.toStdString();
    ASSERT_EQ(rs.rowCount(), 3);
    EXPECT_FALSE(rs.isNull(0, 0));
    EXPECT_EQ(rs.text(0, 0), "");
    EXPECT_TRUE(rs.isNull(1, 0));
    EXPECT_TRUE(rs.isNull(1, 1)); // an empty number is a null
    EXPECT_TRUE(rs.isNull(2, 0));
    // Written back, the null stays absent and the empty text stays present.
    const QByteArray out = writeRecordsetXml(rs);
    EXPECT_TRUE(out.contains("<ROW A=\"\" B=\"1\"/>"));
    // The blank before the slash is written even without attributes, so a search for "<ROW " also
    // finds rows that are all null. Row 1 comes out this way too, since its empty B was read as a
    // null.
    EXPECT_TRUE(out.contains("<ROW />"));
}

TEST(RecordsetXml, ZeroRowsWithAndWithoutRowData)
{
    // The three forms are an empty ROWDATA, no ROWDATA, and a text with a UTF-8 byte-order mark, a
    // declaration naming another encoding and a comment ahead of the root. None of these may make
    // the read fail.
    for (const char *xml :
         {R"(<RECORDSET><FIELDS><FIELD Name="A" DataType="3"/></FIELDS><ROWDATA/></RECORDSET>)",
          R"(<RECORDSET><FIELDS><FIELD Name="A" DataType="3"/></FIELDS></RECORDSET>)",
          "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<!-- no rows -->"
          "<RECORDSET><FIELDS><FIELD Name=\"A\" DataType=\"3\"/></FIELDS></RECORDSET>"}) {
        Recordset rs;
        QString error;
        ASSERT_TRUE(readRecordsetXml(xml, qsizetype(strlen(xml)), rs, &error)) << xml << error.toStdString();
        // Having no rows does not make a recordset invalid; the field list is enough.
        EXPECT_TRUE(rs.isValid());
        EXPECT_EQ(rs.rowCount(), 0);
        EXPECT_EQ(rs.fieldCount(), 1);
        EXPECT_EQ(rs.field(0).attributes, FieldDef().attributes); // Option absent: the default
    }
    Recordset empty({fieldOf("A", DataType::Integer)});
    expectSameCells(empty, roundTrip(empty));
}

TEST(RecordsetXml, ReaderDecodesEntitiesAndNormalisesWhiteSpace)
{
    // The first row holds character references, which are decoded as they stand: &#10; stays a
    // line feed, and &#49;2 becomes 12 before the number is read. The second row holds literal
    // white space, where CR LF counts as one line end and so gives one blank between y and z.
    const char *xml =
        "<RECORDSET><FIELDS><FIELD Name=\"T\" DataType=\"202\"/><FIELD Name=\"N\" DataType=\"3\"/></FIELDS>"
        "<ROWDATA><ROW T=\"a&#10;b&#x4E2D;&lt;&apos;\" N=\"&#49;2\"/><ROW "
        "T=\"x\ny\r\nz\tw\"/></ROWDATA></RECORDSET>";
    Recordset rs;
    ASSERT_TRUE(readRecordsetXml(xml, qsizetype(strlen(xml)), rs));
    EXPECT_EQ(rs.text(0, 0), QString::fromUtf8("a\nb中<'"));
    EXPECT_EQ(rs.text(0, 1), "12");
    EXPECT_EQ(rs.text(1, 0), "x y z w"); // literal line ends and tabs in attributes read as blanks (XML)
}

// Another window extends host XML by text: field definitions after "<FIELDS...>", attributes after "<ROW ".
TEST(RecordsetXml, WriterTextCanBeExtendedByItsMarkers)
{
    Recordset rs({fieldOf("VC_CODE", DataType::VarWChar), fieldOf("VC_NAME", DataType::VarWChar)});
    rs.setText(rs.appendRow(), 0, u"01");
    int r = rs.appendRow();
    rs.setText(r, 0, u"02");
    // The cell text contains the row marker itself, so an unescaped < would add a fourth match to
    // the count below and the replace would damage the cell.
    rs.setText(r, 1, u"<ROW > 不是行");
    rs.appendRow(); // all null
    QString xml = writeRecordsetXmlText(rs);
    ASSERT_EQ(xml.count(QStringLiteral("<ROW ")), 3);
    qsizetype fields = xml.indexOf(QStringLiteral("<FIELDS"));
    ASSERT_GE(fields, 0);
    // Takes the end of the tag rather than a fixed offset, so the insertion still works if FIELDS
    // carries attributes.
    qsizetype close = xml.indexOf(u'>', fields);
    // The new definitions go in front of the existing ones, so XZ and FZHSTJ become fields 0 and
    // 1, and VC_CODE and VC_NAME move to 2 and 3.
    xml.insert(close + 1, QStringLiteral("\t<FIELD Name=\"XZ\" DataType=\"139\" Option=\"96\" Size=\"38\" "
                                         "Precision=\"255\" NumScale=\"255\"/>"
                                         "\t<FIELD Name=\"FZHSTJ\" DataType=\"202\" Option=\"104\" "
                                         "Size=\"4\" Precision=\"255\" NumScale=\"255\"/>"));
    // Each row start is extended by the same two attributes. The replacement ends in a blank, so
    // the row's own attributes, or the closing slash of the null row, still follow correctly.
    xml.replace(QStringLiteral("<ROW "), QStringLiteral("<ROW XZ=\"0\" FZHSTJ=\"\" "));
    Recordset ext;
    QString error;
    ASSERT_TRUE(readRecordsetXml(xml, ext, &error)) << error.toStdString();
    ASSERT_EQ(ext.rowCount(), 3);
    ASSERT_EQ(ext.fieldCount(), 4);
    EXPECT_EQ(ext.field(0).name, "XZ");
    EXPECT_EQ(ext.field(1).attributes, 104u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ext.text(i, 0), "0");
        // FZHSTJ was added as an empty attribute to a text field, so it is empty but not null in
        // each row.
        EXPECT_FALSE(ext.isNull(i, 1));
    }
    EXPECT_EQ(ext.text(1, 3), QString::fromUtf8("<ROW > 不是行"));
}

// These names cannot serve as row attributes as they stand: parentheses, a leading digit and a
// blank are not allowed in an XML name, and two fields called X would give one row the same
// attribute twice. The test demands that the names and cells come back, not a particular spelling
// in the file.
TEST(RecordsetXml, FieldNamesThatAreNoXmlNamesRoundTrip)
{
    Recordset rs({fieldOf("sum(je)", DataType::Double), fieldOf("1", DataType::Integer),
                  fieldOf("X", DataType::Integer), fieldOf("X", DataType::Integer),
                  fieldOf("名称 代码", DataType::VarWChar)});
    int r = rs.appendRow();
    // The cells get 1, 2, 3 and 4, so the two X columns hold 3 and 4 and a mix-up between them
    // shows.
    for (int f = 0; f < 4; ++f)
        rs.setValue(r, f, f + 1);
    rs.setText(r, 4, u"中");
    Recordset back = roundTrip(rs);
    expectSameCells(rs, back);
    // The lookup ignores case and, for a repeated name, gives the first field: index 2, not 3.
    EXPECT_EQ(back.fieldIndex("x"), 2);
}

TEST(RecordsetXml, LargeTableRoundTrip)
{
    Recordset rs({fieldOf("L_ID", DataType::Integer), fieldOf("VC_NAME", DataType::VarWChar),
                  fieldOf("N", DataType::Numeric)});
    for (int i = 0; i < 5000; ++i) {
        int r = rs.appendRow();
        rs.setValue(r, 0, i);
        // Repeats the name one to seven times, so neighbouring rows differ in length; i = 6 gives
        // seven copies.
        rs.setText(r, 1, QStringLiteral("名称%1").arg(i).repeated(1 + i % 7));
        // The fraction is padded to two digits: i = 105 gives 105.05.
        rs.setText(r, 2, QStringLiteral("%1.%2").arg(i).arg(i % 100, 2, 10, QLatin1Char('0')));
    }
    expectSameCells(rs, roundTrip(rs));
}

// Rows may be written in any of XML's ways; each reads the same.
TEST(RecordsetXml, RowMarkupVariantsReadAlike)
{
    const QByteArray head =
        R"(<?xml version="1.0"?><RECORDSET><FIELDS><FIELD Name="A" DataType="3"/>)"
        R"(<FIELD Name="B" DataType="202"/><FIELD Name="LONG_FIELD_NAME_X" DataType="202"/></FIELDS>)";
    // The plain form is the yardstick; its second row leaves out A, so the variants must also
    // agree on a null.
    const QByteArray plain =
        head + R"(<ROWDATA><ROW A="1" B="x"/><ROW B="" LONG_FIELD_NAME_X="长"/></ROWDATA></RECORDSET>)";
    // The variants change, in turn, the quotes, blanks and end tags; comments, attribute order and
    // a character reference; a processing instruction and blanks inside a row; stray text between
    // rows; and the case of attribute names. The last one also has a comment containing a ROWDATA
    // end tag after the real one.
    const QList<QByteArray> variants = {
        head + "<ROWDATA >\n\t<ROW  A = '1'\tB=\"x\" />\r\n<ROW B='' LONG_FIELD_NAME_X='长'></ROW></ROWDATA "
               "></RECORDSET>",
        head + "<ROWDATA><!-- rows --><ROW B=\"x\" A=\"1\"><!-- one --></ROW>\n<ROW "
               "LONG_FIELD_NAME_X=\"&#x957F;\" B=\"\"/></ROWDATA></RECORDSET>",
        head + "<ROWDATA><ROW A=\"1\" B=\"x\">  </ROW><?pi here?><ROW B=\"\" "
               "LONG_FIELD_NAME_X=\"长\"/></ROWDATA></RECORDSET>",
        head +
            "<ROWDATA><ROW A=\"1\" B=\"x\"/>text<ROW B=\"\" LONG_FIELD_NAME_X=\"长\"/></ROWDATA></RECORDSET>",
        head + "<ROWDATA><ROW a=\"1\" b=\"x\"/><ROW b=\"\" long_field_name_x=\"长\"/></ROWDATA><!-- "
               "</ROWDATA> --></RECORDSET>",
    };
    Recordset expected;
    ASSERT_TRUE(readRecordsetXml(plain.constData(), plain.size(), expected));
    for (const QByteArray &xml : variants) {
        // Names the variant in failures reported from inside expectSameCells, which does not know
        // which XML it is comparing.
        SCOPED_TRACE(xml.toStdString());
        Recordset rs;
        QString error;
        ASSERT_TRUE(readRecordsetXml(xml.constData(), xml.size(), rs, &error)) << error.toStdString();
        expectSameCells(expected, rs);
    }
}

// Seventy fields are more than one 64-bit mask could track. A cell stays null where row plus field
// is divisible by 3, so the nulls shift by one column from row to row.
TEST(RecordsetXml, WideTablesKeepTheirNulls)
{
    QList<FieldDef> fields;
    for (int f = 0; f < 70; ++f)
        fields << fieldOf(QStringLiteral("F%1").arg(f).toLatin1().constData(),
                          f % 2 ? DataType::Integer : DataType::VarWChar);
    Recordset rs(fields);
    for (int r = 0; r < 300; ++r) {
        int row = rs.appendRow();
        for (int f = 0; f < 70; ++f)
            if ((r + f) % 3) rs.setText(row, f, QString::number(r * f));
    }
    expectSameCells(rs, roundTrip(rs));
    QByteArray xml = writeRecordsetXml(rs);
    // Rows 0, 3, 6 and so on start with F1 because their F0 is null, and the replace changes all
    // of them. F68 is set in those rows, as 68 is not divisible by 3, so it now appears twice. The
    // error names row 1, so the reader counts rows from one.
    xml.replace("<ROW F1=", "<ROW F68=\"1\" F1="); // row 0 gives F68 twice (F68 comes later too)
    Recordset out;
    QString error;
    EXPECT_FALSE(readRecordsetXml(xml.constData(), xml.size(), out, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("第1行: 字段 F68 出现了两次"))) << error.toStdString();
}
