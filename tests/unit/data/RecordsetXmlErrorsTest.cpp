/*
 * Checks that the XML reader turns down damaged or unsuitable documents, says why, and leaves the
 * target recordset as it was. Fixed documents come first, matched against part of the expected
 * message or the line number in it. The last test damages a good document at random and asks only
 * for a clear answer: a valid recordset, or a refusal with a message.
 */
#include "DataTestUtil.h"

using namespace qnfa;

namespace {

const char *const Fields = R"(<FIELDS><FIELD Name="L_BH" DataType="3"/><FIELD Name="D_RQ" DataType="135"/>)"
                           R"(<FIELD Name="F" DataType="5"/><FIELD Name="VC_NAME" DataType="202"/></FIELDS>)";

// The rows go in unescaped, so a case can pass broken markup or stray bytes. Rows may name the
// fields L_BH, D_RQ, F and VC_NAME.
QByteArray doc(const char *rows)
{
    return QByteArray("<RECORDSET>") + Fields + "<ROWDATA>" + rows + "</ROWDATA></RECORDSET>";
}

struct BadCase
{
    const char *what;
    QByteArray xml;
    const char *reason; // part of the message
};

} // namespace

TEST(RecordsetXmlErrors, BadInputIsRefusedWithAReasonAndLeavesTheRecordsetAlone)
{
    // Also the base of the truncation cases: dropping 12 bytes removes exactly the closing
    // RECORDSET tag, and the cut 10 bytes from VC_NAME= falls after the first of the three UTF-8
    // bytes of 甲.
    const QByteArray good = doc(R"(<ROW L_BH="1" VC_NAME="甲"/><ROW L_BH="2"/>)");
    const BadCase cases[] = {
        {"empty", "", "为空"},
        {"not xml", "这不是 XML", "格式错误"},
        {"another root", "<Param FundID=\"1\"/>", "<Param>"},
        {"no field list", "<RECORDSET><ROWDATA/></RECORDSET>", "<FIELDS>"},
        {"unknown type", "<RECORDSET><FIELDS><FIELD Name=\"A\" DataType=\"999\"/></FIELDS></RECORDSET>",
         "999"},
        {"type not a number", "<RECORDSET><FIELDS><FIELD Name=\"A\" DataType=\"int\"/></FIELDS></RECORDSET>",
         "DataType"},
        {"field without name", "<RECORDSET><FIELDS><FIELD DataType=\"3\"/></FIELDS></RECORDSET>", "Name"},
        {"field without type", "<RECORDSET><FIELDS><FIELD Name=\"A\"/></FIELDS></RECORDSET>", "DataType"},
        {"duplicate field",
         "<RECORDSET><FIELDS><FIELD Name=\"A\" DataType=\"3\"/><FIELD Name=\"A\" "
         "DataType=\"3\"/></FIELDS></RECORDSET>",
         "重复"},
        {"row names no field", doc(R"(<ROW L_BH="1"/><ROW L_XX="2"/>)"), "第2行: 没有名为 L_XX 的字段"},
        {"word in integer", doc(R"(<ROW L_BH="1"/><ROW L_BH="2"/><ROW L_BH="abc"/>)"),
         "第3行: 字段 L_BH 的值 \"abc\" 不是整数"},
        {"fraction in integer", doc(R"(<ROW L_BH="1.5"/>)"), "不是整数"},
        {"integer too big", doc(R"(<ROW L_BH="99999999999999999999"/>)"), "超出范围"},
        {"bad date", doc(R"(<ROW D_RQ="2024-13-01"/>)"), "字段 D_RQ 的值 \"2024-13-01\" 不是有效的日期"},
        {"bad float", doc(R"(<ROW F="1,5"/>)"), "不是数字"},
        {"field twice in a row", doc(R"(<ROW L_BH="1" L_BH="2"/>)"), "出现了两次"},
        {"bad utf-8", doc("<ROW VC_NAME=\"\xC3\x28\"/>"), "UTF-8"},
        {"unknown entity", doc(R"(<ROW VC_NAME="a &nbsp; b"/>)"), "实体"},
        {"other element in rows", doc(R"(<ROW L_BH="1"/><ITEM/>)"), "<ITEM>"},
        {"attribute that is no name",
         R"(<RECORDSET><FIELDS><FIELD Name="a=b" DataType="3"/></FIELDS><ROWDATA><ROW a=b="1"/></ROWDATA></RECORDSET>)",
         "没有名为 a 的字段"},
        {"truncated", good.left(good.size() - 12), "格式错误"},
        {"truncated in a row", good.left(good.indexOf("VC_NAME=") + 10), "格式错误"},
        {"second recordset after the first", good + doc(R"(<ROW L_BH="3"/>)"), "之外还有内容"},
        {"element after the root", good + "<X/>", "之外还有内容"},
        {"text after the root", good + "junk", "之外还有内容"},
        {"text before the root", "junk" + good, "之外还有内容"},
        {"character data after the root", good + "<![CDATA[x]]>", "之外还有内容"},
        {"only white space", "  \r\n\t", "没有根元素"},
    };
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.what);
        Recordset out({datatest::fieldOf("KEEP", DataType::Integer)});
        // A second handle to the same rows, so sharesWith() below fails if the reader put new rows
        // in out, even equal ones.
        const Recordset before = out;
        QString error;
        EXPECT_FALSE(readRecordsetXml(c.xml.constData(), c.xml.size(), out, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_TRUE(out.sharesWith(before));
        EXPECT_EQ(out.fieldCount(), 1);
    }
    Recordset ok;
    // The undamaged document is accepted, so the refusals of the cases built from it come from the
    // damage.
    EXPECT_TRUE(readRecordsetXml(good.constData(), good.size(), ok));
}

