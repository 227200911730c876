// Data browsing in the formula editor: the query dialog, the placeholders of both SQL texts, the
// two result lists, their sorting and every failure.
#include "EditorFixture.h"
#include "support/HostDate.h"

#include "framework/Base_ListFrame.h"
#include "qnPubUtils.h"
#include "widgets/ActionList.h"
#include "zzgs/Tool_ZZGS_Items.h"
#include "zzgs/Tool_ZZGS_Items_GroupBar.h"
#include "zzgs/Tool_ZZGS_Param.h"

#include "data/DataSet.h"

#include <qnfa/Dllinterface.h>
#include <qnfa/Qnwaitform.h>
#include <qnlib/HostHooks.h>
#include <qnlib/Qnctrls.h>

#include <QCalendarWidget>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTest>

using namespace zzgseditor;
using testsupport::field;
using testsupport::ModalScript;
using namespace qnfa;

namespace {

// Default day that the scripted dialog picks. The expected statements spell it out as 20240315, so
// a change here must be made in those literals too.
const QDate kDay(2024, 3, 15);
// The expected envelopes are compared character for character, so attribute order, quoting and
// spacing count here.
const QString kEnvelopeHead = QStringLiteral(
    "<Proc ID=\"Temp\"><Param Code=\"Sql\" ValuePath=\"@Sql\"/><Content Type=\"Query\"><![CDATA[");
const QString kEnvelopeTail = QStringLiteral("]]></Content></Proc>");

// The statement goes in unescaped, as CDATA allows. A test statement must therefore not contain
// the section's closing mark itself.
QString envelopeOf(const QString &sql)
{
    return kEnvelopeHead + sql + kEnvelopeTail;
}

// Book 12 is deliberately not the first row: the dialog starts on index 0, so a test that gets 12
// back knows that the choice was really taken over.
QString booksXml()
{
    return testsupport::xmlFor({field("L_ID", DataType::Integer), field("VC_NAME")},
                               {{1, QStringLiteral("华夏成长")}, {12, QStringLiteral("南方稳健")}});
}

// The main result: a text code, a number, a text with a quote, a null and a date.
QString mainXml(int rows = 3)
{
    // Row i carries code 60051i and L_BH i, so three rows run from 600511 with 1 to 600513 with 3.
    // Note, null and date are the same in each row, which leaves the first two columns to tell
    // rows apart.
    QList<QVariantList> values;
    for (int i = 1; i <= rows; ++i)
        values << QVariantList{QStringLiteral("60051%1").arg(i), i, QStringLiteral("O'Brien :L_BH"),
                               QVariant(), QDate(2024, 3, 15)};
    return testsupport::xmlFor({field("VC_CODE"), field("L_BH", DataType::Integer), field("VC_NOTE"),
                                field("VC_NULL"), field("D_RQ", DataType::DBDate)},
                               values);
}

// Rows are numbered from 1, so after a descending sort of two rows the first one must read 2.
QString flowXml(int rows = 2)
{
    QList<QVariantList> values;
    for (int i = 1; i <= rows; ++i)
        values << QVariantList{i, QStringLiteral("流水%1").arg(i)};
    return testsupport::xmlFor({field("L_LSH", DataType::Integer), field("VC_ZY")}, values);
}

// Fixture for a whole preview run. A test opens the form with both SQL texts, queues the host's
// answers, queues the dialog's answer with choose() and then calls preview(). The answers must be
// queued first, because the dialog and the queries run inside preview().
class ZzgsPreview : public EditorTest
{
protected:
    // The query dialog outlives the form and remembers its last book and date. Freeing it before
    // and after each test keeps one test's choice out of the next.
    ZzgsPreview() { FreeZZGSQueryForm(); }
    ~ZzgsPreview() override
    {
        FreeZZGSQueryForm();
        // A scripted answer left over means that a dialog the test counted on never appeared,
        // which the other checks might not notice.
        EXPECT_EQ(modal.remaining(), 0) << "every scripted dialog was shown";
    }

