// bench_grid: the list frame's grid over the 30-column account-attribute list.
//   BM_GridPaint/N          one 40-row viewport rendered offscreen into an image (1,000 vs 100,000 rows)
//   BM_SortByColumn         the title-click sort on a text column      | limit: BM_StdStableSortText
//   BM_RefreshRelocate      reload through OnRefresh + relocation by a three-field key near the end
//                                                                       | limit: BM_LocateScan
#include "AccountTableGenerator.h"

#include "framework/Base_ListFrame.h"

#include "data/DataSet.h"
#include "data/Recordset.h"

#include <qnlib/Application.h>

#include <QApplication>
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

// A list frame like the account-attribute window's, holding n rows.
struct FrameRig
{
    explicit FrameRig(int rows) : rs(generateAccountTable(rows))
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

FrameRig &rig(int rows)
{
    auto &r = rigs[rows];
    if (!r) r = std::make_unique<FrameRig>(rows);
    return *r;
}

void BM_GridPaint(benchmark::State &state)
{
    FrameRig &r = rig(int(state.range(0)));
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
BENCHMARK(BM_GridPaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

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

void BM_StdStableSortText(benchmark::State &state)
{
    const qnfa::Recordset rs = generateAccountTable(int(state.range(0)));
    const int field = rs.fieldIndex(kSortField);
    std::vector<QString> texts;
    for (int row = 0; row < rs.rowCount(); ++row)
        texts.push_back(rs.text(row, field));
    std::vector<int> order(texts.size());
    bool descending = false;
    for (auto _ : state) {
        std::iota(order.begin(), order.end(), 0);
        if (descending)
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return texts[b] < texts[a]; });
        else
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return texts[a] < texts[b]; });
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rigs.clear();
    delete qnlib::Application::instance();
    return 0;
}