TEST(RecordsetXmlErrors, OversizedDocumentIsRefusedUnread)
{
    Recordset out;
    QString error;
    const char tiny[] = "<RECORDSET/>";
    // The length alone decides: the text is never looked at.
    EXPECT_FALSE(readRecordsetXml(tiny, MaxRecordsetXmlBytes + 1, out, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("过大"))) << error.toStdString();
    EXPECT_FALSE(out.isValid());
    // A null pointer with a length other than zero is refused too.
    EXPECT_FALSE(readRecordsetXml(nullptr, 10, out, &error));
}

TEST(RecordsetXmlErrors, ErrorTellsWhereTheXmlBreaks)
{
    const QByteArray xml = "<RECORDSET>\n<FIELDS>\n<FIELD Name=\"A\" "
                           "DataType=\"3\"/>\n</FIELDS>\n<ROWDATA>\n<ROW A=1/>\n</ROWDATA></RECORDSET>";
    Recordset out;
    QString error;
    EXPECT_FALSE(readRecordsetXml(xml.constData(), xml.size(), out, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("第 6 行"))) << error.toStdString();
}

// Whatever the bytes, the reader answers yes or no and never misbehaves (run under the sanitizers).
TEST(RecordsetXmlErrors, DamagedDocumentsNeverCrash)
{
    Recordset rs({datatest::fieldOf("L_BH", DataType::Integer),
                  datatest::fieldOf("VC_NAME", DataType::VarWChar),
                  datatest::fieldOf("N_JE", DataType::Numeric), datatest::fieldOf("D_RQ", DataType::Date)});
    for (int i = 0; i < 4; ++i) {
        int r = rs.appendRow();
        rs.setValue(r, 0, i);
        // The markup characters and quotes have to be escaped by the writer, so the random edits
        // can hit entity references too.
        rs.setText(r, 1, QStringLiteral("名称 & <%1> \"引号\"\n").arg(i));
        rs.setText(r, 2, u"-123.4500");
        rs.setText(r, 3, u"2024-02-29T10:00:00");
    }
    const QByteArray good = writeRecordsetXml(rs);
    // A fixed seed gives the same 3000 documents on each run, so a failure can be repeated. The
    // unsigned arithmetic wraps at 32 bits by definition.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    const char junk[] = "<>&;\"'=/ \x80\xC3\xE4\xF0#x0ROWFIELD";
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray bad = good;
        const int edits = 1 + int(next() % 4);
        for (int e = 0; e < edits; ++e) {
            const int at = int(next() % uint32_t(bad.size()));
            switch (next() % 3) {
            case 0:
                // sizeof counts the terminating null, and the 1 taken off keeps it from being
                // picked.
                bad[at] = junk[next() % (sizeof junk - 1)];
                break;
            case 1:
                bad.remove(at, 1 + int(next() % 8));
                break;
            default:
                bad.truncate(at);
                break;
            }
            // Truncating at 0 leaves nothing, and the next edit would then take a remainder by
            // zero.
            if (bad.isEmpty()) bad = "<";
        }
        Recordset out;
        QString error;
        if (readRecordsetXml(bad.constData(), bad.size(), out, &error)) {
            ++accepted;
            EXPECT_TRUE(out.isValid());
        } else {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_FALSE(out.isValid());
        }
    }
    // Some edits do no harm, such as a changed letter inside a text value, so documents may be
    // accepted, but not all 3000.
    EXPECT_LT(accepted, 3000);
}
