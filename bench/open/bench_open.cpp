// bench_open: opening the account-attribute list ("kmsx") of a 100,000-row book, the way a person
// does it in the reference host: ShowToolsForm("kmsx"), the book selected, the grid painted once,
// then the window closed. The host's provider answers from a real database.
//   BM_OpenAttributeList/N     SQLite file                | limit: BM_SqliteCliSelect/N
//   BM_OpenAttributeListPg/N   PostgreSQL (a throw-away   | limit: BM_PsqlSelect/N
//                              server this program starts)
// The limits are the databases' own command-line tools selecting the same rows to /dev/null.
// Counter peak_rss_per_xml_byte: the growth of the process's peak resident memory during one open,
// divided by the size of the recordset XML the service answers with.
#include "AccountTableGenerator.h"
#include "ColourBlock.h"

#include <HostServiceProvider.h>

#include <qnfa/Bstr.h>
#include <qnfa/QnfaGlobal.h>
#include <qnfa/ServiceProvider.h>
#include <qnlib/Application.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {
// The generated rows are stored under this number, overriding whatever the generator gives. The
// SELECT, the tbook row and the FundID of the service call use it too, so all of them address the
// same book.
constexpr int Book = 7;
// Both the SELECT and the INSERT use this text, and loadBook splits it at exactly comma plus
// blank. Keep that separator across the joined literals, or two names merge into one and the
// placeholder count goes wrong.
const char *const Columns =
    "VC_CODE, VC_NAME_QN, L_SCLB, L_ZQLB, L_ZQLBMX1, L_ZQLBMX2, L_ZTBH, L_MXBZ, VC_MXFS, L_ZDZJ, VC_CBDYGZ, "
    "VC_BZW, VC_JSBZ, C_DYJYRLX, L_DKFX, L_CBBZ, VC_SJCODE, VC_CBDYLX, VC_CBDYGL, VC_YWMS, VC_CBDYZYJ, "
    "L_QSSD, "
    "L_TZLX, VC_FZHS, VC_CBDYJZZB, VC_CPLXBZW, VC_JDFX, VC_CBDYLXSDS, VC_CBDYGZSDS, L_CCFL";

QTemporaryDir &workDir()
{
    // Built on first use and removed with its contents at program exit. sqliteHost calls this
    // while its own static is still being built, so the host is destroyed before the directory.
    static QTemporaryDir dir;
    return dir;
}

// Both command-line tools run this text, so the two limits select the same columns, rows and
// order.
QString selectSql()
{
    return QStringLiteral("SELECT %1 FROM taccount_qn WHERE L_ZTBH = %2 ORDER BY L_ZTBH, VC_CODE")
        .arg(QLatin1String(Columns))
        .arg(Book);
}

