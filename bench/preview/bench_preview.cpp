// bench_preview: the formula editor's data browsing over a main SQL that returns 100,000 rows.
//   BM_XmlToRecordSet/N   reading the host's answer, the recordset XML of N rows and 20 columns (the limit)
//   BM_PreviewOpen/N      from OK in the query dialog to lst_sqldata bound and fitted: the envelope,
//                         the host's answer (prepared, handed over at once), the wait window, reading,
//                         binding, the flow-to-voucher query of the first row and the group switch
// Goal: BM_PreviewOpen at most 1.3 times BM_XmlToRecordSet of the same text.
#include "AccountTableGenerator.h"

#include "framework/Base_ListFrame.h"
#include "widgets/ActionList.h"
#include "zzgs/Tool_ZZGS_Items.h"
#include "zzgs/Tool_ZZGS_Param.h"

#include "data/DataSet.h"
#include "data/RecordsetXml.h"

#include <qnfa/Dllinterface.h>
#include <qnfa/ServiceProvider.h>
#include <qnlib/Application.h>
#include <qnlib/HostHooks.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// As bench_recordset: a heap that keeps what it was given, so both sides do their own work rather
// than the kernel clearing fresh pages.
const bool heapKept = [] {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    return true;
}();

constexpr int kColumns = 20;

// The first 20 columns of the account-attribute table: codes, Chinese names, numbers and flags.
const QByteArray &resultXml(int rows)
{
    static std::map<int, QByteArray> cache;
    auto it = cache.find(rows);
    if (it != cache.end()) return it->second;
    const qnfa::Recordset all = generateAccountTable(rows);
    const QList<qnfa::FieldDef> fields = all.fields().mid(0, kColumns);
    qnfa::Recordset rs(fields);
    rs.reserve(rows);
    for (int r = 0; r < all.rowCount(); ++r) {
        const int row = rs.appendRow();
        for (int f = 0; f < kColumns; ++f)
            if (!all.isNull(r, f)) rs.setValue(row, f, all.value(r, f));
    }
    return cache.emplace(rows, qnfa::writeRecordsetXml(rs)).first->second;
}

QByteArray smallXml()
{
    qnfa::Recordset rs({qnfa::FieldDef{QStringLiteral("L_LSH"), qnfa::DataType::Integer},
                        qnfa::FieldDef{QStringLiteral("VC_ZY"), qnfa::DataType::VarWChar}});
    for (int i = 1; i <= 2; ++i) {
        const int row = rs.appendRow();
        rs.setValue(row, 0, i);
        rs.setValue(row, 1, QStringLiteral("流水%1").arg(i));
    }
    return qnfa::writeRecordsetXml(rs);
}

// A host that answers at once: the book list, the prepared main result and a small flow result.
class PreparedHost : public qnfa::ServiceProvider
{
public:
    explicit PreparedHost(QByteArray main) : m_main(std::move(main)), m_flow(smallXml())
    {
        qnfa::Recordset books({qnfa::FieldDef{QStringLiteral("L_ID"), qnfa::DataType::Integer},
                               qnfa::FieldDef{QStringLiteral("VC_NAME"), qnfa::DataType::VarWChar}});
        books.setValue(books.appendRow(), 0, 1);
        books.setValue(0, 1, QStringLiteral("华夏成长证券投资基金"));
        m_books = qnfa::writeRecordsetXml(books);
    }
    int call(const QString &service, const QString &, bool, QVariant &result, QString &error) override
    {
        if (service == QLatin1String("Account_List")) {
            result = m_books;
            return 0;
        }
        error = QStringLiteral("not prepared: ") + service;
        return -1;
    }
    int callEx(const QString &envelope, const QString &, QVariant &result, QString &) override
    {
        result = envelope.contains(QLatin1String("from ls")) ? m_flow : m_main;
        return 0;
    }

private:
    QByteArray m_main, m_flow, m_books;
};

std::map<int, double> limitSeconds; // best run of BM_XmlToRecordSet per size, in this process

void BM_XmlToRecordSet(benchmark::State &state)
{
    const QVariant answer(resultXml(int(state.range(0))));
    double best = 1e9;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        qnfa::Recordset rs;
        if (!qnfa::XmlToRecordSet(answer, rs)) {
            state.SkipWithError("the prepared answer is no recordset");
            break;
        }
        benchmark::DoNotOptimize(rs);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    auto [it, added] = limitSeconds.emplace(int(state.range(0)), best);
    if (!added) it->second = std::min(it->second, best);
    state.counters["xml_bytes"] = double(resultXml(int(state.range(0))).size());
}

void BM_PreviewOpen(benchmark::State &state)
{
    const int rows = int(state.range(0));
    PreparedHost host(resultXml(rows));
    qnfa::ServiceProvider *previous = qnfa::serviceProvider();
    qnfa::setServiceProvider(&host);
    FreeZZGSQueryForm();

    auto form = std::make_unique<TZZGSItemsForm>();
    form->Edt_SQL->setPlainText(QStringLiteral("select * from taccount_qn where l_ztbh = vvztbh"));
    form->Edt_FCSQL->setPlainText(QStringLiteral("select * from ls where vc_code = :VC_CODE and d = vvmake"));
    form->resize(1000, 725);
    form->show();
    QApplication::processEvents();

    Clock::time_point okAt;
    qnlib::setModalHandler([&](QDialog &dialog) {
        QApplication::processEvents(); // what earlier iterations left to paint is not this one's work
        okAt = Clock::now();
        // OK with the offered book and date.
        if (auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("RzDialogButtons1")))
            buttons->button(QDialogButtonBox::Ok)->click();
        return dialog.result();
    });
    double best = 1e9;
    for (auto _ : state) {
        form->ActionList1->execute(form->Act_Query);
        const double seconds = std::chrono::duration<double>(Clock::now() - okAt).count();
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
    }
    qnlib::setModalHandler({});
    if (!form->sqlDataSet() || form->sqlDataSet()->recordCount() != rows)
        state.SkipWithError("the main grid does not hold the rows");
    else if (!form->lsDataSet() || form->lsDataSet()->recordCount() != 2)
        state.SkipWithError("the flow-to-voucher query did not run");
    const auto limit = limitSeconds.find(rows);
    if (limit != limitSeconds.end()) {
        state.counters["vs_XmlToRecordSet"] = best / limit->second; // goal: at most 1.3
        std::fprintf(
            stderr,
            "PreviewOpen/%d: %.1f ms, %.2f x XmlToRecordSet of the same text (%.1f ms; goal <= 1.3)\n", rows,
            best * 1e3, best / limit->second, limit->second * 1e3);
    }
    form.reset();
    FreeZZGSQueryForm();
    qnfa::setServiceProvider(previous);
}

} // namespace

BENCHMARK(BM_XmlToRecordSet)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewOpen)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