    // Opens the editor with one entry and puts both SQL texts in. The recorded calls are cleared
    // after that, so the envelopes a test counts start with its own first query.
    std::unique_ptr<TZZGSItemsForm> open(const QString &sql, const QString &fcsql)
    {
        auto form = openForm({{1, 1, QStringLiteral("借方")}});
        form->Edt_SQL->setPlainText(sql);
        form->Edt_FCSQL->setPlainText(fcsql);
        host.clear();
        host.reply(QStringLiteral("Account_QN_ZZGS_GetPzCondition"), 0, conditionXml({}, {}))
            .sticky(QStringLiteral("Account_QN_ZZGS_GetPzCondition"));
        return form;
    }
    // The query dialog answered with this book and day.
    void choose(const QString &book = QStringLiteral("12"), QDate day = kDay)
    {
        // This only queues the answer, and one is needed for each preview() that reaches the
        // dialog. The lambda captures by value because it runs later, when the parameters of
        // choose() are gone.
        modal.accept([=](QDialog &d) {
            auto &q = static_cast<TZZGSQueryForm &>(d);
            q.ZTComboBox->SetValue(book);
            q.MonthCalendar1->setSelectedDate(day);
        });
    }
    // Runs the action through its list, as the form wires it. The action counts as executed even
    // when the dialog is cancelled or the main SQL is blank, so tests must look at envelopes and
    // lists to see what happened.
    void preview(TZZGSItemsForm &form) { EXPECT_TRUE(form.ActionList1->execute(form.Act_Query)); }
    QStringList exEnvelopes() const { return host.envelopes(); }
    // Parameters of the statement calls in call order. Named services such as Account_List are
    // left out by the ex flag.
    QStringList exParams() const
    {
        QStringList out;
        for (const auto &c : host.calls())
            if (c.ex) out << c.param;
        return out;
    }
    // Field names in the order of the grid's columns, so a comparison checks the order as well as
    // the set.
    static QStringList columnFields(TBaseListFrame *list)
    {
        QStringList out;
        for (DBGridColumnEh *c : list->DBGridEh1->columns())
            out << c->fieldName();
        return out;
    }

    ModalScript modal;
};

// Placeholders are matched as whole words and without regard to case. With book 12 and 15 March
// 2024, vvmake becomes a to_date call, vvcmake the bare 20240315, and vvztbh1 stays because it is
// a longer word. Outer blanks and the line end are trimmed before sending.
TEST_F(ZzgsPreview, PlaceholdersOfBothTextsAreReplacedForTheChosenBookAndDate)
{
    auto form = open(
        QStringLiteral("  select * from t where l_ztbh=vvztbh and d_rq=vvmake and n=VVCMAKE and x=vvztbh1\n"),
        QStringLiteral("select * from ls where l_ztbh=Vvztbh and d=vvcmake and c=:VC_CODE"));
    host.reply(QStringLiteral("Account_List"), 0, booksXml());
    // Statement answers are used up in order: the first goes to the main query, the second to the
    // flow query that its first row sets off.
    host.replyEx(0, mainXml()).replyEx(0, flowXml());
    choose();
    preview(*form);

    EXPECT_EQ(modal.shown(), QStringList{QStringLiteral("ZZGSQueryForm")});
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_List")), QStringLiteral("<Param State=\"0\"/>"));
    ASSERT_EQ(exEnvelopes().size(), 2);
    EXPECT_EQ(
        exEnvelopes().at(0),
        envelopeOf(QStringLiteral("select * from t where l_ztbh=12 and d_rq=to_date(20240315, 'yyyymmdd') "
                                  "and n=20240315 and x=vvztbh1")));
    EXPECT_EQ(exParams(), (QStringList{QString(), QString()}))
        << "the statement travels in the CDATA section only";
    // Book and date are filled in once per run, but :VC_CODE stays in the prepared text because
    // its value changes with the current row. The envelope below shows it filled from row 1.
    EXPECT_EQ(form->PreparedFCSQL(),
              QStringLiteral("select * from ls where l_ztbh=12 and d=20240315 and c=:VC_CODE"));
    EXPECT_EQ(exEnvelopes().at(1),
              envelopeOf(QStringLiteral("select * from ls where l_ztbh=12 and d=20240315 and c='600511'")));
    EXPECT_EQ(boxes.count(), 0) << boxes.texts().join(QLatin1Char('|')).toStdString();

    // Both lists show their rows, one column per field, and the data group took the entries' place.
    EXPECT_EQ(form->sqlDataSet()->recordCount(), 3);
    EXPECT_EQ(form->lsDataSet()->recordCount(), 2);
    EXPECT_EQ(columnFields(form->lst_sqldata),
              (QStringList{"VC_CODE", "L_BH", "VC_NOTE", "VC_NULL", "D_RQ"}));
    EXPECT_EQ(columnFields(form->lst_lsdata), (QStringList{"L_LSH", "VC_ZY"}));
    // The formula group stays open; only the entries' group gives way to the data group.
    EXPECT_TRUE(form->rgZzgs->opened());
    EXPECT_TRUE(form->rgSjll->opened());
    EXPECT_FALSE(form->rgFlpz->opened());
}

