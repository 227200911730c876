// bench_zzgs: the account-attribute picker on a book of N attributes (generated chart of accounts).
//   BM_AccPropOpen/N    EditZZGSAccProp from the first request to the dialog shown and painted
//                       (markets, attributes, the entry's links; cancelled)
//                       | limit: BM_AttributesReadLimit/N (reading the same attribute result into a
//                       recordset, which any window showing the rows has to do)
#include "AccountTableGenerator.h"

#include "widgets/ReportListView.h"
#include "zzgs/Tool_ZZGS_AccProp.h"

#include "data/RecordsetXml.h"

#include <qnfa/Dllinterface.h>
#include <qnfa/ServiceProvider.h>
#include <qnlib/Application.h>
#include <qnlib/HostHooks.h>

#include <QApplication>
#include <QDialog>

#include <benchmark/benchmark.h>
#include <map>

namespace {

// The attribute result as Account_QN_Propertys sends it: code, name, market and classification.
const QByteArray &attributesXml(int rows)
{
    static std::map<int, QByteArray> cache;
    auto it = cache.find(rows);
    if (it != cache.end()) return it->second;
    const qnfa::Recordset table = generateAccountTable(rows);
    const char *from[] = {"VC_CODE", "VC_NAME_QN", "L_SCLB", "L_ZQLB", "L_ZQLBMX1", "L_ZQLBMX2"};
    const char *to[] = {"vc_sxdm", "vc_name_qn", "l_sclb", "l_zqlb", "L_ZQLBMX1", "L_ZQLBMX2"};
    QList<qnfa::FieldDef> fields;
    int source[6];
    for (int i = 0; i < 6; ++i) {
        source[i] = table.fieldIndex(QString::fromLatin1(from[i]));
        qnfa::FieldDef f = table.field(source[i]);
        f.name = QString::fromLatin1(to[i]);
        fields << f;
    }
    qnfa::Recordset rs(fields);
    rs.reserve(table.rowCount());
    for (int r = 0; r < table.rowCount(); ++r) {
        const int row = rs.appendRow();
        for (int i = 0; i < 6; ++i)
            rs.setValue(row, i, table.value(r, source[i]));
    }
    return cache.emplace(rows, qnfa::writeRecordsetXml(rs)).first->second;
}

class BenchHost : public qnfa::ServiceProvider
{
public:
    int rows = 0;
    int call(const QString &service, const QString &, bool, QVariant &result, QString &) override
    {
        if (service == QLatin1String("Market_List_Enum2"))
            result = QByteArray(
                "<RECORDSET><FIELDS><FIELD Name=\"L_SCLB\" DataType=\"202\"/><FIELD Name=\"VC_NAME\" "
                "DataType=\"202\"/></FIELDS><ROWDATA><ROW L_SCLB=\"1\" VC_NAME=\"上海证券交易所\"/>"
                "<ROW L_SCLB=\"2\" VC_NAME=\"深圳证券交易所\"/></ROWDATA></RECORDSET>");
        else if (service == QLatin1String("Account_QN_Propertys"))
            result = attributesXml(rows);
        else
            result =
                QByteArray("<RECORDSET><FIELDS><FIELD Name=\"vc_sxdm\" DataType=\"202\"/></FIELDS><ROWDATA>"
                           "<ROW vc_sxdm=\"1002\"/><ROW vc_sxdm=\"1021\"/></ROWDATA></RECORDSET>");
        return 0;
    }
    int callEx(const QString &, const QString &, QVariant &, QString &) override { return -1; }
};

void BM_AccPropOpen(benchmark::State &state)
{
    BenchHost host;
    host.rows = int(state.range(0));
    attributesXml(host.rows);
    qnfa::setServiceProvider(&host);
    int shownRows = 0;
    qnlib::setModalHandler([&shownRows](QDialog &d) {
        d.grab(); // laid out and painted once, as the person sees it
        shownRows = static_cast<TZZGSAccPropForm &>(d).AccQnView->count();
        return int(QDialog::Rejected);
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(EditZZGSAccProp(1, 101, 1));
    state.counters["rows"] = shownRows;
    qnlib::setModalHandler({});
    qnfa::setServiceProvider(nullptr);
}
BENCHMARK(BM_AccPropOpen)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AttributesReadLimit(benchmark::State &state)
{
    const QByteArray &xml = attributesXml(int(state.range(0)));
    for (auto _ : state) {
        qnfa::Recordset rs;
        benchmark::DoNotOptimize(qnfa::XmlToRecordSet(QVariant(xml), rs));
    }
}
BENCHMARK(BM_AttributesReadLimit)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