// Resident and peak resident memory of this process in bytes (Linux); the peak can be reset.
qint64 statusBytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // The key includes the colon. A line "VmHWM:   2048 kB" leaves "2048 kB" after trimming,
        // and 2048 * 1024 gives 2097152 bytes. A missing key or an unreadable file gives 0.
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}
void resetPeak()
{
    // Writing 5 here makes Linux set VmHWM back to the current resident size. Without it the peak
    // of an earlier, larger open would be counted again.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// The book's rows, generated, written into the database in batches of bound values.
bool loadBook(const implhost::Database &db, int rows, QString &error)
{
    const qnfa::Recordset rs = generateAccountTable(rows);
    const QStringList columns = QString::fromLatin1(Columns).split(QStringLiteral(", "));
    QList<int> fields;
    // A column the generator does not have gets a negative index here and is bound as NULL below.
    for (const QString &c : columns)
        fields << rs.fieldIndex(c);
    // With 30 columns a full batch binds 30,000 values. SQLite's usual default limit is 32,766 per
    // statement, so 33 columns at this batch size would already exceed it.
    constexpr int Batch = 1000;
    if (!db.begin(false, error)) return false;
    QString one = QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(',') + ')';
    for (int start = 0; start < rs.rowCount(); start += Batch) {
        // The last batch may be shorter: 2,500 rows go in as 1000, 1000 and 500. The SQL is
        // therefore built anew for each batch, with n groups of placeholders.
        const int n = std::min(Batch, rs.rowCount() - start);
        const QString sql = QStringLiteral("INSERT INTO taccount_qn (%1) VALUES %2")
                                .arg(QLatin1String(Columns), QStringList(n, one).join(','));
        // The values are flat, row after row in the order of the column list, matching the
        // question marks from left to right.
        QVariantList values;
        for (int r = start; r < start + n; ++r) {
            for (int f = 0; f < fields.size(); ++f) {
                if (columns.at(f) == QLatin1String("L_ZTBH"))
                    values << Book;
                else
                    values << (fields.at(f) < 0 ? QVariant() : rs.value(r, fields.at(f)));
            }
        }
        // Prepare, bind and exec stop at the first failure, which leaves its text in error. The
        // rollback then drops the earlier batches as well.
        std::unique_ptr<implhost::db::Statement> st = db.prepare(sql, error);
        if (!st || !st->bind(values, error) || !st->exec(error)) {
            db.rollback();
            return false;
        }
    }
    // The book's name goes in under the same transaction as its rows. openList looks for this very
    // text in the combo box, so change both together.
    return db.execScript(QStringLiteral("INSERT INTO tbook (l_ztbh, vc_name) VALUES (%1, '基准测试账套')")
                             .arg(Book)
                             .toUtf8(),
                         error) &&
           db.commit(error);
}

using ShowToolsFormProc = QWidget *(QN_STDCALL *)(qnfa::BSTR, qint32, qint32 *);
ShowToolsFormProc showToolsForm()
{
    // Static, so the plug-in is loaded once and later opens measure only the window. A failed load
    // is tried again on the next call.
    static QLibrary lib(QStringLiteral(IMPLDESK_PLUGIN_PATH));
    if (!lib.isLoaded() && !lib.load()) return nullptr;
    return reinterpret_cast<ShowToolsFormProc>(lib.resolve("ShowToolsForm"));
}

// One open of the list: the window, the book, the grid painted; then the window goes.
bool openList(QString &error)
{
    ShowToolsFormProc show = showToolsForm();
    if (!show) {
        error = QStringLiteral("插件无法加载");
        return false;
    }
    qnfa::BSTR name = qnfa::SysAllocString(u"kmsx");
    // The pointer owns the window, so each return below also destroys it, and that destruction is
    // part of the measured time.
    std::unique_ptr<QWidget> w(show(name, 0, nullptr));
    qnfa::SysFreeString(name);
    if (!w) {
        error = QStringLiteral("ShowToolsForm 没有返回窗口");
        return false;
    }
    w->resize(1024, 640);
    w->show();
    auto *book = w->findChild<QComboBox *>(QStringLiteral("cbZT"));
    // A match anywhere in the entry is enough, so text around the book's name does not matter.
    const int index = book ? book->findText(QStringLiteral("基准测试账套"), Qt::MatchContains) : -1;
    if (index < 0) {
        error = QStringLiteral("账套选择框中没有基准测试账套");
        return false;
    }
    // The row count is checked straight after this without a turn of the event loop, so the rows
    // must be in the model when the call returns. The threshold also means that N below 1000
    // fails.
    book->setCurrentIndex(index);
    auto *grid = w->findChild<QTableView *>();
    if (!grid || grid->model()->rowCount() < 1000) {
        error = QStringLiteral("列表没有显示账套的行");
        return false;
    }
    // repaint paints before it returns, whereas update would only queue the work. It needs the
    // window shown above, since a hidden widget is not painted.
    grid->viewport()->repaint();
    QApplication::processEvents();
    return true;
}

// One opened database with its loaded book. A non-empty error marks it as unusable, and runOpen
// then skips with that text.
struct Host
{
    implhost::HostServiceProvider provider;
    qint64 xmlBytes = 0;
    QString error;
};

// Returns a host even on failure, so that the reason reaches the benchmark's report.
std::unique_ptr<Host> makeHost(const QString &target, int rows)
{
    auto host = std::make_unique<Host>();
    if (!host->provider.open(target, true, &host->error) || !loadBook(host->provider.db(), rows, host->error))
        return host;
    QVariant result;
    QString why;
    // One untimed call, made only to learn the size of the answer, which is the divisor of the
    // memory counter.
    if (host->provider.call(QStringLiteral("Account_QN_GetData"),
                            QStringLiteral("<Param FundID=\"%1\"/>").arg(Book), true, result, why) < 0)
        host->error = why;
    host->xmlBytes = result.toByteArray().size();
    return host;
}

void runOpen(benchmark::State &state, Host *host)
{
    if (!host || !host->error.isEmpty()) {
        state.SkipWithError(host ? qPrintable(host->error) : "no host");
        return;
    }
    // The plug-in's window gets its data through this global provider, so it must be set before
    // the first open. It is cleared after the loop, also when an open fails.
    qnfa::setServiceProvider(&host->provider);
    QString error;
    openList(error); // warm: the plug-in loaded, the look-ups cached by the database
    double peakGrowth = 0;
    for (auto _ : state) {
        const qint64 before = statusBytes("VmRSS:");
        resetPeak();
        if (!openList(error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        // The largest growth of all iterations is kept: with 300 MB before and a peak of 420 MB,
        // that run counts 120 MB.
        peakGrowth = std::max(peakGrowth, double(statusBytes("VmHWM:") - before));
    }
    qnfa::setServiceProvider(nullptr);
    state.counters["xml_bytes"] = double(host->xmlBytes);
    state.counters["peak_rss_per_xml_byte"] = peakGrowth / double(std::max<qint64>(host->xmlBytes, 1));
}

// Each iteration starts a new process, so start-up and connecting are included. The work happens
// in the child, so compare real time, not this process's CPU time.
void runTool(benchmark::State &state, const QString &program, const QStringList &args)
{
    if (program.isEmpty()) {
        state.SkipWithError("the database's command-line tool is not installed");
        return;
    }
    for (auto _ : state) {
        QProcess p;
        // The rows go straight to the null device instead of through this process's buffers.
        // Standard error stays readable for the failure message.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(program, args);
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            state.SkipWithError(qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
            break;
        }
    }
}

// SQLite: one file with the demo data and the generated book.
Host *sqliteHost(int rows)
{
    // Only the first call's row count takes effect; later calls get the same host whatever they
    // pass. Paired benchmarks must therefore use the same N.
    static std::unique_ptr<Host> host = makeHost(workDir().filePath(QStringLiteral("bench.sqlite")), rows);
    return host.get();
}

void BM_OpenAttributeList(benchmark::State &state)
{
    runOpen(state, sqliteHost(int(state.range(0))));
}

void BM_SqliteCliSelect(benchmark::State &state)
{
    // Called for its effect: the file must exist even when a filter runs this benchmark alone.
    sqliteHost(int(state.range(0)));
    runTool(state, QStandardPaths::findExecutable(QStringLiteral("sqlite3")),
            {workDir().filePath(QStringLiteral("bench.sqlite")), selectSql()});
}

// PostgreSQL: a throw-away server of scripts/pg-test-server, stopped when the program ends.
struct PgServer
{
    // The process id keeps simultaneous runs apart.
    QString dir = QStringLiteral("/tmp/implhost-benchpg-%1").arg(QCoreApplication::applicationPid());
    bool running = false;
    QString uri() const
    {
        // The socket directory is passed as the host parameter, so its slashes become %2F. A
        // further arg call on the result would take that %2 for a placeholder.
        return QStringLiteral("postgresql://implhost@/bench?host=%1")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(dir)));
    }
    PgServer()
    {
        const QString script = QStringLiteral(IMPLDESK_SOURCE_DIR "/scripts/pg-test-server");
        running = QProcess::execute(script, {QStringLiteral("start"), dir}) == 0;
        if (running) {
            QString error;
            // The bench database does not exist yet, so it is created over a connection to the
            // postgres database.
            implhost::Database admin =
                implhost::Database::open(QStringLiteral("postgresql://implhost@/postgres?host=%1")
                                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(dir))),
                                         error);
            running = admin.isOpen() && admin.execScript("CREATE DATABASE bench", error);
        }
    }
    ~PgServer()
    {
        QProcess::execute(QStringLiteral(IMPLDESK_SOURCE_DIR "/scripts/pg-test-server"),
                          {QStringLiteral("stop"), dir});
    }
};

