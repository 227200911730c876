// bench_kmsx: the account-attribute tool's two exports on the generated 100,000-row book.
//   BM_ScriptExport/N     recordset to SQL script file            | limit: BM_ScriptWriteLimit/N
//                         (writing the same final bytes, already built, to a file)
//   BM_ExcelExport/N      the Excel export action from a loaded grid | limit: BM_XlsxWriteLimit/N
//                         (libxlsxwriter writing the same cell texts directly, same workbook options)
#include "AccountTableGenerator.h"

#include "framework/Base_ListFrame.h"
#include "kmsx/Tool_KMSX.h"
#include "kmsx/Tool_KMSX_Script.h"
#include "widgets/DBGridEh.h"

#include "data/DataSet.h"
#include "data/DataSource.h"

#include <qnfa/Qnexportutils.h>
#include <qnlib/Application.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace {
// Created on first use and removed with its files when the program ends. The exports and their
// limits write here, so both sides of a comparison use the same file system.
QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Generates each size once and keeps it, so the benchmarks share one table. The returned reference
// stays good when other sizes are added, because a std::map does not move its elements.
const qnfa::Recordset &table(int rows)
{
    static std::map<int, qnfa::Recordset> tables;
    auto it = tables.find(rows);
    if (it == tables.end()) it = tables.emplace(rows, generateAccountTable(rows)).first;
    return it->second;
}

