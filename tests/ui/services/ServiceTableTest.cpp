// Every business service of both tools, one row each: the host refuses it, and the refusal is told
// under the service's own caption and flags (or not at all where the service reports nothing), the
// window or dialog then behaves as it should, and the request went through the service's overload
// of BussinessMethod (wide or ANSI) or through BussinessMethodEx.
#include "ui/kmsx/KmsxHostScript.h"
#include "ui/zzgs_catalogue/CatalogueFixture.h"
#include "ui/zzgs_editor/EditorFixture.h"

#include "framework/Base_ListFrame.h"
#include "kmsx/Tool_KMSX.h"
#include "kmsx/Tool_KMSX_Edit.h"
#include "widgets/ActionList.h"
#include "widgets/DBGridEh.h"
#include "widgets/ReportListView.h"
#include "zzgs/Tool_ZZGS.h"
#include "zzgs/Tool_ZZGS_AccFZHS.h"
#include "zzgs/Tool_ZZGS_AccProp.h"
#include "zzgs/Tool_ZZGS_Item.h"
#include "zzgs/Tool_ZZGS_Items.h"
#include "zzgs/Tool_ZZGS_New.h"
#include "zzgs/Tool_ZZGS_Param.h"
#include "zzgs/Tool_ZZGS_PzCondition.h"

#include "data/DataSet.h"

#include <qnCommon.h>
#include <qnfa/Dllinterface.h>
#include <qnfa/Qnwaitform.h>
#include <qnlib/Application.h>
#include <qnlib/HostHooks.h>
#include <qnlib/Qnctrls.h>
#include <qnlib/Qniniutils.h>

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
using testsupport::ModalScript;
using testsupport::xmlFor;
namespace DT = qnfa::DataType;

// Wide and Ansi are told apart by the ansi flag the scripted host records with each named call. Ex
// requests carry no service name here and are looked for among the host's envelopes instead.
enum class Overload { Wide, Ansi, Ex };

// Row's std::function takes a ServiceRefusal, while ServiceRefusal derives from a template on Row.
// Declaring the class first breaks that circle, since a reference parameter needs no complete
// type.
class ServiceRefusal;

// One row is run by three tests, each with a fresh fixture: with an error text, with an empty one,
// and again with the text to look at the overload. The checks inside run must therefore hold for
// both kinds of error, or branch on error.isEmpty() as the attribute picker rows do.
struct Row
{
    // Becomes the last part of the GoogleTest name, so it must be unique among the rows and use
    // only letters, digits and underscores.
    const char *name;    // the test's name
    // Compared with the full service name. Several rows may share a service, for example
    // FZHS_Item, which the editor page sends wide and the picker sends ANSI.
    const char *service; // as the host receives it ("" for BussinessMethodEx)
    // Holds for every call to the service during run, not just the refused one, so a row must not
    // pass through a second place that sends the same service by another overload.
    Overload overload;
    // UTF-8 text, converted with fromUtf8 before it is compared. With nullptr the tests check only
    // that no box shows the refusal; boxes with other texts are ignored.
    const char *caption; // the message box's title; nullptr: the refusal is not told
    // Compared for equality with the flags of the recorded box, and not looked at when caption is
    // nullptr.
    int flags;
    // If false, a refusal with an empty text must leave no empty message box behind. If true,
    // exactly one empty box under the same caption and flags is expected.
    bool toldWhenEmpty; // told even when the host gives no error text
    // Drives the window so that the host refuses the service with this error text (queued first,
    // so that it answers the service's first call), and checks how the window goes on.
    std::function<void(ServiceRefusal &t, const QString &error)> run;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Row's namespace.
// Without it a failing test would print the parameter as raw bytes.
void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.name;
}

// The helpers and the recorders are public because the rows' lambdas are not members and reach
// everything through the reference t. Helpers that open a window queue the host's answers first,
// since the window asks for them while it is built or shown. A row that wants the first call
// refused queues its refusal before calling the helper; one that wants a later call refused queues
// it afterwards.
class ServiceRefusal : public testing::TestWithParam<Row>
{
protected:
    // Sets process-wide state of the libraries, which TearDown resets where it would point into
    // this test's temporary directory.
    void SetUp() override
    {
        FreeZZGSQueryForm(); // the query dialog lives on between previews
        qnfa::setHostLibraryPath(QStringLiteral(HOST_LIBRARY_DIR)); // qnCommon answers the dictionaries
        // The directory is unique to the test, so no settings carry over from an earlier one.
        const QString ini = dir.filePath(QStringLiteral("host.ini"));
        QFile f(ini);
        // A failed assertion here leaves SetUp at once, and GoogleTest then skips the test body,
        // so no row runs without its configuration.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[SysInfo]\nAddedValue=12\n");
        // Closing flushes QFile's buffer. The text has to be on disk before the path is handed to
        // qnCommon on the next line.
        f.close();
        qnCommonSetConfigFile(ini);
        // This file does not exist yet, so windows start without stored settings, and whatever is
        // written goes away with the directory.
        qnlib::setIniFilename(dir.filePath(QStringLiteral("positions.ini")));
        // Answers calls that have no queued reply. Dictionaries succeed; any other service fails
        // with -1 and a text naming it. That text is neither empty nor equal to kRefusal, so a box
        // caused by an unscripted call is not counted as the refusal under test.
        host.setFallback([](const testsupport::ScriptedHost::Call &call, QVariant &result, QString &error) {
            if (call.service != QLatin1String("Host_Dictionary")) {
                error = QStringLiteral("no scripted answer for ") + call.service;
                return -1;
            }
            // The dictionary is recognised by words in the request: voucher classes first, then
            // markets, and anything else gets the currencies.
            if (call.param.contains(QStringLiteral("凭证分类")))
                result = zzgsui::dictionaryXml();
            else
                result = kmsxtest::pairsXml(QStringLiteral("VC_CODE"), QStringLiteral("VC_NAME"),
                                            call.param.contains(QStringLiteral("交易市场"))
                                                ? kmsxtest::LookupData().markets
                                                : kmsxtest::LookupData().currencies);
            return 0;
        });
    }
    // Runs before the members are destroyed, so the libraries let go of the ini paths while the
    // directory still exists.
    void TearDown() override
    {
        FreeZZGSQueryForm();
        // The Attributes_Script row installs a handler that returns a path inside this test's
        // directory; an empty one takes it out again.
        qnlib::setSaveFileHandler({});
        qnlib::setIniFilename(QString());
        qnCommonSetConfigFile(QString());
    }

public:
    // The catalogue with two books, three voucher types and two formulas of book 1.
    std::unique_ptr<TZZGSForm> catalogue()
    {
        // These answers queue up behind any the row has already given for the same service. In
        // Catalogue_BookList the refusal is therefore used first and this book list is left over.
        host.reply(QStringLiteral("Account_QN_ZZGS_Port"), 0, zzgsui::booksXml());
        host.reply(QStringLiteral("Account_QN_ZZGS_Pzlx"), 0, zzgsui::typesXml());
        // Two formulas, 101 and 104, both of book 1. Rows that expect the list to keep its content
        // compare with this count of 2.
        host.reply(QStringLiteral("Account_QN_ZZGS"), 0,
                   zzgsui::formulasXml({{1, 101, QStringLiteral("7"), QStringLiteral("股票买入清算")},
                                        {1, 104, QStringLiteral("6"), QStringLiteral("基金管理费计提")}}));
        auto form = std::make_unique<TZZGSForm>(qnlib::Application::instance()->owner());
        // The show is part of the preparation: it builds the tree, so later calls made by a row
        // are refreshes and no longer first loads.
        form->show();
        return form;
    }
    // A missing data set gives -1, which keeps it apart from an open but empty one with 0.
    static int rows(qnfa::DataSet *ds) { return ds ? ds->recordCount() : -1; }

