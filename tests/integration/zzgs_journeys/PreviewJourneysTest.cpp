// Data browsing against the reference host on a new demo database: every demo formula previews
// rows, and a preview through the editor writes nothing, not even when its SQL tries to.
#include "support/JourneyHost.h"

#include "framework/Base_ListFrame.h"
#include "widgets/ActionList.h"
#include "zzgs/Tool_ZZGS_Items.h"
#include "zzgs/Tool_ZZGS_Items_GroupBar.h"
#include "zzgs/Tool_ZZGS_Param.h"

#include "data/DataSet.h"
#include "data/RecordsetXml.h"

#include <qnfa/Dllinterface.h>
#include <qnfa/ServiceProvider.h>
#include <qnlib/Qnctrls.h>
#include <qnlib/Qniniutils.h>

#include <QCalendarWidget>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::ModalScript;

namespace {

// The day handed to PrepareSQL, written as yyyymmdd. chooseBook picks the same day in the calendar
// as QDate(2024, 3, 15), and the expected rows belong to it, so change both together.
const QString kDay = QStringLiteral("20240315");

// The two tests come at previews from two sides. One builds the SQL with the form's static
// functions and sends it through run(), with no dialog open; the other drives the real form with
// scripted dialogs and compares dump() before and after. select() reads the host's database
// directly, so what it finds does not depend on the code being tested.
class ZzgsPreviewJourneys : public testsupport::JourneyHost
{
protected:
    // Each test starts and ends without the query dialog the plug-in keeps between previews.
    void SetUp() override
    {
        JourneyHost::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure()) return;
        FreeZZGSQueryForm();
    }
    void TearDown() override
    {
        // The kept dialog goes first, while everything the base class set up still stands.
        FreeZZGSQueryForm();
        JourneyHost::TearDown();
    }

    // A failed statement marks the test as failed but does not stop it, so a caller that depends
    // on the rows has to check their number itself.
    QList<QVariantList> select(const QString &sql)
    {
        implhost::SqlQuery q(host.db());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QList<QVariantList> out;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            out << row;
        }
        return out;
    }
    // Everything the database holds: its schema and every row of every table, as text.
    QString dump()
    {
        const bool pg = host.db().dialect() == implhost::db::Dialect::PostgreSql;
        QString out;
        // Both queries return two columns: the table name to select from and the text that goes
        // into the dump. SQLite gives the CREATE TABLE statement as that text, PostgreSQL the name
        // once more.
        const QString tables =
            pg ? QStringLiteral(
                     "SELECT table_name, table_name FROM information_schema.tables WHERE table_schema = "
                     "current_schema() ORDER BY table_name")
               : QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name");
        for (const QVariantList &t : select(tables)) {
            out += t.at(1).toString() + QLatin1Char('\n');
            QStringList rows;
            for (const QVariantList &row :
                 select(QStringLiteral("SELECT * FROM \"%1\"").arg(t.at(0).toString()))) {
                QString line;
                // Nulls get a text of their own, so a null overwritten with an empty string still
                // changes the dump.
                for (const QVariant &v : row)
                    line += (v.isNull() ? QStringLiteral("<null>") : v.toString()) + QLatin1Char('\t');
                rows << line;
            }
            rows.sort(); // the same rows in the same order, whatever order the server reads them in
            out += rows.join(QLatin1Char('\n')) + QLatin1Char('\n');
        }
        return out;
    }
    // A statement sent as the editor sends it; the rows, or an invalid recordset with the error.
    qnfa::Recordset run(const QString &sql, QString &error)
    {
        QVariant result;
        qnfa::Recordset rs;
        // A negative code is a failure: the answer is not parsed and the recordset goes back as it
        // was constructed. Callers ask isValid() and then print the error.
        if (qnfa::BussinessMethodEx(qnfa::toAnsi(TZZGSItemsForm::QueryEnvelope(sql)), {}, result, error) >=
            0) {
            EXPECT_TRUE(qnfa::XmlToRecordSet(result, rs));
        }
        return rs;
    }
    // Looks at the first row only. A sum over no rows still returns one row, with a null in it,
    // and that must not pass for data; a recordset without rows gives false as well.
    static bool anyValue(const qnfa::Recordset &rs)
    {
        for (int f = 0; f < rs.fieldCount(); ++f)
            if (rs.rowCount() > 0 && !rs.isNull(0, f)) return true;
        return false;
    }
    // Lays up the answer for the next dialog, so it has to be called before the action that opens
    // the query dialog, not after it.
    void chooseBook(const QString &book)
    {
        modal.accept([book](QDialog &d) {
            auto &q = static_cast<TZZGSQueryForm &>(d);
            q.ZTComboBox->SetValue(book);
            q.MonthCalendar1->setSelectedDate(QDate(2024, 3, 15));
        });
    }
};

TEST_F(ZzgsPreviewJourneys, EveryDemoFormulaPreviewsRowsAndEveryFlowSqlFindsRows)
{
    // Each formula with the texts of its text book, run for its own book; a template book's
    // formulas for the books that use them.
    const QList<QVariantList> formulas =
        select(QStringLiteral("SELECT f.l_ztbh, f.l_bh, t.vc_sql, t.vc_fclssql, "
                              "       (SELECT %1 FROM tzdyzzszz u WHERE u.l_bh = f.l_bh "
                              "AND u.l_sqltype = f.l_ztbh "
                              "        AND u.l_ztbh <> f.l_ztbh) "
                              "  FROM tzdyzzszz f JOIN tzdyzzszz t ON t.l_bh = f.l_bh AND t.l_ztbh = "
                              "coalesce(f.l_sqltype, f.l_ztbh) "
                              " ORDER BY f.l_ztbh, f.l_bh")
                   .arg(host.db().dialect() == implhost::db::Dialect::PostgreSql
                            ? QLatin1String("string_agg(CAST(u.l_ztbh AS TEXT), ',')")
                            : QLatin1String("group_concat(u.l_ztbh)")));
    // Without a lower bound an empty or shrunken list of formulas would let the loop below pass
    // with little or nothing checked.
    ASSERT_GE(formulas.size(), 18);
    int flows = 0;
    for (const QVariantList &f : formulas) {
        // The books that take their texts from this formula, joined with commas. The aggregate is
        // null when there are none, which reads as an empty text: "1,3" runs the formula for books
        // 1 and 3, an empty text for its own book.
        const QString users = f.at(4).toString();
        const QStringList books =
            users.isEmpty() ? QStringList{f.at(0).toString()} : users.split(QLatin1Char(','));
        for (const QString &book : books) {
            SCOPED_TRACE(QStringLiteral("formula %1/%2 for book %3")
                             .arg(f.at(0).toString(), f.at(1).toString(), book)
                             .toStdString());
            QString error;
            const qnfa::Recordset main =
                run(TZZGSItemsForm::PrepareSQL(f.at(2).toString(), book, kDay), error);
            // Fatal, because the rows of this recordset feed the flow SQL below.
            ASSERT_TRUE(main.isValid()) << error.toStdString();
            EXPECT_TRUE(anyValue(main)) << "the preview shows data";
            const QString fcsql = TZZGSItemsForm::PrepareSQL(f.at(3).toString(), book, kDay);
            // A formula without flow SQL is finished here. The others are counted, so that the
            // check after the loops can tell whether enough of them were really run.
            if (fcsql.isEmpty()) continue;
            ++flows;
            qnfa::DataSet rows;
            rows.setRecordset(main);
            bool found = false;
            // The placeholders are filled from the current row, so the flow SQL differs from row
            // to row. One row with flow rows is enough and ends the search, but a refused
            // statement ends the whole test.
            for (rows.first(); !rows.eof() && !found; rows.next()) {
                const qnfa::Recordset flow = run(TZZGSItemsForm::FillRowPlaceholders(fcsql, rows), error);
                ASSERT_TRUE(flow.isValid()) << error.toStdString();
                found = flow.rowCount() > 0;
            }
            EXPECT_TRUE(found) << "some row of the main SQL has flow rows";
        }
    }
    EXPECT_GE(flows, 4);
}

