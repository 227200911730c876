// bench_grid: the list frame's grid over the 30-column account-attribute list.
//   BM_GridPaint/N          one 40-row viewport rendered offscreen into an image (1,000 vs 100,000 rows)
//   BM_GridPaintSelected/N  the same with multi-selection on and every other row selected
//                                                                       | limit: BM_GridPaint
//   BM_SortByColumn         the title-click sort on a text column, Chinese collation
//                                                                       | limit: BM_StdStableSortText
//   BM_RefreshRelocate      reload through OnRefresh + relocation by a three-field key near the end
//                                                                       | limit: BM_LocateScan
#include "AccountTableGenerator.h"

#include "framework/Base_ListFrame.h"

#include "data/DataSet.h"
#include "data/Recordset.h"

#include <qnlib/Qnobjutils.h>

#include <qnlib/Application.h>

#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <numeric>

namespace {
const QString kKeyFields = QStringLiteral("L_ZTBH;VC_CODE;VC_NAME_QN");
const QString kSortField = QStringLiteral("VC_NAME_QN");

// A list frame like the account-attribute window's, holding n rows; with selected, multi-selection
// is on and every other row is selected.
struct FrameRig
{
    explicit FrameRig(int rows, bool selected = false) : rs(generateAccountTable(rows))
    {
        window = std::make_unique<QWidget>();
        frame = new TBaseListFrame(window.get());
        DBGridEh *grid = frame->DBGridEh1;
        for (const qnfa::FieldDef &f : accountTableFields())
            grid->addColumn(f.name, f.name, 80);
        frame->setOnRefresh([this](qnfa::DataSet *&ds) {
            if (!ds) ds = new qnfa::DataSet(window.get());
            ds->setRecordset(rs); // the owner hands back the same data
        });
        frame->SetLookField(kKeyFields);
        frame->SetbShowSerialNO(true); // before sorting, so that title sorting stays on
        frame->SetSortEnabled(true);
        frame->RefreshList();
        if (selected) {
            frame->SetMultiSelect(true);
            frame->Selection()->Clear();
            for (int recNo = 1; recNo <= rows; recNo += 2)
                frame->Selection()->Add(frame->ReadNodeID(recNo));
        }
        const int height = grid->horizontalHeader()->sizeHint().height() + 40 * grid->rowHeight() +
                           2 * grid->frameWidth() + grid->horizontalScrollBar()->sizeHint().height();
        window->resize(1280, height);
        frame->setGeometry(0, 0, 1280, height);
        window->show();
        QApplication::processEvents();
        frame->dataSet()->setRecNo(rows / 2);
        QApplication::processEvents();
    }
    qnfa::Recordset rs;
    std::unique_ptr<QWidget> window;
    TBaseListFrame *frame = nullptr;
};

// Built once per size; released before the application object goes.
std::map<int, std::unique_ptr<FrameRig>> rigs;

FrameRig &rig(int rows, bool selected = false)
{
    auto &r = rigs[selected ? -rows : rows];
    if (!r) r = std::make_unique<FrameRig>(rows, selected);
    return *r;
}

void paintViewport(benchmark::State &state, FrameRig &r)
{
    DBGridEh *grid = r.frame->DBGridEh1;
    QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["visible_rows"] =
        double(grid->verticalHeader()->visualIndexAt(grid->viewport()->height() - 1) -
               grid->verticalHeader()->visualIndexAt(0) + 1);
}

void BM_GridPaint(benchmark::State &state)
{
    paintViewport(state, rig(int(state.range(0))));
}
BENCHMARK(BM_GridPaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_GridPaintSelected(benchmark::State &state)
{
    FrameRig &r = rig(int(state.range(0)), true);
    paintViewport(state, r);
    state.counters["selected"] = r.frame->Selection()->Count();
}
BENCHMARK(BM_GridPaintSelected)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_SortByColumn(benchmark::State &state)
{
    FrameRig &r = rig(int(state.range(0)));
    DBGridColumnEh *column = r.frame->DBGridEh1->findColumn(kSortField);
    for (auto _ : state) {
        emit r.frame->DBGridEh1->titleBtnClick(column); // ascending, descending, ascending, ...
        benchmark::DoNotOptimize(r.frame->dataSet()->recNo());
    }
    if (r.frame->dataSet()->sort().isEmpty()) state.SkipWithError("the title click did not sort");
}
BENCHMARK(BM_SortByColumn)->Arg(100000)->Unit(benchmark::kMillisecond);

// The limit: the same strings sorted by the same collation keys (made on every sort, as the list
// makes them) with std::stable_sort.
void BM_StdStableSortText(benchmark::State &state)
{
    const qnfa::Recordset rs = generateAccountTable(int(state.range(0)));
    const int field = rs.fieldIndex(kSortField);
    std::vector<QString> texts;
    for (int row = 0; row < rs.rowCount(); ++row)
        texts.push_back(rs.text(row, field));
    const QCollator collator{QLocale()};
    std::vector<int> order(texts.size());
    bool descending = false;
    for (auto _ : state) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(texts.size());
        for (const QString &t : texts)
            keys.push_back(collator.sortKey(t));
        std::iota(order.begin(), order.end(), 0);
        if (descending)
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return keys[b].compare(keys[a]) < 0; });
        else
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
        descending = !descending;
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_StdStableSortText)->Arg(100000)->Unit(benchmark::kMillisecond);

QVariant keyNearTheEnd(const qnfa::Recordset &rs)
{
    const int row = rs.rowCount() - 10;
    return QVariantList{rs.value(row, rs.fieldIndex("l_ztbh")), rs.value(row, rs.fieldIndex("vc_code")),
                        rs.value(row, rs.fieldIndex("VC_NAME_QN"))};
}

void BM_RefreshRelocate(benchmark::State &state)
{
    FrameRig &r = rig(int(state.range(0)));
    r.frame->dataSet()->setSort(QString());
    const QVariant key = keyNearTheEnd(r.rs);
    for (auto _ : state) {
        r.frame->dataSet()->setRecNo(1);
        r.frame->RefreshData(key);
        benchmark::DoNotOptimize(r.frame->dataSet()->recNo());
    }
    if (r.frame->dataSet()->recNo() != r.rs.rowCount() - 9)
        state.SkipWithError(QStringLiteral("relocation missed the row: at %1, sort '%2'")
                                .arg(r.frame->dataSet()->recNo())
                                .arg(r.frame->dataSet()->sort())
                                .toStdString()
                                .c_str());
}
BENCHMARK(BM_RefreshRelocate)->Arg(100000)->Unit(benchmark::kMillisecond);

// The limit: one pass over the rows comparing the three key columns with the target row's cells
// (the recordset's own allocation-free comparison; the first differing column stops a row).
void BM_LocateScan(benchmark::State &state)
{
    const qnfa::Recordset rs = generateAccountTable(int(state.range(0)));
    const int target = rs.rowCount() - 10;
    const int fields[] = {rs.fieldIndex("L_ZTBH"), rs.fieldIndex("VC_CODE"), rs.fieldIndex("VC_NAME_QN")};
    for (auto _ : state) {
        int found = -1;
        for (int row = 0; row < rs.rowCount() && found < 0; ++row) {
            bool same = true;
            for (int f : fields)
                if (rs.compare(row, target, f, Qt::CaseInsensitive) != 0) {
                    same = false;
                    break;
                }
            if (same) found = row;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LocateScan)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qnlib::Application::create();
    // The lists' users read Chinese: title sorts collate by pinyin.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rigs.clear();
    delete qnlib::Application::instance();
    return 0;
}
