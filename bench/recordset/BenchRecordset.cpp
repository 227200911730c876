// Reading recordset XML must stay close to what parsing the document costs at all: measured here
// beside a bare pugixml DOM parse of the same text, in the same run.

#include "AccountTableGenerator.h"
#include "data/DataSet.h"
#include "data/RecordsetXml.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A heap that keeps what it was given, as a host's does once it has loaded a few lists: both sides are
// then measured doing their own work rather than the kernel clearing fresh pages (which would hide
// most of the reader's cost behind pugixml's larger allocations). Without this the figures depend on
// what ran before: glibc adapts its thresholds to the frees it has seen.
const bool heapKept = [] {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    return true;
}();

const QByteArray &documentOf(int rows)
{
    static std::map<int, QByteArray> cache;
    auto it = cache.find(rows);
    if (it == cache.end()) it = cache.emplace(rows, generateAccountTableXml(rows)).first;
    return it->second;
}

// Seconds per bare parse of each document size, as BM_PugixmlParse measured it in this run (its best
// repetition). With --benchmark_repetitions, compare the "min" rows: other processes only ever add time.
std::map<int, double> bareSeconds;

void BM_PugixmlParse(benchmark::State &state)
{
    const QByteArray &xml = documentOf(int(state.range(0)));
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        pugi::xml_document doc;
        pugi::xml_parse_result r = doc.load_buffer(xml.constData(), size_t(xml.size()));
        benchmark::DoNotOptimize(r);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                           double(state.iterations());
    auto [it, added] = bareSeconds.emplace(int(state.range(0)), seconds);
    if (!added) it->second = std::min(it->second, seconds); // the best repetition: the least disturbed
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
    state.counters["xml_bytes"] = double(xml.size());
}

// For reference: the parse with the flags the reader uses (entity references and white space are
// decoded while cells are stored).
void BM_PugixmlParseMinimal(benchmark::State &state)
{
    const QByteArray &xml = documentOf(int(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document doc;
        pugi::xml_parse_result r = doc.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_minimal);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
}

void BM_XmlToRecordSet(benchmark::State &state)
{
    const QByteArray &xml = documentOf(int(state.range(0)));
    qsizetype memory = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        qnfa::Recordset rs;
        QString error;
        if (!qnfa::readRecordsetXml(xml.constData(), xml.size(), rs, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        memory = rs.memoryUsage();
        benchmark::DoNotOptimize(rs);
    }
    const double own = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                       double(state.iterations());
    const double perByte = double(memory) / double(xml.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
    state.counters["bytes_per_xml_byte"] = perByte; // goal: at most 2
    auto bare = bareSeconds.find(int(state.range(0)));
    if (bare != bareSeconds.end() && state.iterations() > 1) {
        state.counters["vs_pugixml_parse"] = own / bare->second; // goal: at most 1.5
        std::fprintf(stderr,
                     "XmlToRecordSet/%lld: %.2f x the bare pugixml parse (goal <= 1.5), %.2f bytes per XML "
                     "byte (goal <= 2)\n",
                     (long long)state.range(0), own / bare->second, perByte);
    }
}

void BM_WriteRecordsetXml(benchmark::State &state)
{
    const QByteArray &xml = documentOf(int(state.range(0)));
    qnfa::Recordset rs;
    qnfa::readRecordsetXml(xml.constData(), xml.size(), rs);
    for (auto _ : state)
        benchmark::DoNotOptimize(qnfa::writeRecordsetXml(rs));
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
}

// The title-click sort of a list: one text column over all rows.
void BM_DataSetSortByName(benchmark::State &state)
{
    const QByteArray &xml = documentOf(int(state.range(0)));
    qnfa::Recordset rs;
    qnfa::readRecordsetXml(xml.constData(), xml.size(), rs);
    qnfa::DataSet ds;
    ds.setRecordset(rs);
    bool desc = false;
    for (auto _ : state) {
        ds.setSort(desc ? QStringLiteral("VC_NAME_QN DESC") : QStringLiteral("VC_NAME_QN"));
        desc = !desc;
    }
}

// The find dialog's narrowing: walk from the last row to the first and delete what fails, one
// deleteRecord at a time, beside one deleteRecords call for the same rows. Each run starts from a
// freshly read dataset (untimed) and deletes the rows whose L_MXBZ is 0.
template <typename Narrow> void runDeleteBenchmark(benchmark::State &state, Narrow narrow)
{
    const QByteArray &xml = documentOf(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        qnfa::Recordset rs;
        qnfa::readRecordsetXml(xml.constData(), xml.size(), rs);
        qnfa::DataSet ds;
        ds.setRecordset(rs);
        const int mx = ds.fieldIndex(QStringLiteral("L_MXBZ"));
        state.ResumeTiming();
        narrow(ds, mx);
    }
}

void BM_DataSetDeleteWalk(benchmark::State &state)
{
    runDeleteBenchmark(state, [](qnfa::DataSet &ds, int mx) {
        ds.disableControls();
        for (ds.last(); !ds.bof(); ds.prior())
            if (ds.fieldValue(mx).toInt() == 0) ds.deleteRecord();
        ds.enableControls();
    });
}

void BM_DataSetDeleteRecords(benchmark::State &state)
{
    runDeleteBenchmark(state, [](qnfa::DataSet &ds, int mx) {
        QList<int> failing;
        for (int r = 1; r <= ds.recordCount(); ++r)
            if (ds.value(r, mx).toInt() == 0) failing << r;
        ds.deleteRecords(failing);
    });
}

} // namespace

BENCHMARK(BM_DataSetDeleteWalk)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetDeleteRecords)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParse)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min",
                        [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
BENCHMARK(BM_PugixmlParseMinimal)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlToRecordSet)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min",
                        [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
BENCHMARK(BM_WriteRecordsetXml)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetSortByName)->Arg(100000)->Unit(benchmark::kMillisecond);