TEST_F(ZzgsPreview, RowValuesAreQuotedByTypeWithNullAndDoubledQuotes)
{
    // Column names are found without regard to case, so :vc_code takes VC_CODE. A colon directly
    // after a letter starts no placeholder, which is why a:L_BH must come through unchanged.
    auto form =
        open(QStringLiteral("select 1"),
             QStringLiteral("select * from ls where c=:vc_code and b=:L_BH and n=:VC_NOTE and z=:VC_NULL "
                            "and d=:D_RQ and keep=:L_BH2 and a:L_BH"));
    host.reply(QStringLiteral("Account_List"), 0, booksXml());
    host.replyEx(0, mainXml()).replyEx(0, flowXml());
    choose();
    preview(*form);
    ASSERT_EQ(exEnvelopes().size(), 2);
    // Text in quotes with its quote doubled, numbers and dates bare, null as null; a value holding
    // ":L_BH" is not searched again, and :L_BH2 (no such column) is no :L_BH.
    EXPECT_EQ(exEnvelopes().at(1),
              envelopeOf(QStringLiteral("select * from ls where c='600511' and b=1 and n='O''Brien :L_BH' "
                                        "and z=null and d=2024-03-15 and keep=:L_BH2 and a:L_BH")));
}

// N begins NAME, and NAME begins NAME2. Replacing the short names first would turn :NAME2 into
// 'x'2 instead of 2. :NAMES matches no column as a whole and must stay as it is.
TEST_F(ZzgsPreview, LongerColumnNamesWinOverTheirBeginnings)
{
    const Recordset rs = testsupport::recordsetFor(
        {field("NAME"), field("NAME2", DataType::Integer), field("N", DataType::Double)},
        {{QStringLiteral("x"), 2, 1.5}});
    DataSet ds;
    ds.setRecordset(rs);
    EXPECT_EQ(TZZGSItemsForm::FillRowPlaceholders(QStringLiteral(":NAME2,:name,:N,:NAMES,(:N)"), ds),
              QStringLiteral("2,'x',1.5,:NAMES,(1.5)"));
}

