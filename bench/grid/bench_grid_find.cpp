// bench_grid, find: the list frame's find with three conditions over the 30-column account list
// (plus the date of the last change, for the date condition), removing about half of the rows.
//   BM_Find3/N           the whole find: dialog, three conditions, removal from the dataset
//                                                           | limit: BM_SqliteDelete3 (the same rows in
//                        an in-memory SQLite table, DELETE ... WHERE NOT (the same three conditions))
#include "AccountTableGenerator.h"

#include "framework/BaseListFrame_Select.h"
#include "framework/Base_ListFrame.h"

#include "data/DataSet.h"
#include "data/Recordset.h"
#include "widgets/CurrencyEdit.h"

#include <qnlib/HostHooks.h>
#include <qnlib/Qncalendar.h>
#include <qnlib/Qnctrls.h>

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {
const QString kDateField = QStringLiteral("D_XGRQ");
const QDate kDay(2024, 1, 31);

// The account list with a date column: every other row changed on kDay, the rest the day after.
qnfa::Recordset tableWithDates(int rows)
{
    // The date goes in as one more column behind the generated ones, so the field positions of the
    // base table stay valid in the new one.
    const qnfa::Recordset base = generateAccountTable(rows);
    QList<qnfa::FieldDef> fields = base.fields();
    qnfa::FieldDef date;
    date.name = kDateField;
    date.dataType = qnfa::DataType::DBDate;
    fields << date;
    qnfa::Recordset rs(fields);
    rs.reserve(rows);
    for (int r = 0; r < base.rowCount(); ++r) {
        const int row = rs.appendRow();
        for (int f = 0; f < base.fieldCount(); ++f)
            rs.setText(row, f, base.text(r, f));
        // Row 0 and the other even rows get kDay, so the date condition alone drops half of the
        // rows.
        rs.setValue(row, base.fieldCount(), r % 2 ? kDay.addDays(1) : kDay);
    }
    return rs;
}

// 包含 "_" on the name, 大于 0 on the debit/credit sign, 等于 kDay on the date.
void fillThreeConditions(TSelectForm &f)
{
    // Every name below the top accounts contains "_", so this condition drops only the top
    // accounts. With about 90 of 100 rows positive in L_DKFX and half on kDay, some 45 of 100 rows
    // should stay.
    f.zd(1)->SetValue(QStringLiteral("VC_NAME_QN"));
    f.tj(1)->SetValue(QStringLiteral("4"));
    f.Edit(1)->setText(QStringLiteral("_"));
    // The click comes before the second condition is touched, and again before the third; keep
    // that order when adding one. Each condition takes its value through a different editor: text,
    // number, date.
    f.ToolButton1->click();
    f.zd(2)->SetValue(QStringLiteral("L_DKFX"));
    f.tj(2)->SetValue(QStringLiteral("6"));
    f.cEdit(2)->setValue(0);
    f.ToolButton1->click();
    f.zd(3)->SetValue(kDateField);
    f.tj(3)->SetValue(QStringLiteral("0"));
    f.dEdit(3)->SetDateTime(QDateTime(kDay, QTime(0, 0)));
}

// The refresh handler captures this, so a rig must stay at the address where it was built. master
// keeps the full table, and ds holds the copy that a find cuts down.
struct FindRig
{
    explicit FindRig(int rows) : master(tableWithDates(rows))
    {
        window = std::make_unique<QWidget>();
        frame = new TBaseListFrame(window.get());
        for (const qnfa::FieldDef &f : master.fields())
            frame->DBGridEh1->addColumn(f.name, f.name, 80);
        ds = new qnfa::DataSet(window.get());
        // Hands out the rig's own dataset, so that ds in the benchmark is the one the frame shows.
        frame->setOnRefresh([this](qnfa::DataSet *&d) {
            d = ds;
            ds->setRecordset(master.copy());
        });
        frame->SetLookField(QStringLiteral("L_ZTBH;VC_CODE"));
        frame->RefreshList();
        window->resize(1280, 700);
        frame->setGeometry(0, 0, 1280, 700);
        window->show();
    }
    qnfa::Recordset master;
    std::unique_ptr<QWidget> window;
    TBaseListFrame *frame = nullptr;
    qnfa::DataSet *ds = nullptr;
};

void BM_Find3(benchmark::State &state)
{
    FindRig rig(int(state.range(0)));
    // Answers the find dialog in place of a user: fills it, presses OK and returns its result. The
    // casts are to references, so any other dialog arriving here throws std::bad_cast instead of
    // being measured.
    qnlib::setModalHandler([](QDialog &d) {
        fillThreeConditions(dynamic_cast<TSelectForm &>(d));
        dynamic_cast<TSelectForm &>(d).BBtnOK->click();
        return d.result();
    });
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The previous run removed rows from the dataset, so each run needs the full table back.
        // Timing is paused meanwhile, and only acFindExecute is measured.
        rig.ds->setRecordset(rig.master.copy());
        QApplication::processEvents(); // the list shows its rows again before the find starts
        state.ResumeTiming();
        rig.frame->acFindExecute();
        left = rig.ds->recordCount();
    }
    // The handler is global and would otherwise answer dialogs opened after this benchmark.
    qnlib::setModalHandler({});
    state.counters["rows_left"] = left;
    // A find that keeps everything or nothing means that the conditions did not take effect, and
    // its time would say nothing.
    if (left <= 0 || left >= state.range(0)) state.SkipWithError("the find removed no rows or all");
}
BENCHMARK(BM_Find3)->Arg(100000)->Unit(benchmark::kMillisecond);

