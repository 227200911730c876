// The row-by-row writer gives the document writeRecordsetXml gives for the same fields and cells.
#include "DataTestUtil.h"

#include "data/RecordsetXmlStream.h"

#include <QDateTime>

using namespace qnfa;
using datatest::fieldOf;

// The same cells go into a recordset and, through typed calls, into the stream, and the two
// documents must be equal byte for byte. The stream gets only the names before the rows; the full
// field definitions come with finish().
TEST(RecordsetXmlStream, WritesWhatTheRecordsetWriterWrites)
{
    // Names that need an Attr (no XML name, a name twice), every kind of cell, nulls, a row of nulls.
    QList<FieldDef> fields{fieldOf("L_BH", DataType::Integer),     fieldOf("sum(x)", DataType::Double),
                           fieldOf("n", DataType::Numeric),        fieldOf("d", DataType::DBDate),
                           fieldOf("t", DataType::DBTimeStamp),    fieldOf("VC_NAME", DataType::VarWChar),
                           fieldOf("vc_name", DataType::VarWChar), fieldOf("代码 名称", DataType::VarWChar)};
    fields[5].size = 40;
    Recordset rs(fields);
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 10, 123));
    const QString text = QStringLiteral("结转 \"<&>\"\t\n\r 𠮷");
    int r = rs.appendRow();
    rs.setValue(r, 0, qlonglong(-42));
    rs.setValue(r, 1, 0.1);
    rs.setText(r, 2, QStringLiteral("+0012.50"));
    rs.setValue(r, 3, QDate(2024, 2, 29));
    rs.setValue(r, 4, when);
    rs.setValue(r, 5, text);
    rs.setValue(r, 6, QString());
    rs.setValue(r, 7, QStringLiteral("x"));
    rs.appendRow();

    QStringList names;
    for (const FieldDef &f : fields)
        names << f.name;
    RecordsetXmlStream out(names);
    out.beginRow();
    out.integer(0, -42);
    out.real(1, 0.1);
    EXPECT_TRUE(out.decimal(2, std::string_view("+0012.50")));
    // Dates are passed as milliseconds counted from Julian day 0: 29 February 2024 is day 2460370,
    // and the time 13:45:10.123 below adds 49,510,123.
    out.date(3, QDate(2024, 2, 29).toJulianDay() * 86400000, DataType::DBDate);
    out.date(4, when.date().toJulianDay() * 86400000 + when.time().msecsSinceStartOfDay(),
             DataType::DBTimeStamp);
    const QByteArray utf8 = text.toUtf8();
    out.text(5, std::string_view(utf8.constData(), size_t(utf8.size())));
    // The null view has to give the same cell as setValue() with QString() gives above.
    out.text(6, QStringView());
    out.text(7, QStringView(u"x"));
    out.endRow();
    out.beginRow();
    // A refused decimal must leave no half-written attribute behind, because this row has to equal
    // the row of nulls appended above.
    EXPECT_FALSE(out.decimal(2, std::string_view("abc"))) << "no number: nothing written";
    EXPECT_FALSE(out.decimal(2, std::numeric_limits<double>::infinity()));
    out.endRow();
    EXPECT_EQ(out.finish(fields).toStdString(), writeRecordsetXml(rs).toStdString());
}

TEST(RecordsetXmlStream, RowsWrittenAgainReplaceTheFirstOnesAndNoRowsIsAnEmptyList)
{
    const QList<FieldDef> fields{fieldOf("a", DataType::Integer)};
    RecordsetXmlStream out({QStringLiteral("a")});
    out.beginRow();
    out.text(0, QStringView(u"first pass"));
    out.endRow();
    // Drops the first pass but keeps the stream usable with the same names, so finish() writes
    // just the row with 7.
    out.clearRows();
    out.beginRow();
    out.integer(0, 7);
    out.endRow();
    Recordset one(fields);
    one.setValue(one.appendRow(), 0, 7);
    EXPECT_EQ(out.finish(fields).toStdString(), writeRecordsetXml(one).toStdString());

    // Without a single beginRow() the result is still a whole document, the one written for a
    // recordset with fields and no rows.
    RecordsetXmlStream none({QStringLiteral("a")});
    EXPECT_EQ(none.finish(fields).toStdString(), writeRecordsetXml(Recordset(fields)).toStdString());
}