TEST_F(ZzgsPreview, TheFlowQueryRunsOncePerRowChange)
{
    auto form = open(QStringLiteral("select 1"), QStringLiteral("select * from ls where b=:L_BH"));
    host.reply(QStringLiteral("Account_List"), 0, booksXml());
    // The last flow answer is made to repeat, since each move to another row asks the host again.
    host.replyEx(0, mainXml(3)).replyEx(0, flowXml()).stickyEx();
    choose();
    preview(*form);
    DataSet *rows = form->sqlDataSet();
    // Subtracts the one main query, so the count holds only while the test runs a single preview.
    const auto flowCalls = [&] { return int(exEnvelopes().size()) - 1; };
    EXPECT_EQ(flowCalls(), 1) << "opening the result runs it for the first row";
    rows->next();
    EXPECT_EQ(flowCalls(), 2);
    rows->setRecNo(2);
    EXPECT_EQ(flowCalls(), 2) << "no move, no query";
    rows->last();
    EXPECT_EQ(flowCalls(), 3);
    // The closing mark right after the 3 pins the end of the statement, so a longer number
    // beginning with 3 would not pass.
    EXPECT_TRUE(exEnvelopes().last().contains(QStringLiteral("b=3]]>")));
    rows->next();
    EXPECT_EQ(flowCalls(), 3) << "past the last row is no move";

    // A key in the grid moves one row and runs it once.
    form->show();
    // The key moves from row 3 to row 2. Grid and dataset both follow that move, and the count of
    // 4 shows that the query still runs just once for it.
    form->lst_sqldata->DBGridEh1->setFocus();
    QTest::keyClick(form->lst_sqldata->DBGridEh1, Qt::Key_Up);
    EXPECT_EQ(rows->recNo(), 2);
    EXPECT_EQ(flowCalls(), 4);
}

TEST_F(ZzgsPreview, TheWaitWindowShowsWhileTheHostAnswersTheMainSqlOnly)
{
    auto form = open(QStringLiteral("select 1"), QStringLiteral("select * from ls where b=:L_BH"));
    host.reply(QStringLiteral("Account_List"), 0, booksXml());
    QStringList waits; // per query: the wait window's text while the host answered, "-" for none
    int mainCode = 0;
    // The fallback looks at the wait window while a query is being answered, the only moment at
    // which its presence can be seen. It tells the flow query by its "from ls", and holds mainCode
    // by reference so that the second half of the test can switch the main query to failing.
    host.setFallback([&](const testsupport::ScriptedHost::Call &call, QVariant &result, QString &error) {
        if (!call.ex) return -1;
        waits << (qnfa::isWaitFormShown() ? qnfa::waitFormText() : QStringLiteral("-"));
        const bool flow = call.service.contains(QLatin1String("from ls"));
        result = flow ? flowXml() : mainXml();
        error = flow || mainCode >= 0 ? QString() : QStringLiteral("超时");
        return flow ? 0 : mainCode;
    });
    choose();
    preview(*form);
    form->sqlDataSet()->next();
    // Three answers are recorded: the main query with the window up, then the flow query for row 1
    // and again for row 2, both without it.
    EXPECT_EQ(waits, (QStringList{QStringLiteral("正在查询数据，请稍候..."), "-", "-"}));
    EXPECT_FALSE(qnfa::isWaitFormShown());

    // A failing main SQL: the window is gone before the error is shown.
    mainCode = -1;
    QStringList shown; // the box's text, and whether the wait window was still up
    // The window's state is noted at the moment the box appears. Checking after preview() returns
    // would not tell whether it closed before or after the message.
    qnlib::setMsgBoxHandler([&](const QString &text, const QString &, int) {
        shown << text << (qnfa::isWaitFormShown() ? QStringLiteral("waiting") : QStringLiteral("-"));
        return 1;
    });
    choose();
    preview(*form);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("超时"), "-"}));
}

// The dialog object is kept between runs, and with it the last choice. 31 December 2023 differs
// from the usual test day, so a default cannot pass for a remembered date.
TEST_F(ZzgsPreview, ASecondRunOffersTheFirstRunsBookAndDate)
{
    auto form = open(QStringLiteral("select 1"), QStringLiteral("select :L_BH"));
    host.reply(QStringLiteral("Account_List"), 0, booksXml());
    host.replyEx(0, mainXml()).replyEx(0, flowXml());
    choose(QStringLiteral("12"), QDate(2023, 12, 31));
    preview(*form);
    ASSERT_EQ(exEnvelopes().size(), 2);

    // Offered again, then cancelled: nothing is run and the flow list is closed.
    modal.cancel([](QDialog &d) {
        auto &q = static_cast<TZZGSQueryForm &>(d);
        EXPECT_EQ(q.ZTComboBox->Value(), QStringLiteral("12"));
        EXPECT_EQ(q.MonthCalendar1->selectedDate(), QDate(2023, 12, 31));
    });
    // Cancelling leaves the main list with its three rows but closes the flow list. No further
    // statement goes to the host.
    preview(*form);
    EXPECT_EQ(exEnvelopes().size(), 2);
    EXPECT_EQ(host.callsTo(QStringLiteral("Account_List")).size(), 1) << "the dialog lives on";
    EXPECT_FALSE(form->lsDataSet()->isOpen());
    EXPECT_EQ(form->sqlDataSet()->recordCount(), 3);
}