TEST_F(ZzgsPreviewJourneys, BrowsingADemoFormulaWritesNothingEvenWhenItsSqlWould)
{
    const QString before = dump();
    // This only lays the script up; it runs once ShowZZGSItemsForm below has opened the form. That
    // call returns before the test's locals go, so capturing them by reference holds.
    modal.then([&](QDialog &d) {
        auto &form = static_cast<TZZGSItemsForm &>(d);
        chooseBook(QStringLiteral("1"));
        form.ActionList1->execute(form.Act_Query);
        EXPECT_EQ(boxes.count(), 0) << boxes.texts().join(QLatin1Char('|')).toStdString();
        qnfa::DataSet *rows = form.sqlDataSet();
        qnfa::DataSet *flow = form.lsDataSet();
        EXPECT_EQ(rows->recordCount(), 3) << "the buys of book 1 on 2024-03-15";
        EXPECT_TRUE(form.rgSjll->opened());
        // Moving through the main rows refills the flow list: every buy has exactly one flow row,
        // with the same vc_zqdm.
        for (rows->first(); !rows->eof(); rows->next()) {
            EXPECT_EQ(flow->recordCount(), 1);
            EXPECT_EQ(flow->fieldText(QStringLiteral("vc_zqdm")), rows->fieldText(QStringLiteral("vc_zqdm")));
        }
        DBGridEh *grid = form.lst_sqldata->DBGridEh1;
        // The header's signal is emitted directly, with the index looked up by field name, so the
        // order of the columns does not matter here.
        emit grid->horizontalHeader()->sectionClicked(grid->findColumn(QStringLiteral("en_cjje"))->index());
        EXPECT_EQ(rows->sort(), QStringLiteral("en_cjje ASC"));
        // Sorting may put another row under the cursor, and the flow list has to belong to
        // whichever row is current now.
        EXPECT_EQ(flow->fieldText(QStringLiteral("vc_zqdm")), rows->fieldText(QStringLiteral("vc_zqdm")));

        // A main SQL that writes is refused by the host and the rows stay.
        const QString sql = form.Edt_SQL->toPlainText();
        form.Edt_SQL->setPlainText(QStringLiteral("delete from tjyls where l_ztbh = vvztbh"));
        // The query dialog is confirmed as it stands this time, without choosing a book and a day
        // again.
        modal.accept();
        form.ActionList1->execute(form.Act_Query);
        EXPECT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().caption, QStringLiteral("转账公式SQL预览"));
        EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("查询只能读取数据")))
            << boxes.last().text.toStdString();
        // These are still the three rows of the first preview.
        EXPECT_EQ(rows->recordCount(), 3);

        // So is a flow-to-voucher SQL that writes; its list stays closed.
        form.Edt_SQL->setPlainText(sql);
        // The main SQL has been put back first, so the preview gets past it and the refusal comes
        // from this statement. The caption of the box tells which of the two was refused.
        form.Edt_FCSQL->setPlainText(QStringLiteral("update tjyls set l_cjsl = 0 where vc_zqdm = :VC_ZQDM"));
        modal.accept();
        form.ActionList1->execute(form.Act_Query);
        // The boxes add up over the whole script: one from the refused delete and one from this
        // update.
        EXPECT_EQ(boxes.count(), 2);
        EXPECT_EQ(boxes.last().caption, QStringLiteral("流水查凭证SQL预览"));
        EXPECT_FALSE(flow->isOpen());
        return ModalScript::clickCancel(d);
    });
    // The script ends with Cancel, hence false.
    EXPECT_FALSE(ShowZZGSItemsForm(QVariantList{1, 101, QStringLiteral("7")}));
    EXPECT_EQ(modal.shown().first(), QStringLiteral("ZZGSItemsForm"));
    EXPECT_EQ(dump(), before) << "the database is unchanged";
}

} // namespace