    // The formula editor on formula [7, 3, "02"] with vouchers 1, 1, 2, 3.
    std::unique_ptr<TZZGSItemsForm> editor()
    {
        // Sticky because the editor asks for a condition per voucher and may ask again when it
        // repaints; a single answer would run out and the fallback would refuse the rest.
        host.reply(QStringLiteral("Account_QN_ZZGS_GetPzCondition"), 0, zzgseditor::conditionXml({}, {}))
            .sticky(QStringLiteral("Account_QN_ZZGS_GetPzCondition"));
        host.reply(QStringLiteral("Account_QN_ZZGS_Links"), 0, zzgseditor::linksXml({}));
        // The list gets 7 rows from these 4 entries, one extra row for each of the vouchers 1, 2
        // and 3. Record 1 belongs to voucher 1 itself, record 2 is entry 1 and record 3 is entry
        // 2, which is why rows select record 2 to reach an entry.
        host.reply(QStringLiteral("Account_QN_ZZGS_Items"), 0, zzgseditor::itemsXml(entries()));
        auto form = std::make_unique<TZZGSItemsForm>();
        // The formula's own row, handed over directly instead of being read from the host. Its key
        // fields must agree with the key and the parameter text given to LoadFormula: book 7,
        // formula 3, type 02.
        const qnfa::Recordset rs = testsupport::recordsetFor(
            {testsupport::field("L_ZTBH", DT::Integer), testsupport::field("L_BH", DT::Integer),
             testsupport::field("VC_TYPE"), testsupport::field("l_sqltype", DT::Integer)},
            {{7, 3, QStringLiteral("02"), 7}});
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(form->LoadFormula({7, 3, QStringLiteral("02")}, rs,
                                      QStringLiteral("<Param FundID=\"7\" ItemID=\"3\" Pzlx=\"02\"/>")));
        return form;
    }
    // Each entry is its number, its voucher and its text. Entries 1 and 2 share voucher 1, so
    // entry and voucher numbers differ from entry 2 on.
    static QList<zzgseditor::Entry> entries()
    {
        return {{1, 1, QStringLiteral("一")},
                {2, 1, QStringLiteral("二")},
                {3, 2, QStringLiteral("三")},
                {4, 3, QStringLiteral("四")}};
    }
    // What Account_QN_ZZGS_Item gives for an entry of voucher 1.
    // Every field the entry editor reads (an answer lacking one is refused: its save would blank it).
    static QString itemRow() { return zzgseditor::itemXml(1, QStringLiteral("旧说明")); }

    // The attribute window on the template book with two rows.
    std::unique_ptr<TKMSXForm> kmsxWindow()
    {
        // This also sets the host's fallback again, with one that knows markets and currencies but
        // no voucher classes.
        kmsxtest::queueFormCreate(host);
        // Two rows, 1102 and its sub-account 110201, both of book 9999. The deletion row names
        // 1102 and then expects both to be still listed.
        host.reply(QStringLiteral("Account_QN_GetData"), 0,
                   kmsxtest::accountXml({kmsxtest::accountRow({{"VC_CODE", "1102"}, {"L_ZTBH", 9999}}),
                                         kmsxtest::accountRow({{"VC_CODE", "110201"}, {"L_ZTBH", 9999}})}));
        auto w = std::make_unique<TKMSXForm>(nullptr);
        w->show();
        return w;
    }
    // An empty key list means that no codes are translated to names in that column. A column that
    // cannot be found gives false, so a misspelt field name fails the test instead of passing it.
    static bool keyListEmpty(TKMSXForm &w, const char *field)
    {
        DBGridColumnEh *c = FindGridColumn(w.ListFrame->DBGridEh1, QLatin1String(field));
        return c && c->keyList().isEmpty();
    }
    // Code and book are those the edit rows pass to EditKMSX, 110201 and 9999.
    static QString storedRow()
    {
        return kmsxtest::accountXml(
            {kmsxtest::accountRow({{"VC_CODE", "110201"}, {"VC_NAME_QN", "股票投资"}, {"L_ZTBH", 9999}})});
    }
    // The editor with these SQL texts, previewed on book 12: the query dialog is answered.
    std::unique_ptr<TZZGSItemsForm> preview(const QString &sql, const QString &flowSql)
    {
        // Account_List and the BussinessMethodEx answers are not queued here; the caller must have
        // done so, because they decide which of the two queries is refused.
        auto form = editor();
        form->Edt_SQL->setPlainText(sql);
        form->Edt_FCSQL->setPlainText(flowSql);
        // The answer is queued before the action runs, because the query dialog is modal and
        // execute does not return until it has been closed.
        modal.accept([](QDialog &d) {
            // An unchecked cast, valid only while the query dialog is the first dialog this action
            // opens.
            auto &q = static_cast<TZZGSQueryForm &>(d);
            // The number must be one of those in previewBooks, which lists books 1 and 12.
            q.ZTComboBox->SetValue(QStringLiteral("12"));
            q.MonthCalendar1->setSelectedDate(QDate(2024, 3, 15));
        });
        form->ActionList1->execute(form->Act_Query);
        return form;
    }
    static QString previewBooks()
    {
        return xmlFor({testsupport::field("L_ID", DT::Integer), testsupport::field("VC_NAME")},
                      {{1, QStringLiteral("华夏成长")}, {12, QStringLiteral("南方稳健")}});
    }
    // The columns are the ones the main SQL selects. L_BH is also the name the flow SQL uses for
    // its parameter.
    static QString previewRows()
    {
        return xmlFor({testsupport::field("L_BH", DT::Integer), testsupport::field("VC_SM")},
                      {{1, QStringLiteral("一")}, {2, QStringLiteral("二")}});
    }
    // An unchecked cast, to be used only inside callbacks for dialogs that AddKMSX or EditKMSX
    // opens.
    static TKMSXEditForm &kmsxForm(QDialog &d) { return static_cast<TKMSXEditForm &>(d); }
    // The editor of formula 3 of book 7, its note changed and saved: the save is refused with this
    // error, and the delete of the stored row written back as read is allowed, or refused with the
    // same error. The window stays open with the user's texts.
    void refusedSaveKeepsTheTexts(const QString &error, bool deleteRefused)
    {
        // The formula, its links and its entries are all answered, so the editor opens normally
        // and BussinessMethodEx is the only thing refused.
        host.reply(QStringLiteral("Account_QN_ZZGS"), 0, zzgseditor::formulaXml({zzgseditor::FormulaRow{}}));
        host.reply(QStringLiteral("Account_QN_ZZGS_Links"), 0, zzgseditor::linksXml({}));
        host.reply(QStringLiteral("Account_QN_ZZGS_Items"), 0, zzgseditor::itemsXml(entries()));
        host.reply(QStringLiteral("Account_QN_ZZGS_GetPzCondition"), 0, zzgseditor::conditionXml({}, {}))
            .sticky(QStringLiteral("Account_QN_ZZGS_GetPzCondition"));
        // The Ex answers have no name and are used in the order queued: this one for the save, the
        // next for the delete that follows it. The second answer decides the caption. If the
        // delete is allowed, the insert caption is told; if it is refused too, the delete caption
        // is told. Either way the text must appear once, although the host has given it twice in
        // the latter case.
        host.replyEx(-1, {}, error);
        if (deleteRefused)
            host.replyEx(-1, {}, error);
        else
            host.replyEx(1);
        // Dialog scripts are used in order. This one changes the note and accepts, which sends the
        // save.
        modal.accept([](QDialog &d) {
            d.findChild<QLineEdit *>(QStringLiteral("Edt_ZZGS_Note"))->setText(QStringLiteral("改过的"));
        });
        QString kept;
        // The window comes up a second time after the refusal. The note is read here, while the
        // dialog still exists, and cancelling ends the call.
        modal.cancel(
            [&](QDialog &d) { kept = d.findChild<QLineEdit *>(QStringLiteral("Edt_ZZGS_Note"))->text(); });
        EXPECT_FALSE(ShowZZGSItemsForm(QVariantList{7, 3, QStringLiteral("02")}));
        EXPECT_EQ(kept, QStringLiteral("改过的")) << "the window stays open with the user's texts";
    }
    // The entries of one of the attribute dialog's lists when the service that fills it refuses:
    // the dialog is opened for a new attribute, which is not added, and cancelled.
    int listCountWhenRefused(const QString &service, const QString &error,
                             qnlib::TqnComboBoxValue *TKMSXEditForm::*list)
    {
        // Queued before queueEditorCreate, which adds a good answer for the same service. The
        // first call therefore gets the refusal, and the other look-ups are filled as usual.
        host.reply(service, -1, {}, error);
        kmsxtest::queueEditorCreate(host);
        // Stays -1 if the dialog is not shown, so an expected count of 0 also proves that it was
        // opened.
        int count = -1;
        // The list is given as a pointer to member because the dialog does not exist until AddKMSX
        // creates it; it is applied inside the callback.
        modal.cancel([&](QDialog &d) { count = (kmsxForm(d).*list)->count(); });
        QVariant node;
        EXPECT_FALSE(AddKMSX(node, 9999));
        return count;
    }

    // The editor with one auxiliary-accounting kind, VC_DEPARTMENT, and entry 1 selected.
    std::unique_ptr<TZZGSItemsForm> editorWithDepartments()
    {
        // Must come before editor(), which asks for the kinds while it is created. Rows that call
        // editor() alone leave FZHS_List to the fallback, which refuses it, and so get no
        // auxiliary-accounting page.
        host.reply(QStringLiteral("FZHS_List"), 0,
                   zzgseditor::fzhsListXml({QStringLiteral("VC_DEPARTMENT")}));
        auto form = editor();
        form->itemsDataSet()->setRecNo(2); // entry 1
        return form;
    }
    // Codes and names count from 1: a count of 2 gives 01 with 部门1 and 02 with 部门2.
    static QString itemsOfKind(int count) // FZHS_Item: vc_code, vc_name
    {
        QList<QVariantList> rows;
        for (int i = 1; i <= count; ++i)
            rows << QVariantList{QStringLiteral("0%1").arg(i), QStringLiteral("部门%1").arg(i)};
        return xmlFor({testsupport::field("vc_code"), testsupport::field("vc_name")}, rows);
    }
    // The code is used as the name as well. Condition 0 goes with 等于, the first of the rows that
    // conditions() returns.
    static QString auxLinks(const QStringList &codes) // Account_QN_ZZGS_FZHSLinks, condition 0 each
    {
        QList<QVariantList> rows;
        for (const QString &c : codes)
            rows << QVariantList{c, c, QStringLiteral("等于"), 0};
        return xmlFor({testsupport::field("FZHSDM"), testsupport::field("FZHSMC"),
                       testsupport::field("FZHSTJ"), testsupport::field("VC_TJID", DT::Integer)},
                      rows);
    }
    // The numbers are not consecutive, so a position in the list cannot pass for a condition
    // number: 包含 is second but has number 4.
    static QString conditions()
    {
        return xmlFor({testsupport::field("L_TJID", DT::Integer), testsupport::field("VC_NAME")},
                      {{0, QStringLiteral("等于")}, {4, QStringLiteral("包含")}});
    }
    // The account-attribute picker's reads, each answered unless it is the one refused.
    void queueAttributePicker(const QString &refused, const QString &error)
    {
        // Attribute 1001 is in market 1 and 1002 has market 0; only 1002 is linked. The checks
        // build on this: two attributes in the list, with the market name read from the first.
        const QList<QPair<QString, QString>> reads{
            {QStringLiteral("Market_List_Enum2"),
             xmlFor({testsupport::field("L_SCLB"), testsupport::field("VC_NAME")},
                    {{QStringLiteral("1"), QStringLiteral("上海证券交易所")}})},
            {QStringLiteral("Account_QN_Propertys"),
             xmlFor({testsupport::field("vc_sxdm"), testsupport::field("vc_name_qn"),
                     testsupport::field("l_sclb", DT::Integer), testsupport::field("l_zqlb", DT::Integer),
                     testsupport::field("L_ZQLBMX1", DT::Integer),
                     testsupport::field("L_ZQLBMX2", DT::Integer)},
                    {{QStringLiteral("1001"), QStringLiteral("现金"), 1, 0, 0, 0},
                     {QStringLiteral("1002"), QStringLiteral("银行存款"), 0, 0, 0, 0}})},
            {QStringLiteral("Account_QN_ZZGS_Links2"),
             xmlFor({testsupport::field("vc_sxdm")}, {{QStringLiteral("1002")}})}};
        // An empty refused name matches no service, so all the reads succeed; the rows that refuse
        // the later update use it that way.
        for (const auto &r : reads) {
            if (r.first == refused)
                host.reply(r.first, -1, {}, error);
            else
                host.reply(r.first, 0, r.second);
        }
    }
    // The auxiliary-accounting picker's reads (two items, item 02 linked), each answered unless
    // it is the one refused.
    void queueAuxiliaryPicker(const QString &refused, const QString &error)
    {
        // With all three answered the picker shows item 01 unticked and item 02 ticked with
        // condition 0, which ticks() renders as "01:0:" and "02:1:0".
        const QList<QPair<QString, QString>> reads{
            {QStringLiteral("Account_QN_ZZGS_TJList"), conditions()},
            {QStringLiteral("FZHS_Item"), itemsOfKind(2)},
            {QStringLiteral("Account_QN_ZZGS_FZHSLinks"), auxLinks({QStringLiteral("02")})}};
        for (const auto &r : reads) {
            if (r.first == refused)
                host.reply(r.first, -1, {}, error);
            else
                host.reply(r.first, 0, r.second);
        }
    }
    // "code:ticked:condition" per row of the auxiliary-accounting picker.
    static QStringList ticks(QDialog &d)
    {
        // For checking what the user would see as plain strings. The condition is the stored
        // number and not its name, so it can be compared even when the condition list was refused.
        QStringList out;
        qnfa::DataSet *ds = static_cast<TZZGSAccFZHSForm &>(d).adodsFZHS;
        // Records count from 1. A data set that is not open gives an empty list.
        for (int r = 1; ds->isOpen() && r <= ds->recordCount(); ++r)
            out << QStringLiteral("%1:%2:%3")
                       .arg(ds->text(r, ds->fieldIndex(QStringLiteral("VC_CODE"))),
                            ds->text(r, ds->fieldIndex(QStringLiteral("XZ"))),
                            ds->text(r, ds->fieldIndex(QStringLiteral("FZHSTJ"))));
        return out;
    }

    // Declared first and so destroyed last, after the host and the recorders.
    QTemporaryDir dir;
    // Replies are matched by service name and, within one service, used in the order queued. It
    // also keeps the calls and envelopes that the rows count.
    testsupport::ScriptedHost host;
    // Records each message box with text, caption and flags. An answer for a question has to be
    // queued before the action that asks it.
    testsupport::MsgBoxRecorder boxes;
    // Scripts for modal dialogs, used in the order queued; shown() tells whether any dialog was
    // opened at all.
    ModalScript modal;
};

// Also the beginning of many other service names, such as Account_QN_ZZGS_Port. Counting its calls
// works because callsTo compares the whole name.
const QString kZzgs = QStringLiteral("Account_QN_ZZGS");

// The lambdas capture nothing, so a row holds no state between the three tests that run it.
// Refusals use -1 with an empty result, and values such as -1 or "unset" mark results that a
// callback should have overwritten.
const Row Rows[] = {
    // ---- the formula catalogue --------------------------------------------------------------
    {"Catalogue_BookList", "Account_QN_ZZGS_Port", Overload::Wide, "获取账套列表", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         // The form is opened with the refusal already waiting, so the book list stays empty. The
         // explicit RefreshList then shows that without a book even a direct refresh sends no
         // request for formulas.
         t.host.reply(QStringLiteral("Account_QN_ZZGS_Port"), -1, {}, error);
         auto form = t.catalogue();
         EXPECT_EQ(form->ZTComboBox->count(), 0);
         form->ZZGSFrame->RefreshList();
         EXPECT_TRUE(t.host.callsTo(kZzgs).isEmpty()) << "the list never loads";
     }},
    {"Catalogue_VoucherTypes", "Account_QN_ZZGS_Pzlx", Overload::Ansi, "获取凭证类型列表", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         auto form = t.catalogue(); // the first show builds the tree
         // Queued only now, because the first show would otherwise have used it up and there would
         // be no tree to keep.
         t.host.reply(QStringLiteral("Account_QN_ZZGS_Pzlx"), -1, {}, error);
         form->RefreshNavPanel();
         EXPECT_EQ(form->TreeView1->topLevelItem(0)->childCount(), 3) << "the tree stays as it was";
     }},
    {"Catalogue_FormulaList", "Account_QN_ZZGS", Overload::Wide, "获取转账公式列表", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         auto form = t.catalogue();
         // The form has loaded its two formulas by this point, so the refusal meets the refresh.
         t.host.reply(kZzgs, -1, {}, error);
         ActionList::executeAction(form->ZZGSFrame->acRefresh);
         EXPECT_EQ(ServiceRefusal::rows(form->ZZGSFrame->dataSet()), 2) << "the rows shown stay";
     }},
    {"Catalogue_Delete", "Account_QN_ZZGS_Delete", Overload::Wide, nullptr, 0, false,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("Account_QN_ZZGS_Delete"), -1, {}, error);
         auto form = t.catalogue();
         form->ZZGSFrame->dataSet()->setRecNo(1);
         // The opening of the form has already loaded the list, so the check compares with the
         // count taken just before the action instead of with zero.
         const int lists = int(t.host.callsTo(kZzgs).size());
         // Without this answer the question would not be confirmed and the delete service might
         // not be reached.
         t.boxes.answer(1); // OK to the question
         ActionList::executeAction(form->ZZGSFrame->acDel);
         EXPECT_EQ(t.host.callsTo(kZzgs).size(), lists) << "not reloaded";
         EXPECT_EQ(ServiceRefusal::rows(form->ZZGSFrame->dataSet()), 2);
     }},
    {"NewFormula_Insert", "Account_QN_ZZGS_Insert", Overload::Wide, "新增转账公式", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("Account_QN_ZZGS_Insert"), -1, {}, error);
         // The first showing fills in number and text and accepts. The refused insert brings the
         // dialog back for the second script, which reads the text and cancels.
         t.modal.accept([](QDialog &d) {
             d.findChild<QDoubleSpinBox *>(QStringLiteral("Edt_BH"))->setValue(12);
             d.findChild<QLineEdit *>(QStringLiteral("Edt_SM"))->setText(QStringLiteral("说明"));
         });
         QString again;
         t.modal.cancel(
             [&](QDialog &d) { again = d.findChild<QLineEdit *>(QStringLiteral("Edt_SM"))->text(); });
         // Only the book is known before the formula exists; the other two parts of the key are
         // left null.
         QVariantList key{QStringLiteral("1"), QVariant(), QVariant()};
         EXPECT_FALSE(AddZZGSFormula(key, QStringLiteral("0")));
         EXPECT_EQ(again, QStringLiteral("说明")) << "the dialog again, with the same entries";
     }},
    // ---- the formula editor -----------------------------------------------------------------
    {"Editor_Formula", "Account_QN_ZZGS", Overload::Wide, "获取转账公式", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         // No dialog script is queued, because the formula is read before the editor would open
         // and the refusal ends the call there.
         t.host.reply(kZzgs, -1, {}, error);
         EXPECT_FALSE(ShowZZGSItemsForm(QVariantList{7, 3, QStringLiteral("02")}));
         EXPECT_TRUE(t.modal.shown().isEmpty()) << "the editor is not opened";
     }},
    {"Editor_Links", "Account_QN_ZZGS_Links", Overload::Wide, nullptr, 0, false,
     [](ServiceRefusal &t, const QString &error) {
         // The links alone are refused. The order of the replies does not matter across services,
         // so formula, entries and conditions can follow.
         t.host.reply(QStringLiteral("Account_QN_ZZGS_Links"), -1, {}, error);
         t.host.reply(kZzgs, 0, zzgseditor::formulaXml({zzgseditor::FormulaRow{}}));
         t.host.reply(QStringLiteral("Account_QN_ZZGS_Items"), 0,
                      zzgseditor::itemsXml(ServiceRefusal::entries()));
         t.host.reply(QStringLiteral("Account_QN_ZZGS_GetPzCondition"), 0, zzgseditor::conditionXml({}, {}))
             .sticky(QStringLiteral("Account_QN_ZZGS_GetPzCondition"));
         int entries = -1;
         t.modal.cancel([&](QDialog &d) {
             entries = ServiceRefusal::rows(static_cast<TZZGSItemsForm &>(d).itemsDataSet());
         });
         // False because the dialog was cancelled, not because of the refused links; the entry
         // count is what shows that it opened.
         EXPECT_FALSE(ShowZZGSItemsForm(QVariantList{7, 3, QStringLiteral("02")}));
         EXPECT_EQ(entries, 7) << "the editor opens with its entries";
     }},
    {"Editor_Save", "", Overload::Ex, "插入转账公式记录", 48, false,
     [](ServiceRefusal &t, const QString &error) { t.refusedSaveKeepsTheTexts(error, false); }},
    {"Editor_SaveDelete", "", Overload::Ex, "删除转账公式记录", 48, false,
     [](ServiceRefusal &t, const QString &error) { t.refusedSaveKeepsTheTexts(error, true); }},
    {"Entries_Load", "Account_QN_ZZGS_Items", Overload::Wide, nullptr, 0, false,
     [](ServiceRefusal &t, const QString &error) {
         auto form = t.editor();
         // The first load has used the answer from editor(), so the refusal meets the reload that
         // RefreshItems starts.
         t.host.reply(QStringLiteral("Account_QN_ZZGS_Items"), -1, {}, error);
         form->RefreshItems(0);
         EXPECT_EQ(ServiceRefusal::rows(form->itemsDataSet()), 7) << "the list keeps its content";
     }},
    {"Entries_Delete", "Account_QN_ZZGS_DeleteItem", Overload::Wide, "删除转账公式分录", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         auto form = t.editor();
         t.host.reply(QStringLiteral("Account_QN_ZZGS_DeleteItem"), -1, {}, error);
         const int loads = int(t.host.callsTo(QStringLiteral("Account_QN_ZZGS_Items")).size());
         // Record 2 is entry 1. Record 1 is the extra row of voucher 1 and not an entry.
         form->itemsDataSet()->setRecNo(2);
         t.boxes.answer(1); // OK to the question
         form->ActionList1->execute(form->Act_Item_Del);
         EXPECT_EQ(t.host.callsTo(QStringLiteral("Account_QN_ZZGS_Items")).size(), loads) << "not reloaded";
         EXPECT_EQ(ServiceRefusal::rows(form->itemsDataSet()), 7);
     }},
    {"Entries_Move", "Account_QN_ZZGS_SetIndex", Overload::Wide, "调整转账公式分录顺序", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         auto form = t.editor();
         t.host.reply(QStringLiteral("Account_QN_ZZGS_SetIndex"), -1, {}, error);
         const int loads = int(t.host.callsTo(QStringLiteral("Account_QN_ZZGS_Items")).size());
         form->itemsDataSet()->setRecNo(2);
         form->ActionList1->execute(form->Act_Item_Down);
         EXPECT_EQ(t.host.callsTo(QStringLiteral("Account_QN_ZZGS_Items")).size(), loads) << "not reloaded";
         // A successful move would be followed by a reload and a new position; after a refusal the
         // selection is still on the entry that was to be moved.
         EXPECT_EQ(form->itemsDataSet()->recNo(), 2);
     }},
    {"Entries_VoucherTexts", "Account_QN_ZZGS_GetPzCondition", Overload::Wide, "提示", 48, true,
     [](ServiceRefusal &t, const QString &error) {
         // Queued ahead of the sticky good answer in editor(), so each request for a voucher's
         // condition is refused. The list has three vouchers, but the shared test still expects
         // the message once.
         t.host.reply(QStringLiteral("Account_QN_ZZGS_GetPzCondition"), -1, {}, error)
             .sticky(QStringLiteral("Account_QN_ZZGS_GetPzCondition"));
         auto form = t.editor();
         form->resize(1000, 725);
         form->show();
         // The condition texts are asked for while the grid paints, and grab forces that painting
         // without waiting for the window system.
         form->lst_items->DBGridEh1->grab();
         QCoreApplication::processEvents(); // the message waits for the painting to end
         form->hide();
     }},
    {"Entry_AuxiliaryKinds", "FZHS_List", Overload::Wide, "获取辅助核算项", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("FZHS_List"), -1, {}, error);
         int auxiliaryEdits = -1;
         t.modal.cancel([&](QDialog &d) {
             // Set to 0 only once the dialog is open, so a dialog that failed to appear leaves -1
             // and the check fails.
             auxiliaryEdits = 0;
             for (QLineEdit *e : d.findChildren<QLineEdit *>())
                 auxiliaryEdits += e->objectName().startsWith(QLatin1String("Edt_VC_"));
         });
         int hh = 0;
         EXPECT_FALSE(AddZZGSItem(7, 3, hh));
         EXPECT_EQ(auxiliaryEdits, 0) << "the dialog opens without auxiliary-accounting edits";
     }},
    {"Entry_Read", "Account_QN_ZZGS_Item", Overload::Wide, nullptr, 0, false,
     [](ServiceRefusal &t, const QString &error) {
         // An empty list of kinds keeps the fallback from refusing FZHS_List, so the entry itself
         // is the only thing refused.
         t.host.reply(QStringLiteral("FZHS_List"), 0, zzgseditor::fzhsListXml({}));
         t.host.reply(QStringLiteral("Account_QN_ZZGS_Item"), -1, {}, error);
         EXPECT_FALSE(EditZZGSItem(7, 3, 4));
         EXPECT_TRUE(t.modal.shown().isEmpty()) << "no dialog";
     }},
    {"Entry_Insert", "Account_QN_ZZGS_InsertItem", Overload::Wide, "新增转账公式分录", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("FZHS_List"), 0, zzgseditor::fzhsListXml({}));
         t.host.reply(QStringLiteral("Account_QN_ZZGS_InsertItem"), -1, {}, error);
         t.modal.accept();
         int hh = 0;
         EXPECT_FALSE(AddZZGSItem(7, 3, hh));
     }},
    {"Entry_Update", "Account_QN_ZZGS_UpdateItem", Overload::Wide, "更新转账公式分录", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("FZHS_List"), 0, zzgseditor::fzhsListXml({}));
         t.host.reply(QStringLiteral("Account_QN_ZZGS_Item"), 0, ServiceRefusal::itemRow());
         t.host.reply(QStringLiteral("Account_QN_ZZGS_UpdateItem"), -1, {}, error);
         // Presses the dialog's own button instead of accepting from outside, so its handler sends
         // the update; the result it leaves is passed on to end the dialog.
         t.modal.then([](QDialog &d) {
             d.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
             return d.result();
         });
         EXPECT_FALSE(EditZZGSItem(7, 3, 4));
     }},
    {"Entry_VoucherNumber", "Account_QN_ZZGS_UpdatePzh", Overload::Ansi, "更新转账公式分录凭证号", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("FZHS_List"), 0, zzgseditor::fzhsListXml({}));
         t.host.reply(QStringLiteral("Account_QN_ZZGS_Item"), 0, ServiceRefusal::itemRow());
         t.host.reply(QStringLiteral("Account_QN_ZZGS_UpdatePzh"), -1, {}, error);
         t.host.reply(QStringLiteral("Account_QN_ZZGS_UpdateItem"), 0);
         t.modal.then([](QDialog &d) {
             // The entry read belongs to voucher 1, so index 1, voucher 2, is a real change and
             // UpdatePzh is sent. Choosing the same voucher would not exercise this service.
             static_cast<TZZGSItemForm &>(d).CBox_PZH->setCurrentIndex(1); // voucher 2
             d.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
             return d.result();
         });
         // The one refusal in the entry dialog that does not stop the save: the number is refused
         // and told, yet UpdateItem follows and its success decides the result.
         EXPECT_TRUE(EditZZGSItem(7, 3, 4)) << "the update is still sent";
         EXPECT_EQ(t.host.callsTo(QStringLiteral("Account_QN_ZZGS_UpdateItem")).size(), 1);
     }},
    {"Condition_Read", "Account_QN_ZZGS_GetPzCondition", Overload::Wide, "提示", 48, true,
     [](ServiceRefusal &t, const QString &error) {
         // Reading comes before the dialog is created, so no dialog script is needed.
         t.host.reply(QStringLiteral("Account_QN_ZZGS_GetPzCondition"), -1, {}, error);
         EXPECT_FALSE(EditZZGSPzCondition(1, 101, 2));
         EXPECT_TRUE(t.modal.shown().isEmpty()) << "the dialog is not shown";
     }},
    {"Condition_Save", "Account_QN_ZZGS_PzConditionEdit", Overload::Wide, "提示", 48, true,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("Account_QN_ZZGS_GetPzCondition"), 0, zzgseditor::conditionXml({}, {}));
         t.host.reply(QStringLiteral("Account_QN_ZZGS_PzConditionEdit"), -1, {}, error);
         // The checks are made inside the callback, between OK and Cancel, because that is the
         // only time the dialog can be seen to stay open. Cancel then lets EditZZGSPzCondition
         // return.
         t.modal.then([](QDialog &d) {
             d.findChild<QPlainTextEdit *>(QStringLiteral("EDT_SM"))->setPlainText(QStringLiteral("说明"));
             ModalScript::clickOk(d);
             EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
             EXPECT_EQ(d.findChild<QPlainTextEdit *>(QStringLiteral("EDT_SM"))->toPlainText(),
                       QStringLiteral("说明"));
             return ModalScript::clickCancel(d);
         });
         EXPECT_FALSE(EditZZGSPzCondition(1, 101, 2));
     }},
    {"Preview_Books", "Account_List", Overload::Wide, "获取账套列表", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("Account_List"), -1, {}, error);
         int books = -1;
         auto form = t.editor();
         // Some SQL has to be there for the preview to start. preview() is not used because it
         // would pick book 12, and here there are no books to pick from.
         form->Edt_SQL->setPlainText(QStringLiteral("select 1"));
         t.modal.cancel([&](QDialog &d) { books = static_cast<TZZGSQueryForm &>(d).ZTComboBox->count(); });
         form->ActionList1->execute(form->Act_Query);
         EXPECT_EQ(books, 0) << "the query dialog opens without books";
         // Previews travel through BussinessMethodEx, so an empty envelope list means that no
         // query was sent.
         EXPECT_TRUE(t.host.envelopes().isEmpty()) << "nothing is run";
     }},
    {"Preview_MainSql", "", Overload::Ex, "转账公式SQL预览", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("Account_List"), 0, ServiceRefusal::previewBooks());
         // The first Ex answer goes to the main query. The flow query depends on its rows, so none
         // is queued for it.
         t.host.replyEx(-1, {}, error);
         auto form = t.preview(QStringLiteral("select l_bh, vc_sm from t"), QStringLiteral("select :L_BH"));
         // Accepts -1 as well as 0: the data set may be missing or simply empty.
         EXPECT_LE(ServiceRefusal::rows(form->sqlDataSet()), 0) << "no rows shown";
         EXPECT_EQ(t.host.envelopes().size(), 1) << "the flow query is not run";
     }},
    {"Preview_FlowSql", "", Overload::Ex, "流水查凭证SQL预览", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("Account_List"), 0, ServiceRefusal::previewBooks());
         // The main query succeeds with two rows, which lets the preview go on to the flow query
         // and its refusal.
         t.host.replyEx(0, ServiceRefusal::previewRows());
         t.host.replyEx(-1, {}, error);
         auto form = t.preview(QStringLiteral("select l_bh, vc_sm from t"), QStringLiteral("select :L_BH"));
         EXPECT_EQ(ServiceRefusal::rows(form->sqlDataSet()), 2) << "the main rows are shown";
         // Either no flow data set or one that is not open is accepted.
         EXPECT_FALSE(form->lsDataSet() && form->lsDataSet()->isOpen()) << "the flow list stays closed";
     }},
    // ---- the entry links and their two pickers -------------------------------------------------
    {"Links_AuxiliaryKinds", "FZHS_List", Overload::Wide, "获取辅助核算项", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("FZHS_List"), -1, {}, error);
         auto form = t.editor();
         // The one page left is the page of linked attributes; with one kind, as in
         // editorWithDepartments, a second page follows at index 1.
         EXPECT_EQ(form->RzPageControl->count(), 1) << "no auxiliary-accounting pages";
         EXPECT_EQ(ServiceRefusal::rows(form->itemsDataSet()), 7) << "the editor opens with its entries";
     }},
    {"Links_ItemNames", "FZHS_Item", Overload::Wide, "获取指定辅助核算项的明细项", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         auto form = t.editorWithDepartments();
         t.host.reply(QStringLiteral("FZHS_Item"), -1, {}, error);
         t.host.reply(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), 0,
                      ServiceRefusal::auxLinks({QStringLiteral("01"), QStringLiteral("02")}));
         // Turning to the page starts its reads, so both answers must be queued by now.
         form->RzPageControl->setCurrentIndex(1);
         // A fatal failure leaves only this lambda; the calling test still goes on to its own
         // checks of the message boxes.
         ASSERT_NE(form->fzhsGrid(), nullptr);
         EXPECT_EQ(ServiceRefusal::rows(form->fzhsGrid()->dataSet()), 2) << "the page's links are still loaded";
     }},
    {"Links_AuxiliaryLinks", "Account_QN_ZZGS_FZHSLinks", Overload::Wide, "获取转账公式分录的关联辅助核算项", 48,
     false,
     [](ServiceRefusal &t, const QString &error) {
         auto form = t.editorWithDepartments();
         // FZHS_Item is left to the fallback here. Its refusal is told with the fallback's text,
         // which the test does not count.
         t.host.reply(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), 0,
                      ServiceRefusal::auxLinks({QStringLiteral("01"), QStringLiteral("02")}));
         form->RzPageControl->setCurrentIndex(1);
         ASSERT_NE(form->fzhsGrid(), nullptr);
         // The page is loaded with two links by now. The refusal is queued only after that, to
         // meet the reload caused by moving to the next entry.
         t.host.reply(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), -1, {}, error);
         form->itemsDataSet()->setRecNo(3); // entry 2: the page reloads for it
         EXPECT_EQ(ServiceRefusal::rows(form->fzhsGrid()->dataSet()), 2) << "the grid keeps its rows";
     }},
    {"Links_DeleteAttribute", "Account_QN_ZZGS_DeleteLink", Overload::Wide, "删除转账公式分录的关联QN科目", 48,
     false,
     [](ServiceRefusal &t, const QString &error) {
         auto form = t.editorWithDepartments();
         t.host.reply(QStringLiteral("Account_QN_ZZGS_Links"), 0,
                      zzgseditor::linksXml({{7, 3, 1, QStringLiteral("1001"), QStringLiteral("甲"),
                                             QStringLiteral("000000000")}}));
         // The editor was opened with no links, so the list is reloaded with one to have something
         // to delete.
         form->RefreshLinks(1);
         ASSERT_EQ(ServiceRefusal::rows(form->linksDataSet()), 1);
         t.host.reply(QStringLiteral("Account_QN_ZZGS_DeleteLink"), -1, {}, error);
         // Counted after the preparing reload, so that only a reload caused by the deletion would
         // change the number.
         const int loads = int(t.host.callsTo(QStringLiteral("Account_QN_ZZGS_Links")).size());
         form->ActionList1->execute(form->Act_Link_Del);
         EXPECT_EQ(t.host.callsTo(QStringLiteral("Account_QN_ZZGS_Links")).size(), loads) << "nothing reloaded";
         EXPECT_EQ(ServiceRefusal::rows(form->linksDataSet()), 1);
         EXPECT_FALSE(form->RzPageControl->tabText(1).startsWith(QStringLiteral("★"))) << "the stars stay";
     }},
    {"Links_DeleteAuxiliary", "Account_QN_ZZGS_UpdateFZHS", Overload::Wide, "删除转账公式分录的关联辅助核算项",
     48, false,
     [](ServiceRefusal &t, const QString &error) {
         auto form = t.editorWithDepartments();
         t.host.reply(QStringLiteral("FZHS_Item"), 0, ServiceRefusal::itemsOfKind(2));
         t.host.reply(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), 0,
                      ServiceRefusal::auxLinks({QStringLiteral("01"), QStringLiteral("02")}));
         form->RzPageControl->setCurrentIndex(1);
         ASSERT_NE(form->fzhsGrid(), nullptr);
         // Deleting and updating auxiliary links share this service; the caption alone
         // distinguishes this row from AuxiliaryPicker_Update.
         t.host.reply(QStringLiteral("Account_QN_ZZGS_UpdateFZHS"), -1, {}, error);
         const int loads = int(t.host.callsTo(QStringLiteral("Account_QN_ZZGS_FZHSLinks")).size());
         t.boxes.answer(1); // OK to the question
         form->ActionList1->execute(form->Act_FZHS_Del);
         EXPECT_EQ(t.host.callsTo(QStringLiteral("Account_QN_ZZGS_FZHSLinks")).size(), loads) << "not reloaded";
         EXPECT_EQ(ServiceRefusal::rows(form->fzhsGrid()->dataSet()), 2);
     }},
    {"AttributePicker_Markets", "Market_List_Enum2", Overload::Ansi, "获取市场定义列表", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.queueAttributePicker(QStringLiteral("Market_List_Enum2"), error);
         QString market = QStringLiteral("unset");
         // The script is queued only where a dialog is expected. With an error text the picker
         // stops at the market list and does not ask for the attributes.
         if (error.isEmpty()) // without a text the picker opens without market names
             t.modal.cancel([&](QDialog &d) { market = static_cast<TZZGSAccPropForm &>(d).AccQnView->subItem(0, 1); });
         EXPECT_FALSE(EditZZGSAccProp(7, 3, 2));
         if (error.isEmpty()) {
             // The first attribute, 1001, has market 1, which would read 上海证券交易所 if the markets
             // had been answered.
             EXPECT_EQ(market, QStringLiteral("其它"));
         } else {
             EXPECT_TRUE(t.modal.shown().isEmpty()) << "the picker is not shown";
             EXPECT_TRUE(t.host.callsTo(QStringLiteral("Account_QN_Propertys")).isEmpty());
         }
     }},
    {"AttributePicker_Attributes", "Account_QN_Propertys", Overload::Wide, "获取QN科目属性", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.queueAttributePicker(QStringLiteral("Account_QN_Propertys"), error);
         int rows = -1;
         // As with the markets, an error text ends the call before the picker, while an empty one
         // lets it open, here with no attributes.
         if (error.isEmpty()) // without a text the picker opens with an empty list
             t.modal.cancel([&](QDialog &d) { rows = static_cast<TZZGSAccPropForm &>(d).AccQnView->count(); });
         EXPECT_FALSE(EditZZGSAccProp(7, 3, 2));
         if (error.isEmpty())
             EXPECT_EQ(rows, 0);
         else
             EXPECT_TRUE(t.modal.shown().isEmpty()) << "the picker is not shown";
     }},
    {"AttributePicker_Links", "Account_QN_ZZGS_Links2", Overload::Wide, nullptr, 0, false,
     [](ServiceRefusal &t, const QString &error) {
         t.queueAttributePicker(QStringLiteral("Account_QN_ZZGS_Links2"), error);
         // Starts with a marker, so that an empty list can only come from the picker itself.
         QStringList marked{QStringLiteral("unset")};
         int rows = -1;
         t.modal.cancel([&](QDialog &d) {
             marked = static_cast<TZZGSAccPropForm &>(d).FSelCodes;
             rows = static_cast<TZZGSAccPropForm &>(d).AccQnView->count();
         });
         EXPECT_FALSE(EditZZGSAccProp(7, 3, 2));
         EXPECT_EQ(rows, 2) << "the picker opens with every attribute";
         EXPECT_TRUE(marked.isEmpty()) << "and nothing marked";
     }},
    {"AttributePicker_Update", "Account_QN_ZZGS_UpdateLinks", Overload::Wide, "更新转账公式", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         // Nothing is refused while the picker opens; the update sent after OK is the call that
         // fails.
         t.queueAttributePicker(QString(), error);
         t.host.reply(QStringLiteral("Account_QN_ZZGS_UpdateLinks"), -1, {}, error);
         t.modal.accept();
         EXPECT_FALSE(EditZZGSAccProp(7, 3, 2));
         // Unlike the auxiliary-accounting picker, which comes back after a refused update, this
         // one is shown once.
         EXPECT_EQ(t.modal.shown().size(), 1) << "the picker is closed and not shown again";
     }},
    {"AuxiliaryPicker_Conditions", "Account_QN_ZZGS_TJList", Overload::Ansi, "获取转账公式的条件列表", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.queueAuxiliaryPicker(QStringLiteral("Account_QN_ZZGS_TJList"), error);
         QStringList rows;
         QStringList names{QStringLiteral("unset")};
         t.modal.cancel([&](QDialog &d) {
             rows = ServiceRefusal::ticks(d);
             names = FindGridColumn(static_cast<TZZGSAccFZHSForm &>(d).DBGridEh1, QStringLiteral("FZHSTJ"))
                         ->pickList();
         });
         EXPECT_FALSE(EditZZGSAccFZHS(7, 3, 2, QStringLiteral("VC_DEPARTMENT")));
         // The stored condition number 0 of item 02 survives although there is no name to show for
         // it.
         EXPECT_EQ(rows, (QStringList{QStringLiteral("01:0:"), QStringLiteral("02:1:0")}))
             << "the picker works without condition names";
         EXPECT_TRUE(names.isEmpty());
     }},
    {"AuxiliaryPicker_Items", "FZHS_Item", Overload::Ansi, "获取指定辅助核算项目的明细列表", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.queueAuxiliaryPicker(QStringLiteral("FZHS_Item"), error);
         // No picker is opened whether or not the refusal has a text, in contrast to the attribute
         // picker, so no branch on the error is needed here.
         EXPECT_FALSE(EditZZGSAccFZHS(7, 3, 2, QStringLiteral("VC_DEPARTMENT")));
         EXPECT_TRUE(t.modal.shown().isEmpty()) << "no picker";
         EXPECT_TRUE(t.host.callsTo(QStringLiteral("Account_QN_ZZGS_FZHSLinks")).isEmpty());
     }},
    {"AuxiliaryPicker_Links", "Account_QN_ZZGS_FZHSLinks", Overload::Ansi, "获取转账公式分录的关联辅助核算项", 48,
     false,
     [](ServiceRefusal &t, const QString &error) {
         t.queueAuxiliaryPicker(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), error);
         QStringList rows;
         t.modal.cancel([&](QDialog &d) { rows = ServiceRefusal::ticks(d); });
         EXPECT_FALSE(EditZZGSAccFZHS(7, 3, 2, QStringLiteral("VC_DEPARTMENT")));
         // Item 02 would be ticked with condition 0 had its link been read.
         EXPECT_EQ(rows, (QStringList{QStringLiteral("01:0:"), QStringLiteral("02:0:")}))
             << "every row starts unticked";
     }},
    {"AuxiliaryPicker_Update", "Account_QN_ZZGS_UpdateFZHS", Overload::Wide, "更新转账公式分录的关联辅助核算项",
     48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.queueAuxiliaryPicker(QString(), error);
         t.host.reply(QStringLiteral("Account_QN_ZZGS_UpdateFZHS"), -1, {}, error);
         t.modal.accept([](QDialog &d) {
             qnfa::DataSet *ds = static_cast<TZZGSAccFZHSForm &>(d).adodsFZHS;
             // Ticks item 01 with condition 4, as a user would in the grid. edit and post enclose
             // the change so that it is stored in the record before the dialog is accepted.
             ds->setRecNo(1);
             ds->edit();
             ds->setFieldValue(QStringLiteral("XZ"), 1);
             ds->setFieldValue(QStringLiteral("FZHSTJ"), QStringLiteral("4"));
             ds->post();
         });
         QStringList again;
         t.modal.cancel([&](QDialog &d) { again = ServiceRefusal::ticks(d); });
         EXPECT_FALSE(EditZZGSAccFZHS(7, 3, 2, QStringLiteral("VC_DEPARTMENT")));
         // Item 01 shows the new tick and condition, and item 02 still has what was loaded. A
         // picker filled again from the host's answers would have lost the first.
         EXPECT_EQ(again, (QStringList{QStringLiteral("01:1:4"), QStringLiteral("02:1:0")}))
             << "the picker opens again with the user's ticks";
     }},
    // ---- the account-attribute window ---------------------------------------------------------
    {"Attributes_Books", "TSYSINFO_GetBook", Overload::Ansi, "获取账套", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("TSYSINFO_GetBook"), -1, {}, error);
         auto w = t.kmsxWindow();
         EXPECT_EQ(w->cbZT->currentIndex(), -1) << "no book selected";
         // The list is still requested, with an empty book number, because no book could be
         // selected.
         EXPECT_EQ(t.host.lastParam(QStringLiteral("Account_QN_GetData")),
                   QStringLiteral("<Param FundID=\"\"/>"));
     }},
    {"Attributes_SecurityKinds", "DicClass_List", Overload::Ansi, "获取证券类别", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         // The window asks for its look-ups while it is created, so the refusal has to be queued
         // before kmsxWindow. The three rows after this one follow the same pattern, each with its
         // own column.
         t.host.reply(QStringLiteral("DicClass_List"), -1, {}, error);
         auto w = t.kmsxWindow();
         EXPECT_TRUE(ServiceRefusal::keyListEmpty(*w, "L_ZQLB")) << "the stored values are shown";
     }},
    {"Attributes_DetailMethods", "TMXFS_GetData", Overload::Ansi, "获取明细方式", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("TMXFS_GetData"), -1, {}, error);
         auto w = t.kmsxWindow();
         EXPECT_TRUE(ServiceRefusal::keyListEmpty(*w, "VC_MXFS"));
     }},
    {"Attributes_Currencies", "Exchange_List_Enum2", Overload::Ansi, "获取结算币种", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("Exchange_List_Enum2"), -1, {}, error);
         auto w = t.kmsxWindow();
         EXPECT_TRUE(ServiceRefusal::keyListEmpty(*w, "VC_JSBZ"));
     }},
    {"Attributes_TradeDays", "TDICTIONARY_GetName", Overload::Ansi, "获取交易日类型", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("TDICTIONARY_GetName"), -1, {}, error);
         auto w = t.kmsxWindow();
         EXPECT_TRUE(ServiceRefusal::keyListEmpty(*w, "C_DYJYRLX"));
     }},
    {"Attributes_Load", "Account_QN_GetData", Overload::Ansi, "获取数据错误", 16, true,
     [](ServiceRefusal &t, const QString &error) {
         auto w = t.kmsxWindow();
         // The window's first load has succeeded, so the refusal meets the refresh and there are
         // two rows to keep.
         t.host.reply(QStringLiteral("Account_QN_GetData"), -1, {}, error);
         w->ListFrame->RefreshList();
         EXPECT_EQ(ServiceRefusal::rows(w->ListFrame->dataSet()), 2) << "the list keeps its rows";
     }},
    {"Attributes_Delete", "Account_QN_DelRecord", Overload::Ansi, "删除科目属性记录", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         auto w = t.kmsxWindow();
         t.host.reply(QStringLiteral("Account_QN_DelRecord"), -1, {}, error);
         t.boxes.answer(1); // OK to the question
         // Called directly for its result: false tells the list frame not to reload.
         EXPECT_FALSE(w->ListFrameDelNode(QStringLiteral("1102"))) << "no reload";
         EXPECT_EQ(ServiceRefusal::rows(w->ListFrame->dataSet()), 2);
     }},
    {"Attributes_Script", "Account_QN_GetRawData", Overload::Ansi, "获取数据错误", 16, true,
     [](ServiceRefusal &t, const QString &error) {
         auto w = t.kmsxWindow();
         const QString path = t.dir.filePath(QStringLiteral("book.sql"));
         // Stands in for the file dialog and gives a path in the temporary directory, so the
         // request for the script data is reached without user input.
         qnlib::setSaveFileHandler(
             [path](QWidget *, const QString &, const QString &, const QString &) { return path; });
         t.host.reply(QStringLiteral("Account_QN_GetRawData"), -1, {}, error);
         w->ToolButton10->click();
         EXPECT_FALSE(QFile::exists(path)) << "no file is written";
         // The waiting window must be closed on the failing path too.
         EXPECT_FALSE(qnfa::isWaitFormShown());
     }},
    // ---- the account-attribute dialog -----------------------------------------------------------
    {"Attribute_SecurityKinds", "DicClass_List", Overload::Ansi, "获取证券类别", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         // This list has no leading empty entry, so nothing is left in it; the detail methods and
         // trade-day types below keep one.
         EXPECT_EQ(t.listCountWhenRefused(QStringLiteral("DicClass_List"), error, &TKMSXEditForm::cbZQLB), 0)
             << "the list is filled only from rows";
     }},
    {"Attribute_DetailMethods", "TMXFS_GetData", Overload::Ansi, "获取明细方式", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         EXPECT_EQ(t.listCountWhenRefused(QStringLiteral("TMXFS_GetData"), error, &TKMSXEditForm::cbMXFS), 1)
             << "only the leading empty entry";
     }},
    {"Attribute_TradeDays", "TDICTIONARY_GetName", Overload::Ansi, "获取交易日类型", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         const int types =
             t.listCountWhenRefused(QStringLiteral("TDICTIONARY_GetName"), error, &TKMSXEditForm::cbJYRLX);
         EXPECT_EQ(types, 1) << "only the leading empty entry";
     }},
    {"Attribute_TemplateType", "Check_Ztmb", Overload::Ansi, "获取账套模板类型", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         // A template type that could not be read is treated as the ordinary case, so the list is
         // not empty as it is for the other refused look-ups.
         EXPECT_EQ(t.listCountWhenRefused(QStringLiteral("Check_Ztmb"), error, &TKMSXEditForm::cbTZLX), 5)
             << "the ordinary investment types";
     }},
    {"Attribute_CodeLevels", "TLEVELDEFS_GetLength", Overload::Ansi, "获取科目代码长度设置", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("TLEVELDEFS_GetLength"), -1, {}, error);
         kmsxtest::queueEditorCreate(t.host);
         t.modal.cancel();
         QVariant node;
         EXPECT_FALSE(AddKMSX(node, 9999));
         // The lengths are kept outside the dialog and can still be read after it has closed. With
         // an answer they would come from the levels 4, 2 and 2 that queueEditorCreate supplies.
         EXPECT_EQ(Tool_KMSX_Edit::CodeLengths, QList<int>{0}) << "no level known";
     }},
    {"Attribute_Record", "Account_QN_GetRecord", Overload::Ansi, "获取科目属性记录", 48, false,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("Account_QN_GetRecord"), -1, {}, error);
         // The stored row is queued behind the refusal. If the dialog asked twice it would show
         // 110201, and the check on the code would fail.
         kmsxtest::queueEditorCreate(t.host, ServiceRefusal::storedRow());
         QString code = QStringLiteral("unset");
         t.modal.cancel([&](QDialog &d) { code = ServiceRefusal::kmsxForm(d).edtKMDM->text(); });
         EXPECT_FALSE(EditKMSX(QStringLiteral("110201"), 9999));
         EXPECT_EQ(code, QString()) << "the dialog opens without the row";
     }},
    {"Attribute_Exists", "Account_QN_ExistRecord", Overload::Ansi, "获取科目属性表记录数", 16, true,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("Account_QN_ExistRecord"), -1, {}, error);
         kmsxtest::queueEditorCreate(t.host);
         t.modal.then([](QDialog &d) {
             // A new code of six digits, which fits the levels 4 and 2; a name is filled in too,
             // so that OK gets as far as asking the host.
             ServiceRefusal::kmsxForm(d).edtKMDM->setText(QStringLiteral("110299"));
             ServiceRefusal::kmsxForm(d).edtKMMC->setText(QStringLiteral("名称"));
             ModalScript::clickOk(d);
             EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
             return ModalScript::clickCancel(d);
         });
         QVariant node;
         EXPECT_FALSE(AddKMSX(node, 9999));
         // Without knowing whether the code exists already, the dialog must not send the insert.
         EXPECT_TRUE(t.host.callsTo(QStringLiteral("Account_QN_InsertRecord")).isEmpty()) << "nothing saved";
     }},
    {"Attribute_Insert", "Account_QN_InsertRecord", Overload::Ansi, "插入科目属性记录", 16, true,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("Account_QN_InsertRecord"), -1, {}, error);
         kmsxtest::queueEditorCreate(t.host);
         // A count of 0 says that the code is free. Without this answer the dialog would stop at
         // the existence check and not reach the insert.
         t.host.reply(QStringLiteral("Account_QN_ExistRecord"), 0,
                      xmlFor({testsupport::field("l_count", DT::Integer)}, {{0}}));
         t.modal.then([](QDialog &d) {
             ServiceRefusal::kmsxForm(d).edtKMDM->setText(QStringLiteral("110299"));
             ServiceRefusal::kmsxForm(d).edtKMMC->setText(QStringLiteral("名称"));
             ModalScript::clickOk(d);
             EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
             EXPECT_EQ(ServiceRefusal::kmsxForm(d).edtKMMC->text(), QStringLiteral("名称"));
             return ModalScript::clickCancel(d);
         });
         QVariant node;
         EXPECT_FALSE(AddKMSX(node, 9999));
     }},
    {"Attribute_Update", "Account_QN_UpdateRecord", Overload::Ansi, "编辑科目属性记录", 16, true,
     [](ServiceRefusal &t, const QString &error) {
         t.host.reply(QStringLiteral("Account_QN_UpdateRecord"), -1, {}, error);
         kmsxtest::queueEditorCreate(t.host, ServiceRefusal::storedRow());
         t.modal.then([](QDialog &d) {
             // Only the name is changed. The code stays as stored, and the refused update must
             // leave the new name in the edit.
             ServiceRefusal::kmsxForm(d).edtKMMC->setText(QStringLiteral("改过的名称"));
             ModalScript::clickOk(d);
             EXPECT_TRUE(d.isVisible()) << "the edit dialog stays open after a refused update";
             EXPECT_EQ(ServiceRefusal::kmsxForm(d).edtKMMC->text(), QStringLiteral("改过的名称"));
             return ModalScript::clickCancel(d);
         });
         EXPECT_FALSE(EditKMSX(QStringLiteral("110201"), 9999));
     }},
};