PgServer *pgServer()
{
    static std::unique_ptr<PgServer> server = std::make_unique<PgServer>();
    return server.get();
}

Host *pgHost(int rows)
{
    // pgServer finishes its construction inside this initialiser, so at exit the host goes first
    // and the server stops after it. Without a server the result stays null.
    static std::unique_ptr<Host> host = pgServer()->running ? makeHost(pgServer()->uri(), rows) : nullptr;
    return host.get();
}

void BM_OpenAttributeListPg(benchmark::State &state)
{
    Host *host = pgHost(int(state.range(0)));
    if (!host) {
        state.SkipWithError("no PostgreSQL server could be started");
        return;
    }
    runOpen(state, host);
}

void BM_PsqlSelect(benchmark::State &state)
{
    if (!pgHost(int(state.range(0)))) {
        state.SkipWithError("no PostgreSQL server could be started");
        return;
    }
    // Without start-up file, alignment, headers and footers, psql does little beyond fetching and
    // writing the rows.
    runTool(state, QStandardPaths::findExecutable(QStringLiteral("psql")),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
             QStringLiteral("-d"), pgServer()->uri(), QStringLiteral("-c"), selectSql()});
}
} // namespace

BENCHMARK(BM_OpenAttributeList)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteCliSelect)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenAttributeListPg)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PsqlSelect)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform in the constructor. A platform set by
    // the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::unique_ptr<qnlib::Application> hostApp(qnlib::Application::create());
    implhost::ColourBlock colours;
    QString error;
    if (!colours.create(hostApp->handle(), &error)) {
        std::fprintf(stderr, "bench_open: %s\n", qPrintable(error));
        return 1;
    }
    colours.writeDefaultScheme();
    // Initialize takes the options it knows out of argv, so whatever remains is reported as
    // unrecognised and ends the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Released by hand while the QApplication still exists.
    hostApp.reset();
    return 0;
}