TEST_F(ZzgsPreview, TheDialogListsTheBooksOnTheAccountDateAndClosesWithABookOnly)
{
    // The account date: the host's database date (fixed, so the test holds at any hour) plus the
    // configured step, from a configuration file of the test's own.
    qnfa::setHostLibraryPath(QStringLiteral(HOST_LIBRARY_DIR));
    // Half a minute before the new year, so adding the one configured day must also carry into the
    // next month and year.
    testsupport::answerDatabaseDate(host, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 30)));
    const QString sysInfo = dir.filePath(QStringLiteral("sysinfo.ini"));
    QFile config(sysInfo);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[SysInfo]\nAccountDateStep=1\n");
    config.close();
    qnPubUtils::SetHostConfigFile(sysInfo);
    host.reply(QStringLiteral("Account_List"), 0, booksXml());
    // The script drives the dialog by hand here, because OK is pressed twice: once without a book,
    // which must leave it open, and once with one.
    modal.then([&](QDialog &d) {
        auto &q = static_cast<TZZGSQueryForm &>(d);
        EXPECT_EQ(q.windowTitle(), QStringLiteral("设置数据查询参数"));
        EXPECT_FALSE(q.PanelHead->isVisible());
        EXPECT_FALSE(q.PanelFoot->isVisible());
        EXPECT_EQ(q.ZTComboBox->count(), 2);
        EXPECT_EQ(q.ZTComboBox->itemText(1), QStringLiteral("12_南方稳健"));
        EXPECT_EQ(q.ZTComboBox->currentIndex(), 0);
        EXPECT_EQ(q.MonthCalendar1->selectedDate(), QDate(2025, 1, 1)) << "the database date plus one day";
        q.ZTComboBox->setCurrentIndex(-1);
        ModalScript::clickOk(d);
        EXPECT_TRUE(q.isVisible()) << "no book, no OK";
        EXPECT_EQ(boxes.last().caption, QStringLiteral("提示"));
        // Index 1 is book 12, and the leap day must come back as 20240229, eight digits without
        // separators.
        q.ZTComboBox->setCurrentIndex(1);
        q.MonthCalendar1->setSelectedDate(QDate(2024, 2, 29));
        return ModalScript::clickOk(d);
    });
    QString book, date;
    ASSERT_TRUE(GetZZGSQueryParam(book, date));
    EXPECT_EQ(book, QStringLiteral("12"));
    EXPECT_EQ(date, QStringLiteral("20240229"));
    // Without a Qt parent no other object deletes the dialog, so it lives until
    // FreeZZGSQueryForm() is called, after which the accessor returns null.
    EXPECT_EQ(ZZGSQueryForm()->parent(), nullptr);
    FreeZZGSQueryForm();
    EXPECT_EQ(ZZGSQueryForm(), nullptr);
    // The configuration path is not held by the fixture, so the test has to set it back itself.
    qnPubUtils::SetHostConfigFile(QString());
}

TEST_F(ZzgsPreview, TitleClicksSortTheResultsWithoutSeekingTheRowAgain)
{
    auto form = open(QStringLiteral("select 1"), QStringLiteral("select :L_BH"));
    host.reply(QStringLiteral("Account_List"), 0, booksXml());
    host.replyEx(0, mainXml(3)).replyEx(0, flowXml(2)).stickyEx();
    choose();
    preview(*form);
    DataSet *rows = form->sqlDataSet();
    rows->setRecNo(2);
    DBGridEh *grid = form->lst_sqldata->DBGridEh1;
    // Emits the header's click signal directly, so the test depends neither on mouse positions nor
    // on the column being scrolled into view.
    const auto click = [](DBGridEh *g, const char *f) {
        emit g->horizontalHeader()->sectionClicked(g->findColumn(QString::fromLatin1(f))->index());
    };
    click(grid, "L_BH");
    EXPECT_EQ(rows->sort(), QStringLiteral("L_BH ASC"));
    // As the checks here pair them, marker 2 goes with ascending, 1 with descending and 0 with an
    // unsorted column.
    EXPECT_EQ(grid->findColumn(QStringLiteral("L_BH"))->titleSortMarker(), 2);
    // The cursor stood on row 2 before the click. Sorting does not look for that record again but
    // leaves the cursor on the first row of the new order.
    EXPECT_EQ(rows->recNo(), 1) << "the cursor stays at the top";
    click(grid, "L_BH");
    EXPECT_EQ(rows->sort(), QStringLiteral("L_BH DESC"));
    EXPECT_EQ(grid->findColumn(QStringLiteral("L_BH"))->titleSortMarker(), 1);
    EXPECT_EQ(rows->fieldText(QStringLiteral("L_BH")), QStringLiteral("3"));
    // The sort is now descending by L_BH. A click on another column takes that direction over and
    // does not start again with ascending.
    click(grid, "VC_CODE");
    EXPECT_EQ(rows->sort(), QStringLiteral("VC_CODE DESC")) << "another column keeps the direction";
    EXPECT_EQ(grid->findColumn(QStringLiteral("L_BH"))->titleSortMarker(), 0);

    // The flow-to-voucher result sorts as well.
    DBGridEh *flow = form->lst_lsdata->DBGridEh1;
    click(flow, "L_LSH");
    click(flow, "L_LSH");
    EXPECT_EQ(form->lsDataSet()->sort(), QStringLiteral("L_LSH DESC"));
    EXPECT_EQ(form->lsDataSet()->fieldText(QStringLiteral("L_LSH")), QStringLiteral("2"));

    // A new run shows its rows unsorted, without markers.
    choose();
    host.replyEx(0, mainXml(3));
    preview(*form);
    // The dataset and grid fetched before the second run are still used here, so a run must refill
    // these objects and not replace them.
    EXPECT_EQ(rows->sort(), QString());
    EXPECT_EQ(grid->findColumn(QStringLiteral("L_BH"))->titleSortMarker(), 0);
}

// An unaliased expression of the main SQL is a column named by its text, commas, blanks and
// brackets included; its title sorts it like any other.
TEST_F(ZzgsPreview, ExpressionColumnsSortByTitle)
{
    // One name holds a comma and a blank, the other square brackets: characters that would break a
    // sort text in which names stood bare.
    const QString nvl = QStringLiteral("nvl(n_je, 0)"), odd = QStringLiteral("max(a) [x]");
    auto form = open(QStringLiteral("select l_bh, nvl(n_je, 0), max(a) [x] from t"), QString());
    host.reply(QStringLiteral("Account_List"), 0, booksXml());
    host.replyEx(0, testsupport::xmlFor({field("L_BH", DataType::Integer), field(nvl, DataType::Integer),
                                         field(odd, DataType::Integer)},
                                        {{1, 20, 3}, {2, 5, 1}, {3, 10, 2}}));
    choose();
    preview(*form);
    DataSet *rows = form->sqlDataSet();
    DBGridEh *grid = form->lst_sqldata->DBGridEh1;
    ASSERT_EQ(columnFields(form->lst_sqldata), (QStringList{QStringLiteral("L_BH"), nvl, odd}));
    const auto click = [grid](const QString &f) {
        emit grid->horizontalHeader()->sectionClicked(grid->findColumn(f)->index());
    };
    // Reads the first column, L_BH, row by row. The rows were delivered as 1, 2, 3, so the result
    // shows directly how the sort moved them.
    const auto order = [rows] {
        QStringList out;
        for (int r = 1; r <= rows->recordCount(); ++r)
            out << rows->text(r, 0);
        return out;
    };

    click(nvl);
    // The name is put in brackets within the sort text. The values 20, 5 and 10 belong to rows 1,
    // 2 and 3, so ascending order gives 2, 3, 1.
    EXPECT_EQ(rows->sort(), QStringLiteral("[nvl(n_je, 0)] ASC"));
    EXPECT_EQ(order(), (QStringList{"2", "3", "1"}));
    EXPECT_EQ(grid->findColumn(nvl)->titleSortMarker(), 2);
    click(nvl);
    EXPECT_EQ(order(), (QStringList{"1", "3", "2"}));
    EXPECT_EQ(grid->findColumn(nvl)->titleSortMarker(), 1);
    click(odd);
    // A closing bracket inside the name is doubled and then the outer one follows, which makes
    // three at the end.
    EXPECT_EQ(rows->sort(), QStringLiteral("[max(a) [x]]] DESC"));
    // The values 3, 1 and 2 sorted downwards give the same row order as the click before, so it is
    // the sort text and the markers that prove the column has changed.
    EXPECT_EQ(order(), (QStringList{"1", "3", "2"}));
    EXPECT_EQ(grid->findColumn(odd)->titleSortMarker(), 1);
    EXPECT_EQ(grid->findColumn(nvl)->titleSortMarker(), 0);
}

TEST_F(ZzgsPreview, ColumnsAreFittedByKindAndTitle)
{
    auto form = open(QStringLiteral("select 1"), QString());
    host.reply(QStringLiteral("Account_List"), 0, booksXml());
    FieldDef wide = field("VC_WIDE");
    // A declared size of 200 is far beyond what the column may take; its width must stop at 120.
    wide.size = 200;
    FieldDef small = field("L_A", DataType::Integer);
    FieldDef titled = field("EN_A_VERY_LONG_COLUMN_TITLE", DataType::Double);
    host.replyEx(0, testsupport::xmlFor({wide, small, titled}, {{QStringLiteral("x"), 1, 2.5}}));
    choose();
    preview(*form);
    DBGridEh *grid = form->lst_sqldata->DBGridEh1;
    // Expected widths are measured in the grid's own font, so they hold whatever font the platform
    // supplies. A long title widens its column to the text plus four pixels.
    const QFontMetrics fm(grid->font());
    EXPECT_EQ(grid->findColumn(QStringLiteral("VC_WIDE"))->width(), 120);
    EXPECT_LE(grid->findColumn(QStringLiteral("L_A"))->width(), 80);
    EXPECT_GE(grid->findColumn(QStringLiteral("L_A"))->width(),
              fm.horizontalAdvance(QStringLiteral("L_A")) + 4);
    EXPECT_EQ(grid->findColumn(QStringLiteral("EN_A_VERY_LONG_COLUMN_TITLE"))->width(),
              fm.horizontalAdvance(QStringLiteral("EN_A_VERY_LONG_COLUMN_TITLE")) + 4);
    EXPECT_EQ(exEnvelopes().size(), 1) << "an empty flow-to-voucher SQL runs nothing";
    EXPECT_FALSE(form->lsDataSet()->isOpen());
}