// Prints a failure and carries on. The message is allocated by SQLite and has to go back through
// sqlite3_free.
void exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
        sqlite3_free(err);
    }
}

// The same rows in an in-memory table; each run deletes from a fresh copy.
void BM_SqliteDelete3(benchmark::State &state)
{
    const qnfa::Recordset rs = tableWithDates(int(state.range(0)));
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    QStringList columns, marks;
    // Integer columns are declared INTEGER so that L_DKFX > 0 compares numbers; everything else,
    // the date included, is stored as text.
    for (const qnfa::FieldDef &f : rs.fields()) {
        const bool integer = f.isInteger();
        columns << f.name + (integer ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
        marks << QStringLiteral("?");
    }
    exec(db, QStringLiteral("CREATE TABLE src (%1)").arg(columns.join(',')).toUtf8().constData());
    // One transaction around the whole load spares a commit for each inserted row.
    exec(db, "BEGIN");
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(
        db, QStringLiteral("INSERT INTO src VALUES (%1)").arg(marks.join(',')).toUtf8().constData(), -1,
        &insert, nullptr);
    for (int r = 0; r < rs.rowCount(); ++r) {
        for (int f = 0; f < rs.fieldCount(); ++f) {
            // Parameters count from 1, hence f + 1. SQLITE_TRANSIENT makes SQLite copy the text,
            // because the temporary UTF-8 array is gone before the statement is stepped.
            if (rs.isNull(r, f))
                sqlite3_bind_null(insert, f + 1);
            else if (rs.field(f).isInteger())
                sqlite3_bind_int64(insert, f + 1, rs.value(r, f).toLongLong());
            else
                sqlite3_bind_text(insert, f + 1, rs.text(r, f).toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_step(insert);
        // Makes the statement ready for the next row. The old bindings stay but are all
        // overwritten, since each row binds every column.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_stmt *del = nullptr;
    // The date is compared as text, so the stored cells must have the same yyyy-MM-dd form as
    // Qt::ISODate. NOT over a null result would keep a row, but the three columns have a value in
    // every row.
    const QByteArray sql =
        QStringLiteral("DELETE FROM t WHERE NOT (instr(VC_NAME_QN, '_') > 0 AND L_DKFX > 0 AND "
                       "%1 = '%2')")
            .arg(kDateField, kDay.toString(Qt::ISODate))
            .toUtf8();
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        exec(db, "DROP TABLE IF EXISTS t");
        exec(db, "CREATE TABLE t AS SELECT * FROM src");
        // Prepared anew in each run because t has just been dropped and created; preparing needs
        // the table to exist.
        sqlite3_prepare_v2(db, sql.constData(), -1, &del, nullptr);
        state.ResumeTiming();
        // A DELETE returns no rows, so one step carries it out completely. Finalizing it is part
        // of the measured time.
        sqlite3_step(del);
        sqlite3_finalize(del);
        state.PauseTiming();
        sqlite3_stmt *count = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &count, nullptr);
        sqlite3_step(count);
        left = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
        state.ResumeTiming();
    }
    // Each statement has been finalized by now; with one still open, sqlite3_close would refuse
    // and leave the database open.
    sqlite3_close(db);
    state.counters["rows_left"] = left;
}
BENCHMARK(BM_SqliteDelete3)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace
