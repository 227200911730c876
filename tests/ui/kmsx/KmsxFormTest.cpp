/*
 * Tests the account list window: its opening requests, the texts in its grid, locating a row by
 * code, deleting, viewing and the two exports. The window loads its data while it is being
 * created, so a test queues the host's replies and sets the configuration first and creates the
 * window after that. Later reloads, caused by a change of book, a refresh or a script export, each
 * use up a further Account_QN_GetData reply. The configuration file and the save-file handler are
 * process-wide settings, so the fixtures take them back when a test ends.
 */
#include "KmsxHostScript.h"
#include "XlsxReader.h"

#include "framework/Base_ListFrame.h"
#include "kmsx/Tool_KMSX.h"
#include "kmsx/Tool_KMSX_Edit.h"
#include "kmsx/Tool_KMSX_Script.h"
#include "qnPubUtils.h"
#include "support/ModalScript.h"
#include "support/MsgBoxRecorder.h"
#include "widgets/ActionList.h"
#include "widgets/DBGridEh.h"

#include "data/DataSet.h"

#include <qnCommon.h>
#include <qnfa/Qnwaitform.h>
#include <qnlib/HostHooks.h>
#include <qnlib/Qnctrls.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace kmsxtest;
using testsupport::ModalScript;
using testsupport::MsgBoxRecorder;
using testsupport::ScriptedHost;

namespace {
QList<QVariantList> sampleRows()
{
    // Four records chosen for the translations in the grid. The second is all defaults apart from
    // its book and has the code 1102, a prefix of the two codes after it, so locating by prefix
    // has something to tell apart. The market 7 in the last has no name in the lookups.
    return {
        accountRow({{"VC_CODE", "1002"},
                    {"VC_NAME_QN", "银行存款"},
                    {"L_SCLB", 0},
                    {"L_TZLX", 0},
                    {"L_ZTBH", 9999}}),
        accountRow({{"L_ZTBH", 9999}}),
        accountRow({{"VC_CODE", "110201"},
                    {"VC_NAME_QN", "股票投资"},
                    {"L_SCLB", 9999},
                    {"L_DKFX", -1},
                    {"L_ZTBH", 9999},
                    {"VC_JSBZ", "USD"},
                    {"L_QSSD", 1},
                    {"L_CCFL", 502}}),
        accountRow({{"VC_CODE", "11020101"},
                    {"VC_NAME_QN", "上交所A股成本"},
                    {"L_SCLB", 7},
                    {"L_ZTBH", 9999},
                    {"C_DYJYRLX", "9"},
                    {"VC_MXFS", "01"}}),
    };
}

// Opens the window against a scripted host and gives short access to its data set, current code
// and cell texts.
class KmsxWindow : public testing::Test
{
protected:
    // The host's option list comes from a configuration file of the test's own (through qnCommon),
    // never from whatever lies beside the test program.
    void SetUp() override { setOptions(QStringLiteral("12,160,201")); }
    // The path is global to qnCommon and the file goes away with configDir, so it must not stay
    // set for the next test.
    void TearDown() override { qnCommonSetConfigFile(QString()); }
    // Rewrites the whole file, so a test may call it again with other options. It must run before
    // the window is opened, because the option goes into the first book request.
    void setOptions(const QString &addedValue)
    {
        const QString ini = configDir.filePath(QStringLiteral("host.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[SysInfo]\nAddedValue=" + addedValue.toUtf8() + "\n");
        f.close();
        qnCommonSetConfigFile(ini);
    }
    // Creates and shows the window; the first load answers with rows.
    std::unique_ptr<TKMSXForm> open(const QList<QVariantList> &rows = sampleRows(),
                                    const LookupData &data = {})
    {
        // The lookup replies and the rows are queued before the constructor runs, since it sends
        // these requests itself.
        queueFormCreate(host, data);
        host.reply(QStringLiteral("Account_QN_GetData"), 0, accountXml(rows));
        auto w = std::make_unique<TKMSXForm>(nullptr);
        w->show();
        return w;
    }
    static qnfa::DataSet *data(TKMSXForm &w) { return w.ListFrame->dataSet(); }
    static QString currentCode(TKMSXForm &w) { return data(w)->fieldText(QStringLiteral("VC_CODE")); }
    // Returns the text as the grid shows it, after codes have been replaced by names. recNo counts
    // from 1.
    static QString shown(TKMSXForm &w, int recNo, const char *field)
    {
        return FindGridColumn(w.ListFrame->DBGridEh1, QLatin1String(field))->displayText(recNo);
    }

    QTemporaryDir configDir;
    ScriptedHost host;
    MsgBoxRecorder boxes;
};
} // namespace

TEST_F(KmsxWindow, BookRequestCarriesTheTemplateOption)
{
    // The option 160 counts only as a whole entry of the comma-separated list, at any place in it.
    // 1600 contains it and 0160 has the same number, yet both give 0, so neither a substring
    // search nor a comparison of numbers would do.
    const std::pair<const char *, const char *> cases[] = {{"12,160,201", "1"}, {"160", "1"},  {"1,160", "1"},
                                                           {"1600,16", "0"},    {"0160", "0"}, {"", "0"}};
    for (const auto &[options, flag] : cases) {
        // Forgets the calls of the pass before, so that the request checked below must come from
        // this window.
        host.clear();
        setOptions(QLatin1String(options));
        auto w = open();
        EXPECT_EQ(host.lastParam("TSYSINFO_GetBook"),
                  QStringLiteral("<Param bxmbxzz=\"%1\"/>").arg(QLatin1String(flag)))
            << "options " << options;
    }
}

TEST_F(KmsxWindow, CreationAsksTheHostInOrderAndPreselectsTheTemplateBook)
{
    auto w = open();
    EXPECT_EQ(w->objectName(), QStringLiteral("KMSXForm"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("会计科目属性设置"));
    EXPECT_EQ(w->size(), QSize(907, 480));
    QStringList asked = host.services();
    asked.removeAll(QStringLiteral("Host_Dictionary"));
    // The lookups come before the data, and the data request comes last because it needs the book
    // that was preselected from the first reply.
    EXPECT_EQ(asked, (QStringList{"TSYSINFO_GetBook", "DicClass_List", "TMXFS_GetData", "Exchange_List_Enum2",
                                  "TDICTIONARY_GetName", "Account_QN_GetData"}));
    EXPECT_EQ(host.lastParam("TSYSINFO_GetBook"), QStringLiteral("<Param bxmbxzz=\"1\"/>"));
    EXPECT_EQ(host.lastParam("DicClass_List"), QStringLiteral("<Param DicClassFlag = \"10205\"/>"));
    EXPECT_EQ(host.lastParam("TMXFS_GetData"), QString());
    EXPECT_EQ(host.lastParam("Account_QN_GetData"), QStringLiteral("<Param FundID=\"9999\"/>"));
    // The dictionary calls are left out of this check; the other requests must all be sent with
    // the ansi flag set.
    for (const ScriptedHost::Call &c : host.calls()) {
        if (c.service != QLatin1String("Host_Dictionary")) {
            EXPECT_TRUE(c.ansi) << c.service.toStdString();
        }
    }
    EXPECT_EQ(w->cbZT->count(), 2);
    EXPECT_EQ(w->cbZT->currentText(), QStringLiteral("基金模板账套"));
    // 9999 is selected although it is not asked for by the test, and the data request above
    // already carries it.
    EXPECT_EQ(w->CurrentBook(), QStringLiteral("9999"));
    EXPECT_EQ(data(*w)->recordCount(), 4);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(KmsxWindow, GridShowsTheColumnsWithNamesForCodes)
{
    auto w = open();
    DBGridEh *grid = w->ListFrame->DBGridEh1;
    ASSERT_EQ(grid->columnCount(), 29);
    EXPECT_EQ(grid->column(0)->fieldName(), QStringLiteral("VC_CODE"));
    EXPECT_EQ(grid->column(1)->width(), 200);
    EXPECT_EQ(grid->column(28)->title(), QStringLiteral("辅助核算"));
    EXPECT_EQ(grid->frozenCols(), 2);
    EXPECT_TRUE(w->ListFrame->SortEnabled());
    EXPECT_TRUE(FindGridColumn(grid, QStringLiteral("L_DKFX"))->titleEllipsis());
    // The name is given in lower case on purpose: columns are found regardless of case.
    EXPECT_EQ(FindGridColumn(grid, QStringLiteral("l_sclb"))->alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    struct Case
    {
        int recNo;
        const char *field;
        const char *text;
    };
    // Three ways of showing a code meet in L_SCLB: 1 becomes its name, 0 and 9999 show as numbers,
    // and 7, which no lookup knows, shows as empty. In L_DKFX the stored -1 reads 空 and the
    // default 多.
    const QList<Case> cases = {
        {1, "L_SCLB", "0"},
        {2, "L_SCLB", "上海证券交易所"},
        {3, "L_SCLB", "9999"},
        {4, "L_SCLB", ""},
        {1, "L_TZLX", ""},
        {2, "L_TZLX", "可供交易"},
        {2, "L_ZQLB", "债券"},
        {2, "VC_JSBZ", "CNY_人民币"},
        {3, "VC_JSBZ", "USD_美元"},
        {2, "C_DYJYRLX", "上海证券交易所交易日"},
        {4, "C_DYJYRLX", "自然日"},
        {4, "VC_MXFS", "按证券代码明细"},
        {2, "L_QSSD", ""},
        {3, "L_QSSD", "T+1"},
        {2, "L_DKFX", "多"},
        {3, "L_DKFX", "空"},
        {2, "L_CBBZ", "√"},
        {2, "L_ZDZJ", ""},
        {3, "L_CCFL", "融资融券交易性金融负债"},
        {2, "L_CCFL", "普通"},
        {2, "VC_BZW", "0000000000"},
        {2, "VC_NAME_QN", "交易性金融资产"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shown(*w, c.recNo, c.field), QString::fromUtf8(c.text)) << c.recNo << " " << c.field;
}

TEST_F(KmsxWindow, WithoutTheTemplateBookNothingIsSelectedUntilABookIsChosen)
{
    LookupData data;
    // Neither book is 9999, so there is nothing to preselect, and the first request goes out with
    // an empty FundID.
    data.books = {{"1", "华夏成长证券投资基金"}, {"2", "博时价值增长混合基金"}};
    auto w = open({}, data);
    EXPECT_EQ(w->cbZT->currentIndex(), -1);
    EXPECT_EQ(host.lastParam("Account_QN_GetData"), QStringLiteral("<Param FundID=\"\"/>"));
    // Has to be queued before the index changes, because choosing a book reloads at once.
    host.reply(QStringLiteral("Account_QN_GetData"), 0, accountXml({accountRow()}));
    w->cbZT->setCurrentIndex(1);
    EXPECT_EQ(host.lastParam("Account_QN_GetData"), QStringLiteral("<Param FundID=\"2\"/>"));
    // Qualified because the local LookupData named data hides the fixture's function.
    EXPECT_EQ(KmsxWindow::data(*w)->recordCount(), 1);
}

TEST_F(KmsxWindow, AddEditAndDeleteStayDisabledAndViewFollowsTheRows)
{
    auto w = open();
    TBaseListFrame *f = w->ListFrame;
    // The first pass runs with the four sample rows and the second with none, as the refresh at
    // the end of the loop answers with an empty list. Add, edit and delete are disabled in both;
    // view is enabled only while there is a row.
    for (int pass = 0; pass < 2; ++pass) {
        ActionList::updateAllLists();
        QApplication::processEvents();
        EXPECT_FALSE(f->acAdd->isEnabled());
        EXPECT_FALSE(f->acEdit->isEnabled());
        EXPECT_FALSE(f->acDel->isEnabled());
        EXPECT_TRUE(f->acOpen->isVisible());
        EXPECT_EQ(f->acOpen->isEnabled(), pass == 0);
        // Nothing runs them: not a trigger, not the list's execution.
        f->acAdd->trigger();
        f->ActionList1->execute(f->acDel);
        EXPECT_EQ(host.callsTo(QStringLiteral("Account_QN_DelRecord")).size(), 0);
        host.reply(QStringLiteral("Account_QN_GetData"), 0, accountXml({}));
        f->RefreshList();
    }
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(KmsxWindow, TypingACodeLocatesTheFirstRowThatStartsWithIt)
{
    auto w = open();
    // 1102 is also the beginning of 110201 and 11020101; the first match in list order wins, which
    // is the second record.
    w->edtKMDW->setText(QStringLiteral("1102"));
    EXPECT_EQ(currentCode(*w), QStringLiteral("1102"));
    w->edtKMDW->setText(QStringLiteral("110201"));
    EXPECT_EQ(currentCode(*w), QStringLiteral("110201"));
    w->edtKMDW->setText(QStringLiteral("110201019")); // no code starts with it: the row stays
    EXPECT_EQ(currentCode(*w), QStringLiteral("110201"));
    // A change of book reloads and applies the text again.
    host.reply(QStringLiteral("Account_QN_GetData"), 0,
               accountXml({accountRow({{"VC_CODE", "1001"}}), accountRow({{"VC_CODE", "11020101"}}),
                           accountRow({{"VC_CODE", "11020102"}})}));
    // The text stays in the field when the book changes. After the reload the search runs again
    // over the new rows: 1001 does not match, and 11020101 comes before 11020102.
    w->edtKMDW->setText(QStringLiteral("1102010"));
    w->cbZT->setCurrentIndex(0);
    EXPECT_EQ(host.lastParam("Account_QN_GetData"), QStringLiteral("<Param FundID=\"1\"/>"));
    EXPECT_EQ(currentCode(*w), QStringLiteral("11020101"));
}

TEST_F(KmsxWindow, FailuresAreReportedUnderTheirCaptions)
{
    // Queued by hand, because open() would queue good replies. TDICTIONARY_GetName is answered
    // with success but broken XML, which must be reported just like a failed call.
    host.reply(QStringLiteral("TSYSINFO_GetBook"), -1, {}, QStringLiteral("账套表不可用"));
    host.reply(QStringLiteral("DicClass_List"), -1, {}, QStringLiteral("证券类别不可用"));
    host.reply(QStringLiteral("TMXFS_GetData"), -1, {}, QString()); // no text: no message
    host.reply(QStringLiteral("Exchange_List_Enum2"), -1, {}, QStringLiteral("币种不可用"));
    host.reply(QStringLiteral("TDICTIONARY_GetName"), 0, QStringLiteral("<RECORDSET><oops"));
    host.reply(QStringLiteral("Account_QN_GetData"), -1, {}, QString());
    answerDictionaries(host);
    TKMSXForm w(nullptr);
    w.show();
    QStringList captions;
    for (const MsgBoxRecorder::Box &b : boxes.boxes())
        captions << QStringLiteral("%1/%2").arg(b.caption).arg(b.flags);
    // The boxes follow the order of the requests. A lookup that fails without a text stays silent,
    // so 获取明细方式 is missing, but the data request is reported even with an empty text, and with
    // other flags.
    EXPECT_EQ(captions, (QStringList{"获取账套/48", "获取证券类别/48", "获取结算币种/48", "获取交易日类型/48",
                                     "获取数据错误/16"}));
    EXPECT_EQ(boxes.boxes().at(0).text, QStringLiteral("账套表不可用"));
    EXPECT_EQ(w.cbZT->currentIndex(), -1);
    // Without a security-kind list the column shows the stored values.
    EXPECT_TRUE(FindGridColumn(w.ListFrame->DBGridEh1, QStringLiteral("L_ZQLB"))->keyList().isEmpty());
}

TEST_F(KmsxWindow, FailedReloadKeepsTheRows)
{
    auto w = open();
    // The reply fails after a good first load. The old rows must stay, as the failed answer brings
    // nothing to replace them with.
    host.reply(QStringLiteral("Account_QN_GetData"), -1, {}, QStringLiteral("连接断开"));
    w->ListFrame->RefreshList();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("连接断开"));
    EXPECT_EQ(boxes.last().caption, QStringLiteral("获取数据错误"));
    EXPECT_EQ(boxes.last().flags, 16);
    EXPECT_EQ(data(*w)->recordCount(), 4);
}

TEST_F(KmsxWindow, DeletionAsksThenSendsTheBookAndCode)
{
    auto w = open();
    // With the answer 2 the question counts as declined: the function returns false and no request
    // is sent. No answer is set for the calls further down, and there the deletion goes ahead.
    boxes.answer(2);
    EXPECT_FALSE(w->ListFrameDelNode(QStringLiteral("1102")));
    EXPECT_EQ(boxes.last().text, QStringLiteral("请确认是否删除所选的科目属性记录"));
    EXPECT_EQ(boxes.last().caption, QStringLiteral("确认删除"));
    EXPECT_EQ(boxes.last().flags, 289);
    EXPECT_TRUE(host.callsTo(QStringLiteral("Account_QN_DelRecord")).isEmpty());

    host.reply(QStringLiteral("Account_QN_DelRecord"), 1);
    EXPECT_TRUE(w->ListFrameDelNode(QStringLiteral("1102")));
    EXPECT_EQ(host.lastParam("Account_QN_DelRecord"), QStringLiteral("<Param ztbh=\"9999\" code=\"1102\"/>"));

    host.reply(QStringLiteral("Account_QN_DelRecord"), -1, {}, QStringLiteral("记录已被引用"));
    // The code holds the five characters that XML reserves. They have to arrive as entities,
    // otherwise the quote would end the attribute early and the host would read a broken request.
    EXPECT_FALSE(w->ListFrameDelNode(QStringLiteral("1\"<&>'")));
    EXPECT_EQ(host.lastParam("Account_QN_DelRecord"),
              QStringLiteral("<Param ztbh=\"9999\" code=\"1&quot;&lt;&amp;&gt;&apos;\"/>"));
    EXPECT_EQ(boxes.last().caption, QStringLiteral("删除科目属性记录"));
    EXPECT_EQ(boxes.last().flags, 48);
}

TEST_F(KmsxWindow, ViewOpensTheEditorOnTheCurrentRow)
{
    auto w = open();
    // Moves to the third record, so the code passed to the editor must come from the current row
    // and not from the first one.
    w->edtKMDW->setText(QStringLiteral("110201"));
    ModalScript modal;
    QString shownCode;
    bool okVisible = true;
    modal.then([&](QDialog &d) {
        shownCode = d.findChild<QLineEdit *>(QStringLiteral("edtKMDM"))->text();
        okVisible = d.findChild<QWidget *>(QStringLiteral("BBtnOK"))->isVisible();
        return ModalScript::clickCancel(d);
    });
    // The editor sends its own lookups and reads the record again, so it needs a set of replies of
    // its own; the row with index 2 is the third record.
    queueEditorCreate(host, accountXml({sampleRows().at(2)}));
    // Brings the enabled state up to date first, since Qt ignores a trigger on a disabled action.
    ActionList::updateAllLists();
    w->ListFrame->acOpen->trigger();
    EXPECT_EQ(modal.shown(), QStringList{QStringLiteral("KMSXEditForm")});
    EXPECT_EQ(host.lastParam("Account_QN_GetRecord"),
              QStringLiteral("<Param ztbh=\"9999\" code=\"110201\"/>"));
    EXPECT_EQ(shownCode, QStringLiteral("110201"));
    EXPECT_FALSE(okVisible);
    // The routine leaves its mode and book in Tool_KMSX_Edit, where they can still be read after
    // the dialog has closed.
    EXPECT_EQ(Tool_KMSX_Edit::EditMode, 1);
    EXPECT_EQ(Tool_KMSX_Edit::EditFundID, 9999);
}

namespace {
// Adds a temporary folder for the files and a replacement for the save dialog, so that exports run
// without a user.
class KmsxExports : public KmsxWindow
{
protected:
    void TearDown() override
    {
        // The handler is global and captures this fixture, so it has to go before the object does;
        // a later call would otherwise use a dead object.
        qnlib::setSaveFileHandler({});
        KmsxWindow::TearDown();
    }
    void answerSave(const QString &fileName)
    {
        // Notes the proposed name, the filter and the suffix in asked, then returns the given path
        // as if the user had chosen it. An empty string plays the cancelled dialog.
        qnlib::setSaveFileHandler(
            [this, fileName](QWidget *, const QString &name, const QString &filter, const QString &suffix) {
                asked << name << filter << suffix;
                return fileName;
            });
    }
    QTemporaryDir dir;
    QStringList asked;
};
} // namespace

TEST_F(KmsxExports, ScriptButtonWritesTheBookAndComesBackToTheRow)
{
    auto w = open();
    w->edtKMDW->setText(QStringLiteral("110201"));
    const QString path = dir.filePath(QStringLiteral("9999_taccount_qn.sql"));
    answerSave(path);
    const QList<QVariantList> raw = {accountRow({{"L_ZTBH", 9999}}),
                                     accountRow({{"VC_CODE", "110201"}, {"L_ZTBH", 9999}})};
    // The export uses its own raw data request; the second reply serves the reload of the list
    // that follows a successful export.
    host.reply(QStringLiteral("Account_QN_GetRawData"), 0, accountXml(raw));
    host.reply(QStringLiteral("Account_QN_GetData"), 0, accountXml(sampleRows()));
    w->ToolButton10->click();
    EXPECT_EQ(asked, (QStringList{"9999_taccount_qn", "*.sql", "sql"}));
    EXPECT_EQ(host.lastParam("Account_QN_GetRawData"), QStringLiteral("<Param ztbh=\"9999\"/>"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared with the bytes that buildScript makes from the same records, so this test covers
    // the way into the file and leaves the script's content to that function.
    EXPECT_EQ(f.readAll(), kmsx::buildScript(QStringLiteral("9999"), accountRecordset(raw)));
    EXPECT_EQ(host.callsTo(QStringLiteral("Account_QN_GetData")).size(), 2); // reloaded
    // The reload returns the list from the start, so the row has to be found again by its code.
    EXPECT_EQ(currentCode(*w), QStringLiteral("110201"));
    EXPECT_FALSE(qnfa::isWaitFormShown());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(KmsxExports, ScriptCancelledOrFailingWritesNothingElse)
{
    auto w = open();
    // An empty name means cancelled. The name is asked for before the data is fetched, so a cancel
    // costs no request at all.
    answerSave(QString());
    w->ToolButton10->click();
    EXPECT_TRUE(host.callsTo(QStringLiteral("Account_QN_GetRawData")).isEmpty());

    const QString path = dir.filePath(QStringLiteral("x.sql"));
    answerSave(path);
    host.reply(QStringLiteral("Account_QN_GetRawData"), -1, {}, QString());
    w->ToolButton10->click();
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, QStringLiteral("获取数据错误"));
    EXPECT_EQ(boxes.last().flags, 16);
    // The wait window has to be gone after a failure too, not only at the end of a successful
    // export.
    EXPECT_FALSE(qnfa::isWaitFormShown());

    // Nothing came back: no script (one with only its delete would empty the book).
    host.reply(QStringLiteral("Account_QN_GetRawData"), 0, QString());
    w->ToolButton10->click();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(boxes.count(), 2);

    // An unwritable file is reported; the list is not reloaded.
    answerSave(dir.filePath(QStringLiteral("missing/x.sql")));
    // The data arrives this time and the failure comes from the file, as the folder missing does
    // not exist. The box has to name the path, so the user can see which place could not be
    // written.
    host.reply(QStringLiteral("Account_QN_GetRawData"), 0, accountXml({accountRow()}));
    w->ToolButton10->click();
    ASSERT_EQ(boxes.count(), 3);
    EXPECT_EQ(boxes.last().caption, QStringLiteral("导出SQL脚本"));
    EXPECT_EQ(boxes.last().flags, 16);
    EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("missing")));
    // The one request is from opening the window; none of the failed exports has reloaded the
    // list.
    EXPECT_EQ(host.callsTo(QStringLiteral("Account_QN_GetData")).size(), 1);
    EXPECT_FALSE(qnfa::isWaitFormShown());
}

TEST_F(KmsxExports, ExcelButtonExportsTheShownTexts)
{
    KMSX_REQUIRE_XLSX_READER();
    auto w = open();
    const QString path = dir.filePath(QStringLiteral("kmsx.xlsx"));
    answerSave(path);
    w->btnExcel->click();
    EXPECT_EQ(asked.value(0), QStringLiteral("会计科目属性设置.xlsx"));
    XlsxSheet s;
    QString error;
    ASSERT_TRUE(readXlsx(path, s, &error)) << error.toStdString();
    // Two rows stand above the four records, the title and the column heads. Record n is therefore
    // at index n + 1: the second at 3, the third at 4.
    ASSERT_EQ(s.rows.size(), 2 + 4);
    EXPECT_EQ(s.rows.at(0).value(0), QStringLiteral("会计科目属性设置"));
    EXPECT_EQ(s.rows.at(1).size(), 29);
    EXPECT_EQ(s.rows.at(1).value(2), QStringLiteral("交易市场"));
    // The cells must hold the texts that the grid shows, such as the market's name, and not the
    // stored codes.
    const QStringList row2 = s.rows.at(3);
    EXPECT_EQ(row2.value(0), QStringLiteral("1102"));
    EXPECT_EQ(row2.value(2), QStringLiteral("上海证券交易所"));
    EXPECT_EQ(row2.value(9), QStringLiteral("可供交易"));
    EXPECT_EQ(row2.value(10), QStringLiteral("CNY_人民币"));
    EXPECT_EQ(row2.value(23), QStringLiteral("√"));
    EXPECT_EQ(s.rows.at(4).value(24), QStringLiteral("空"));
    // Freezing at A3 keeps the title and the column heads in view while the records scroll.
    EXPECT_EQ(s.freezePanes, QStringLiteral("A3"));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(KmsxExports, ScriptNeedsABookWhoseIdIsANumber)
{
    LookupData data;
    // The first id is text that only begins with a number. The script is built from the book's id,
    // so such an id must stop the export.
    data.books = {{"1 or 1=1", "来历不明的账套"}, {"2", "博时价值增长混合基金"}};
    auto w = open({}, data);
    answerSave(dir.filePath(QStringLiteral("x.sql")));
    w->ToolButton10->click(); // no book chosen
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("请先选择账套"));
    host.reply(QStringLiteral("Account_QN_GetData"), 0, accountXml({}));
    // Selecting the book reloads the list, which is why an empty answer was queued before. The
    // click that follows must be refused for the id and not for a missing selection.
    w->cbZT->setCurrentIndex(0);
    w->ToolButton10->click();
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().caption, QStringLiteral("导出SQL脚本"));
    // Both refusals come before the save dialog: no name was asked for, no data requested and no
    // file written.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(host.callsTo(QStringLiteral("Account_QN_GetRawData")).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.sql"))));
}