// The failure rows: what is shown and what each list keeps.
TEST_F(ZzgsPreview, Failures)
{
    // Each case does a good run with three main rows and then a second run with the outcome under
    // test. The row count afterwards tells which run's data is on show: 3 for the first, 2 for the
    // second.
    struct Case
    {
        const char *name;
        QString sql;
        QString fcsql;
        bool books;      // Account_List answers
        bool mainFails;  // the second run's main query fails
        bool flowFails;  // the second run's flow query fails
        QString error;   // the host's error text
        QString caption; // expected box caption ("" for none)
        int mainRows;    // rows of the main list afterwards
        bool flowOpen;   // the flow list afterwards
    } cases[] = {
        {"main query fails", "select 1", "select :L_BH", true, true, false, "no such table: t",
         "转账公式SQL预览", 3, false},
        {"main query fails quietly", "select 1", "select :L_BH", true, true, false, "", "", 3, false},
        {"flow query fails", "select 1", "select :L_BH", true, false, true, "no such column: x",
         "流水查凭证SQL预览", 2, false},
        {"empty flow SQL", "select 1", "  ", true, false, false, "", "", 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the remembered dialog choice and the recorded boxes are
        // reset for each.
        FreeZZGSQueryForm();
        boxes.clear();
        auto form = open(c.sql, c.fcsql);
        host.reply(QStringLiteral("Account_List"), 0, booksXml());
        // A first run that works, then the second run under test.
        host.replyEx(0, mainXml(3));
        // A blank flow SQL sends no query. An answer queued for it would stay in line and be given
        // to the second run's main query.
        if (!c.fcsql.trimmed().isEmpty()) host.replyEx(0, flowXml(1));
        choose();
        preview(*form);
        if (c.mainFails) {
            // No flow answer is queued here, because a failed main query must not set off the flow
            // query.
            host.replyEx(-1, {}, c.error);
        } else {
            host.replyEx(0, mainXml(2));
            // Rows are supplied even when the code says failure, so the list must go by the code
            // and stay closed.
            if (!c.fcsql.trimmed().isEmpty()) host.replyEx(c.flowFails ? -1 : 0, flowXml(1), c.error);
        }
        choose();
        preview(*form);
        // A failure without an error text shows no box, yet it affects the lists just as one with
        // a text does.
        if (c.caption.isEmpty()) {
            EXPECT_EQ(boxes.count(), 0) << boxes.texts().join(QLatin1Char('|')).toStdString();
        } else {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().text, c.error);
            EXPECT_EQ(boxes.last().caption, c.caption);
            EXPECT_EQ(boxes.last().flags, 48);
        }
        EXPECT_EQ(form->sqlDataSet()->recordCount(), c.mainRows);
        // The flow list ends up closed in each case, even where the first run had filled it, so
        // old flow rows never stand beside a result they do not belong to.
        EXPECT_EQ(form->lsDataSet()->isOpen(), c.flowOpen);
    }
}

TEST_F(ZzgsPreview, NothingHappensForAnEmptyMainSql)
{
    // Blanks, line ends and tabs alone count as empty. The filled flow SQL does not help: no
    // dialog is scripted, because the run must stop before asking for a book.
    auto form = open(QStringLiteral(" \n\t"), QStringLiteral("select 1"));
    preview(*form);
    EXPECT_TRUE(modal.shown().isEmpty());
    EXPECT_TRUE(host.envelopes().isEmpty());
    EXPECT_TRUE(host.callsTo(QStringLiteral("Account_List")).isEmpty());
    EXPECT_FALSE(form->rgSjll->opened());
}

TEST_F(ZzgsPreview, WithoutABookListTheDialogOffersNoBookAndNothingRuns)
{
    auto form = open(QStringLiteral("select 1"), QStringLiteral("select 1"));
    host.reply(QStringLiteral("Account_List"), -1, {}, QStringLiteral("账套表不可用"));
    // With an empty book list OK is refused and the dialog stays open, so cancelling is the way
    // out.
    modal.then([](QDialog &d) {
        EXPECT_EQ(static_cast<TZZGSQueryForm &>(d).ZTComboBox->count(), 0);
        ModalScript::clickOk(d);
        EXPECT_TRUE(d.isVisible());
        return ModalScript::clickCancel(d);
    });
    preview(*form);
    // The refused OK may add a box of its own, so only the first one is checked: the error from
    // loading the books.
    ASSERT_GE(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes().first().text, QStringLiteral("账套表不可用"));
    EXPECT_EQ(boxes.boxes().first().caption, QStringLiteral("获取账套列表"));
    EXPECT_TRUE(host.envelopes().isEmpty());
    EXPECT_FALSE(form->rgSjll->opened());
}

} // namespace