// Contains characters that XML and HTML treat specially. The tests compare the whole text, so it
// must reach the message box neither escaped nor cut.
const QString kRefusal = QStringLiteral("主机拒绝了这个请求 <&> \"1\"");

// Takes the row through with a text and picks out the boxes that show exactly this text, so
// questions and messages about other services do not disturb the count.
TEST_P(ServiceRefusal, IsToldUnderTheServicesCaptionAndTheWindowGoesOn)
{
    const Row &row = GetParam();
    row.run(*this, kRefusal);
    QList<testsupport::MsgBoxRecorder::Box> told;
    for (const auto &b : boxes.boxes())
        if (b.text == kRefusal) told << b;
    if (!row.caption) {
        // value(0) gives a default box when the list is empty, where first() would not be allowed.
        EXPECT_TRUE(told.isEmpty()) << "told under \"" << told.value(0).caption.toStdString() << "\"";
        return;
    }
    // Fatal, because the lines below read the first element.
    ASSERT_EQ(told.size(), 1) << "the refusal is told once";
    EXPECT_EQ(told.first().caption, QString::fromUtf8(row.caption));
    EXPECT_EQ(told.first().flags, row.flags);
}

// The same run with an empty text. Every box without text counts here, whichever service caused
// it, so a row fails if any step shows a blank message.
TEST_P(ServiceRefusal, WithoutAnErrorTextIsToldOnlyWhereAlwaysTold)
{
    const Row &row = GetParam();
    row.run(*this, QString());
    QList<testsupport::MsgBoxRecorder::Box> told;
    for (const auto &b : boxes.boxes())
        if (b.text.isEmpty()) told << b;
    // Rows whose caption is nullptr have toldWhenEmpty false and are checked by this branch as
    // well.
    if (!row.toldWhenEmpty) {
        EXPECT_TRUE(told.isEmpty()) << "an empty message under \"" << told.value(0).caption.toStdString()
                                    << "\"";
        return;
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().caption, QString::fromUtf8(row.caption));
    EXPECT_EQ(told.first().flags, row.flags);
}

// Repeats the run with a text to look at how the request was sent; the boxes are not examined.
TEST_P(ServiceRefusal, TravelsThroughItsOverload)
{
    const Row &row = GetParam();
    row.run(*this, kRefusal);
    if (row.overload == Overload::Ex) {
        // Envelopes have no service name to compare, so this shows only that something went
        // through BussinessMethodEx.
        EXPECT_FALSE(host.envelopes().isEmpty()) << "sent through BussinessMethodEx";
        return;
    }
    const auto calls = host.callsTo(QString::fromLatin1(row.service));
    // Without this check the loop below would pass for a service that was not sent at all.
    ASSERT_FALSE(calls.isEmpty()) << row.service << " was not sent";
    for (const auto &c : calls)
        EXPECT_EQ(c.ansi, row.overload == Overload::Ansi)
            << row.service << " went through the " << (c.ansi ? "ANSI" : "wide") << " overload";
}

// Each row is combined with each of the three tests. The row's name replaces the default index,
// giving names such as BothTools/ServiceRefusal.TravelsThroughItsOverload/Entry_Read, which a
// filter can select.
INSTANTIATE_TEST_SUITE_P(BothTools, ServiceRefusal, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<Row> &info) {
                             return std::string(info.param.name);
                         });
} // namespace
