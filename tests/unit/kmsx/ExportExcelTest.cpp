/*
 * Exports table views to xlsx files and reads those files back through readXlsx, so the
 * expectations apply to what a spreadsheet library finds in the workbook. The fixture fills a
 * model of three rows and four columns, one of them hidden, and attaches its view to the export
 * action. A test adjusts the view or the action first and then calls exported(), which writes and
 * reads in one go. The remaining tests call exportTo or trigger the action directly, to follow the
 * save prompt, the message boxes and what happens to a file already in place.
 */
#include "XlsxReader.h"

#include "support/MsgBoxRecorder.h"

#include "data/DataSet.h"
#include "data/DataSource.h"
#include "widgets/DBGridEh.h"

#include <qnfa/Qnexportutils.h>
#include <qnlib/HostHooks.h>

#include <QFile>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kmsxtest::XlsxSheet;

namespace {
// Members are destroyed in reverse order, so the action goes before the view it was given, the
// view before its model, and the temporary folder last.
class ExportExcel : public testing::Test
{
protected:
    void SetUp() override
    {
        KMSX_REQUIRE_XLSX_READER();
        model.setHorizontalHeaderLabels({QStringLiteral("科目代码"), QStringLiteral("名称"),
                                         QStringLiteral("隐藏"), QStringLiteral("投资类型")});
        // 0101 would lose its zero if it were stored as a number, and the second name holds quotes
        // and markup characters that must survive the XML inside the workbook.
        const QList<QStringList> rows = {{"1102", "交易性金融资产", "x", "可供交易"},
                                         {"0101", "O'Neil \"基金\" <&>", "y", ""},
                                         {"1002", "银行存款", "z", "持有到期"}};
        for (const QStringList &r : rows) {
            QList<QStandardItem *> items;
            for (const QString &t : r)
                items << new QStandardItem(t);
            model.appendRow(items);
        }
        model.item(0, 3)->setTextAlignment(Qt::AlignCenter);
        view.setModel(&model);
        // The values x, y and z of this column must not turn up in any exported row.
        view.setColumnHidden(2, true);
        view.setColumnWidth(0, 80);
        view.setColumnWidth(1, 200);
        action.setGrid(&view);
    }

    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failed read the sheet is still empty, so callers assert the row count before they
    // index into the rows.
    XlsxSheet exported(QString *error = nullptr)
    {
        const QString path = dir.filePath(QStringLiteral("out.xlsx"));
        QString why;
        EXPECT_TRUE(action.exportTo(path, &why)) << why.toStdString();
        XlsxSheet sheet;
        EXPECT_TRUE(kmsxtest::readXlsx(path, sheet, &why)) << why.toStdString();
        if (error) *error = why;
        return sheet;
    }

    QTemporaryDir dir;
    QStandardItemModel model;
    QTableView view;
    qnfa::TRepExportExcel action;
};
} // namespace

TEST_F(ExportExcel, WritesWhatTheGridShowsUnderATitleRow)
{
    action.setShowTitle(true);
    action.setFreezeTitles(true);
    action.setTitle(QStringLiteral("会计科目属性设置"));
    const XlsxSheet s = exported();
    // One title row, one header row and three data rows.
    ASSERT_EQ(s.rows.size(), 5);
    EXPECT_EQ(s.rows.at(0).value(0), QStringLiteral("会计科目属性设置"));
    EXPECT_EQ(s.rows.at(1), (QStringList{"科目代码", "名称", "投资类型"}));
    EXPECT_EQ(s.rows.at(2), (QStringList{"1102", "交易性金融资产", "可供交易"}));
    EXPECT_EQ(s.rows.at(3), (QStringList{"0101", "O'Neil \"基金\" <&>", ""}));
    // A3 is the first cell that scrolls: rows 1 and 2, the title and the headers, stay in view.
    EXPECT_EQ(s.freezePanes, QStringLiteral("A3"));
    EXPECT_EQ(s.title, QStringLiteral("会计科目属性设置"));
    EXPECT_EQ(s.docTitle, QStringLiteral("会计科目属性设置"));
    // Widths follow the grid: 200 pixels are wider than 80.
    EXPECT_GT(s.widths.value(QStringLiteral("B")), 2 * s.widths.value(QStringLiteral("A")));
}

// A data grid exports what it shows: a tick for a ticked check box (not the stored 1 or 0), the
// numbers of a column that shows no field.
TEST_F(ExportExcel, AGridExportsItsTicksAndSerialNumbers)
{
    qnfa::FieldDef code, flag;
    code.name = QStringLiteral("vc_code");
    code.dataType = qnfa::DataType::VarWChar;
    flag.name = QStringLiteral("l_flag");
    flag.dataType = qnfa::DataType::Integer;
    qnfa::Recordset rs({code, flag});
    for (const auto &[c, f] : {std::pair{"1102", 1}, std::pair{"1103", 0}}) {
        const int r = rs.appendRow();
        rs.setValue(r, 0, QString::fromLatin1(c));
        // The stored 1 must come out as √ and the stored 0 as an empty cell.
        rs.setValue(r, 1, f);
    }
    qnfa::DataSet data;
    data.setRecordset(rs);
    qnfa::DataSource source;
    source.setDataSet(&data);
    DBGridEh grid;
    grid.setDataSource(&source);
    // This column has no field behind it: its text comes from the record number, which counts from
    // 1, as the expected rows show.
    grid.addColumn(QStringLiteral("_n"), QStringLiteral("序号"), 30)->setTextProvider([](int recNo) {
        return QString::number(recNo);
    });
    grid.addColumn(code.name, QStringLiteral("科目代码"), 80);
    grid.addColumn(flag.name, QStringLiteral("标志"), 40)->setCheckBox(true);
    action.setGrid(&grid);
    const XlsxSheet s = exported();
    ASSERT_EQ(s.rows.size(), 3);
    EXPECT_EQ(s.rows.at(1), (QStringList{"1", "1102", "√"}));
    EXPECT_EQ(s.rows.at(2), (QStringList{"2", "1103", ""}));
}

TEST_F(ExportExcel, FollowsSortOrderColumnMovesAndHiddenRows)
{
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    view.setModel(&proxy);
    view.setColumnHidden(2, true);
    // The codes are sorted as text into 0101, 1002, 1102, so view row 1 is 1002, and hiding it
    // leaves 0101 and 1102 for the export.
    proxy.sort(0, Qt::AscendingOrder);
    // Only the visual order changes: logical column 3 is now shown first, followed by 0 and 1,
    // with column 2 hidden.
    view.horizontalHeader()->moveSection(3, 0);
    view.setRowHidden(1, true); // "1102" after sorting
    const XlsxSheet s = exported();
    // No title is set here, so the header is row 0 and two data rows follow it.
    ASSERT_EQ(s.rows.size(), 3);
    EXPECT_EQ(s.rows.at(0), (QStringList{"投资类型", "科目代码", "名称"}));
    // The code is now the second exported column, hence value(1).
    EXPECT_EQ(s.rows.at(1).value(1), QStringLiteral("0101"));
    EXPECT_EQ(s.rows.at(2).value(1), QStringLiteral("1102"));
    EXPECT_TRUE(s.freezePanes.isEmpty());
}

TEST_F(ExportExcel, ActionAsksForTheFileAndReportsFailures)
{
    testsupport::MsgBoxRecorder boxes;
    QString proposed;
    QString answer = dir.filePath(QStringLiteral("chosen.xlsx"));
    // The handler captures by reference, so each later assignment to answer decides what the next
    // trigger() receives, and proposed shows which name was offered.
    qnlib::setSaveFileHandler([&](QWidget *, const QString &name, const QString &, const QString &suffix) {
        proposed = name;
        EXPECT_EQ(suffix, QStringLiteral("xlsx"));
        return answer;
    });
    action.setTitle(QStringLiteral("标题"));
    action.setFileTitle(QStringLiteral("会计科目属性设置"));
    action.trigger();
    // The proposed name is built from the file title, not from the title set just before it.
    EXPECT_EQ(proposed, QStringLiteral("会计科目属性设置.xlsx"));
    EXPECT_TRUE(QFile::exists(answer));
    EXPECT_EQ(boxes.count(), 0);

    // The parent folders do not exist, so the file cannot be created, and the box must show a text
    // that contains the path.
    answer = dir.filePath(QStringLiteral("missing/dir/x.xlsx"));
    action.trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, QStringLiteral("导出Excel"));
    EXPECT_EQ(boxes.last().flags, 16);
    EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("missing")));

    // An empty file name means the user cancelled: the count stays at 1, so no further box
    // appears.
    answer.clear(); // cancelled
    action.trigger();
    EXPECT_EQ(boxes.count(), 1);
    // The handler refers to locals of this test and is installed globally, so it is removed before
    // they go out of scope.
    qnlib::setSaveFileHandler({});
}

TEST_F(ExportExcel, ReplacesAnExistingFileOnlyWithACompleteWorkbook)
{
    const QString path = dir.filePath(QStringLiteral("old.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    QTableView empty; // no model: nothing to export, the old file stays
    qnfa::TRepExportExcel none;
    none.setGrid(&empty);
    QString error;
    EXPECT_FALSE(none.exportTo(path, &error));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old contents"));
    // Closed before the next export, since an open handle can keep the file from being replaced on
    // Windows.
    f.close();
    EXPECT_TRUE(action.exportTo(path, &error)) << error.toStdString();
    XlsxSheet s;
    ASSERT_TRUE(kmsxtest::readXlsx(path, s, &error)) << error.toStdString();
    // Without a title, row 0 holds the headers and row 1 the first record.
    EXPECT_EQ(s.rows.value(1).value(0), QStringLiteral("1102"));
    // Hidden files are listed too, so a temporary file with a leading dot would be counted beside
    // old.xlsx.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
}

TEST_F(ExportExcel, AReplacementThatFailsLeavesWhatWasThere)
{
    // A folder in the workbook's place cannot be replaced: the export fails and the folder with its
    // contents is as it was, with no temporary file left beside it.
    const QString path = dir.filePath(QStringLiteral("taken.xlsx"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.xlsx")));
    {
        // The file inside the folder shows whether the failed export removed or emptied it.
        QFile f(QDir(path).filePath(QStringLiteral("keep.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    QString error;
    EXPECT_FALSE(action.exportTo(path, &error));
    EXPECT_FALSE(error.isEmpty());
    QFile kept(QDir(path).filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    // Only plain files directly in the folder are counted. The folder taken.xlsx is not a file and
    // keep.txt lies one level down, so any count above 0 is a leftover.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}