void BM_ScriptExport(benchmark::State &state)
{
    // Fetched before the loop, so generating the table is not measured.
    const qnfa::Recordset &rs = table(int(state.range(0)));
    const QString path = workDir().filePath(QStringLiteral("script.sql"));
    for (auto _ : state) {
        QString error;
        if (!kmsx::writeScriptFile(path, QStringLiteral("9999"), rs, &error))
            state.SkipWithError(qPrintable(error));
    }
    // The size is read once after the loop and counted for every run, which relies on each run
    // leaving a file of the same length.
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void BM_ScriptWriteLimit(benchmark::State &state)
{
    // Uses the same book argument and rows as BM_ScriptExport. Building the bytes here, outside
    // the loop, leaves only the file work to be timed.
    const QByteArray bytes = kmsx::buildScript(QStringLiteral("9999"), table(int(state.range(0))));
    const QString path = workDir().filePath(QStringLiteral("limit.sql"));
    constexpr qsizetype Chunk = 256 * 1024; // the export's write size
    for (auto _ : state) {
        QFile f(path);
        // Unbuffered hands each chunk straight to the system, so no copying through QFile's own
        // buffer is added to the limit.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            state.SkipWithError("cannot open");
            break;
        }
        // The last chunk is whatever remains: 600,000 bytes go out as 262,144, 262,144 and 75,712.
        for (qsizetype at = 0; at < bytes.size(); at += Chunk)
            f.write(bytes.constData() + at, std::min(Chunk, bytes.size() - at));
        f.close();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The window's grid: its 29 columns with their key and pick lists, bound to the book's rows.
struct GridRig
{
    explicit GridRig(int rows)
    {
        window = std::make_unique<QWidget>();
        frame = new TBaseListFrame(window.get());
        // Has to come first, because the columns looked up below are used without a null check.
        kmsx::setUpGridColumns(frame->DBGridEh1);
        DBGridEh *grid = frame->DBGridEh1;
        // Key list and pick list belong together by position and need the same length: key "3" is
        // the fourth entry and goes with 银行间市场, also the fourth.
        FindGridColumn(grid, QStringLiteral("L_SCLB"))
            ->setKeyList({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "9999"});
        FindGridColumn(grid, QStringLiteral("L_SCLB"))
            ->setPickList({"0", "上海证券交易所", "深圳证券交易所", "银行间市场", "场外市场",
                           "香港联合交易所", "中国金融期货交易所", "上海期货交易所", "大连商品交易所",
                           "郑州商品交易所", "9999"});
        FindGridColumn(grid, QStringLiteral("VC_JSBZ"))->setKeyList({"CNY", "USD", "HKD", "EUR"});
        FindGridColumn(grid, QStringLiteral("VC_JSBZ"))
            ->setPickList({"CNY_人民币", "USD_美元", "HKD_港币", "EUR_欧元"});
        FindGridColumn(grid, QStringLiteral("L_ZQLB"))->setKeyList({"1", "2", "3", "4", "5", "6", "7", "8"});
        FindGridColumn(grid, QStringLiteral("L_ZQLB"))
            ->setPickList({"股票", "债券", "基金", "回购", "权证", "期货", "资产支持证券", "存款"});
        // The handler captures this, so the rig must not be moved after construction. The dataset
        // is created on the first refresh and reused on later ones.
        frame->setOnRefresh([this, rows](qnfa::DataSet *&ds) {
            if (!ds) ds = new qnfa::DataSet(window.get());
            ds->setRecordset(table(rows));
        });
        frame->RefreshList();
        grid->setFrozenCols(2);
        window->resize(907, 480);
        window->show();
        QApplication::processEvents();
        // Set up after the refresh, so the action starts from a grid that already has its rows.
        action.setGrid(grid);
        action.setShowTitle(true);
        action.setFreezeTitles(true);
        action.setTitle(TKMSXForm::caption());
    }
    std::unique_ptr<QWidget> window;
    TBaseListFrame *frame = nullptr;
    // Declared after window and so destroyed before it: the action never outlives the grid it
    // points to.
    qnfa::TRepExportExcel action;
};

void BM_ExcelExport(benchmark::State &state)
{
    // Building the rig loads the rows and shows the window, all before timing starts; the loop
    // measures the export alone.
    GridRig rig(int(state.range(0)));
    const QString path = workDir().filePath(QStringLiteral("grid.xlsx"));
    for (auto _ : state) {
        QString error;
        if (!rig.action.exportTo(path, &error)) state.SkipWithError(qPrintable(error));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same workbook written straight from prepared UTF-8 texts.
void BM_XlsxWriteLimit(benchmark::State &state)
{
    GridRig rig(int(state.range(0)));
    DBGridEh *grid = rig.frame->DBGridEh1;
    const int rows = rig.frame->dataSet()->recordCount(), cols = grid->columnCount();
    std::vector<std::string> titles;
    std::string texts;            // every cell's UTF-8 text with its terminating zero, row by row
    // Offsets and not pointers, because texts may move in memory while it grows. The cells "AB",
    // "" and "C" give the offsets 0, UINT32_MAX and 3. 32 bits are enough while the texts together
    // stay below 4 GiB.
    std::vector<uint32_t> starts; // where each cell's text begins; a cell without text is skipped
    std::vector<double> widths;
    for (int c = 0; c < cols; ++c) {
        titles.push_back(grid->column(c)->title().toStdString());
        // Turns pixels into the character widths that worksheet_set_column takes: 80 pixels become
        // 75 / 7, about 10.7.
        widths.push_back((grid->columnWidth(c) - 5) / 7.0);
    }
    starts.reserve(size_t(rows) * cols);
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Records count from 1 in the grid, while columns count from 0.
            const std::string t = grid->column(c)->displayText(r).toStdString();
            starts.push_back(t.empty() ? UINT32_MAX : uint32_t(texts.size()));
            // The extra byte copies the terminating zero, so the writer can use a pointer into
            // texts as a C string.
            if (!t.empty()) texts.append(t.c_str(), t.size() + 1);
        }
    const std::string title = TKMSXForm::caption().toStdString();
    const QByteArray path = QFile::encodeName(workDir().filePath(QStringLiteral("limit.xlsx")));
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    for (auto _ : state) {
        lxw_workbook_options options = {};
        // In this mode libxlsxwriter keeps only the current row in memory and writes it out when
        // the next begins. Cells must therefore be written row by row from the top, as the loops
        // below do.
        options.constant_memory = LXW_TRUE;
        // The options hold only the pointer, so tmp has to live until the workbook is closed; it
        // is declared outside the loop.
        options.tmpdir = const_cast<char *>(tmp.constData());
        options.use_zip64 = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet *ws = workbook_add_worksheet(book, title.c_str());
        lxw_format *cell = workbook_add_format(book); // the export's cells carry an alignment too
        format_set_align(cell, LXW_ALIGN_LEFT);
        format_set_align(cell, LXW_ALIGN_VERTICAL_CENTER);
        lxw_format *head = workbook_add_format(book);
        format_set_bold(head);
        for (int c = 0; c < cols; ++c)
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[size_t(c)], cell);
        worksheet_write_string(ws, 0, 0, title.c_str(), head);
        for (int c = 0; c < cols; ++c)
            worksheet_write_string(ws, 1, lxw_col_t(c), titles[size_t(c)].c_str(), head);
        // Row 0 holds the title and row 1 the column heads, so two rows are frozen and the data
        // starts at r + 2.
        worksheet_freeze_panes(ws, 2, 0);
        // Runs along starts in the order it was filled. It advances for empty cells too, otherwise
        // later texts would land in the wrong cells.
        size_t i = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c, ++i)
                if (starts[i] != UINT32_MAX)
                    worksheet_write_string(ws, lxw_row_t(r + 2), lxw_col_t(c), texts.data() + starts[i],
                                           cell);
        // Closing puts the file together and frees the workbook with its sheet and formats, so it
        // belongs inside the timed loop and nothing else is released.
        if (workbook_close(book) != LXW_NO_ERROR) state.SkipWithError("workbook_close failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(BM_ScriptExport)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptWriteLimit)->Arg(100000)->Unit(benchmark::kMillisecond);
// A fixed count of three runs, the same for export and limit, replaces the library's own choice.
BENCHMARK(BM_ExcelExport)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XlsxWriteLimit)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
