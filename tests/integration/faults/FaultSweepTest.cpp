// The fault sweep: for each service of each window of both tools (the loads and the writes), each
// fault a host can give — failure with a text, failure without one, malformed XML, a recordset
// missing a field the window reads, success with nothing — the window does not crash, says what its
// rules say (or the clear message of a malformed or incomplete answer), keeps what it showed, leaves
// the host's data as it was, and the next good answer works. Good answers come from the reference
// host on an in-memory demo database, a new one for every case.
#include "SqliteServiceProvider.h"

#include "framework/Base_ListFrame.h"
#include "kmsx/Tool_KMSX.h"
#include "kmsx/Tool_KMSX_Edit.h"
#include "zzgs/Tool_ZZGS.h"
#include "zzgs/Tool_ZZGS_AccFZHS.h"
#include "zzgs/Tool_ZZGS_AccProp.h"
#include "zzgs/Tool_ZZGS_Item.h"
#include "zzgs/Tool_ZZGS_Items.h"
#include "zzgs/Tool_ZZGS_New.h"
#include "zzgs/Tool_ZZGS_Param.h"
#include "zzgs/Tool_ZZGS_PzCondition.h"

#include "data/DataSet.h"
#include "data/RecordsetXml.h"
#include "support/ModalScript.h"
#include "support/MsgBoxRecorder.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/Application.h>
#include <qnlib/HostHooks.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>

namespace {

enum class Fault { FailText, FailSilent, Malformed, MissingField, NoResult };
const char *faultName(Fault f)
{
    switch (f) {
    case Fault::FailText:
        return "failure with a text";
    case Fault::FailSilent:
        return "failure without a text";
    case Fault::Malformed:
        return "malformed XML";
    case Fault::MissingField:
        return "a needed field missing";
    case Fault::NoResult:
        return "success with nothing";
    }
    return "";
}
const QString HostText = QStringLiteral("数据库连接已断开");

// The reference host, with one service answering with a fault while one is set.
class FaultHost : public qnfa::ServiceProvider
{
public:
    FaultHost()
    {
        QString error;
        EXPECT_TRUE(m_host.open(QStringLiteral(":memory:"), true, &error)) << error.toStdString();
        qnfa::setServiceProvider(this);
    }
    ~FaultHost() override { qnfa::setServiceProvider(nullptr); }

    void set(const QString &service, Fault fault, const QString &field)
    {
        m_service = service, m_fault = fault, m_field = field, m_hits = 0;
    }
    void clear() { m_service.clear(); }
    int hits() const { return m_hits; }
    implhost::SqliteServiceProvider &host() { return m_host; }

    int call(const QString &service, const QString &param, bool ansi, QVariant &result,
             QString &error) override
    {
        if (m_service.isEmpty() || service.compare(m_service, Qt::CaseInsensitive) != 0)
            return m_host.call(service, param, ansi, result, error);
        return faulty([&](QVariant &r, QString &e) { return m_host.call(service, param, ansi, r, e); },
                      result, error);
    }
    // Envelopes (BussinessMethodEx) go wrong as the service "BussinessMethodEx".
    int callEx(const QString &envelope, const QString &param, QVariant &result, QString &error) override
    {
        if (m_service != QLatin1String("BussinessMethodEx"))
            return m_host.callEx(envelope, param, result, error);
        return faulty([&](QVariant &r, QString &e) { return m_host.callEx(envelope, param, r, e); }, result,
                      error);
    }

private:
    // A failure never reaches the host; the other faults spoil what the host answered.
    int faulty(const std::function<int(QVariant &, QString &)> &real, QVariant &result, QString &error)
    {
        ++m_hits;
        result = QVariant();
        error.clear();
        if (m_fault == Fault::FailText) {
            error = HostText;
            return -1;
        }
        if (m_fault == Fault::FailSilent) return -1;
        QVariant answer;
        QString why;
        int code = real(answer, why);
        EXPECT_GE(code, 0) << why.toStdString();
        code = std::max(code, 0);
        switch (m_fault) {
        case Fault::Malformed:
            result = QStringLiteral("<RECORDSET><FIELDS><FIELD Name=\"A\"");
            break;
        case Fault::MissingField:
            if (m_field.isEmpty()) // a write: an answer that holds nothing the window reads
                result = QStringLiteral(
                    "<RECORDSET><FIELDS><FIELD Name=\"X\" DataType=\"3\"/></FIELDS></RECORDSET>");
            else
                result = withoutField(answer);
            break;
        default:
            break;
        }
        return code;
    }

    // The host's real answer without the field.
    QVariant withoutField(const QVariant &real)
    {
        qnfa::Recordset rs;
        EXPECT_TRUE(qnfa::XmlToRecordSet(real, rs));
        const int drop = rs.fieldIndex(m_field);
        EXPECT_GE(drop, 0) << m_field.toStdString() << " is not in the answer of " << m_service.toStdString();
        QList<qnfa::FieldDef> fields = rs.fields();
        if (drop >= 0) fields.removeAt(drop);
        qnfa::Recordset cut(fields);
        for (int r = 0; r < rs.rowCount(); ++r) {
            const int row = cut.appendRow();
            for (int f = 0, to = 0; f < rs.fieldCount(); ++f)
                if (f != drop) cut.setValue(row, to++, rs.value(r, f));
        }
        return qnfa::writeRecordsetXml(cut);
    }

    implhost::SqliteServiceProvider m_host;
    QString m_service;
    Fault m_fault = Fault::FailText;
    QString m_field;
    int m_hits = 0;
};

// What a person sees of a window: every grid's cells, combo box, tree and text, by object name.
QStringList describe(const QWidget *w)
{
    QStringList out;
    if (!w) return out;
    for (const QTableView *t : w->findChildren<QTableView *>()) {
        const QAbstractItemModel *m = t->model();
        if (!m) continue;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            out << t->objectName() + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    for (const QComboBox *c : w->findChildren<QComboBox *>()) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        out << c->objectName() + QStringLiteral(" [%1] ").arg(c->currentIndex()) +
                   items.join(QLatin1Char('|'));
    }
    for (const QTreeWidget *t : w->findChildren<QTreeWidget *>())
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(t)); *it; ++it)
            out << t->objectName() + QLatin1Char('>') + (*it)->text(0);
    for (const QLineEdit *e : w->findChildren<QLineEdit *>())
        out << e->objectName() + QLatin1Char('=') + e->text();
    for (const QPlainTextEdit *e : w->findChildren<QPlainTextEdit *>())
        out << e->objectName() + QLatin1Char('=') + e->toPlainText();
    return out;
}

// Every row of every table of the host, to see that nothing was written.
QStringList databaseRows(implhost::SqliteServiceProvider &host)
{
    QStringList out;
    implhost::SqlQuery tables(host.db());
    tables.exec(QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
    while (tables.next()) {
        implhost::SqlQuery q(host.db());
        q.exec(QStringLiteral("select * from \"%1\"").arg(tables.value(0).toString()));
        while (q.next()) {
            QStringList cells{tables.value(0).toString()};
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
    }
    out.sort(); // by content: a row rewritten as it was (a delete and an insert) is no change
    return out;
}

// A window or dialog routine and how to make it ask again.
struct Scenario
{
    const char *name;
    // Opens the window (nullptr for a dialog routine) ...
    std::function<std::unique_ptr<QWidget>()> open;
    // ... and makes it call its services again (for a dialog routine: runs it, OK pressed once).
    std::function<void(QWidget *)> again;
    bool cancel = false; // its dialogs are cancelled rather than confirmed
    // What the person does in the (first) dialog before it is confirmed or cancelled: a command
    // whose failure must leave the dialog as it was ...
    std::function<void(QDialog &)> inDialog = {};
    // ... or the fields filled in before OK.
    std::function<void(QDialog &)> fill = {};
};

TZZGSItemsForm &editor(QDialog &d)
{
    return static_cast<TZZGSItemsForm &>(d);
}

// Which faults the window reports with a message box.
enum Told : unsigned {
    TellsFailure = 1,      // a failure with a text
    TellsEmptyFailure = 2, // a failure without a text still shows a (blank) box
    TellsBadAnswer = 4,    // malformed XML, a needed field missing
    TellsNoResult = 8,     // nothing came back where rows are needed
};
constexpr unsigned Read = TellsFailure | TellsBadAnswer; // a load that reports its failures

struct ServiceCase
{
    const char *scenario;
    const char *service;
    const char *caption; // where a failure's text and a bad answer's reason are shown
    const char *field;   // a field the window reads from the answer; none for a write
    unsigned told;
};

std::unique_ptr<QWidget> none()
{
    return nullptr;
}

QWidget *owner()
{
    return qnlib::Application::instance()->owner();
}

const QVariant FormulaKey = QVariantList{1, 101, QStringLiteral("7")};
QString scriptFile;

const Scenario Scenarios[] = {
    {"formula catalogue",
     [] {
         auto *f = new TZZGSForm(owner());
         f->RefreshNavPanel(); // what the first show does
         return std::unique_ptr<QWidget>(f);
     },
     [](QWidget *w) {
         auto *f = static_cast<TZZGSForm *>(w);
         f->RefreshNavPanel();
         f->ZZGSFrame->RefreshList();
     }},
    {"formula catalogue opening", none, [](QWidget *) { TZZGSForm f(owner()); }},
    {"formula catalogue delete",
     [] {
         auto *f = new TZZGSForm(owner());
         f->RefreshNavPanel();
         return std::unique_ptr<QWidget>(f);
     },
     [](QWidget *w) { static_cast<TZZGSForm *>(w)->ZZGSFrame->acDelExecute(); }},
    {"account attributes",
     [] {
         auto *f = new TKMSXForm(owner());
         f->ListFrame->RefreshList();
         return std::unique_ptr<QWidget>(f);
     },
     [](QWidget *w) { static_cast<TKMSXForm *>(w)->ListFrame->RefreshList(); }},
    {"account attributes opening", none, [](QWidget *) { TKMSXForm f(owner()); }},
    // The window holds its delete command disabled; its handler is what the command would run.
    {"account attribute delete", none,
     [](QWidget *) {
         TKMSXForm f(owner());
         f.ListFrameDelNode(QStringLiteral("1102"));
     }},
    {"account attributes script",
     [] {
         auto *f = new TKMSXForm(owner());
         f->ListFrame->RefreshList();
         return std::unique_ptr<QWidget>(f);
     },
     [](QWidget *w) {
         QFile::remove(scriptFile);
         static_cast<TKMSXForm *>(w)->ToolButton10Click();
     }},
    {"account attribute view", none, [](QWidget *) { ViewKMSX(QStringLiteral("1102"), 9999); }},
    {"formula editor", none, [](QWidget *) { ShowZZGSItemsForm(FormulaKey); }},
    {"entry editor", none, [](QWidget *) { EditZZGSItem(1, 101, 1); }},
    {"voucher condition", none, [](QWidget *) { EditZZGSPzCondition(1, 101, 1); }},
    {"formula editor entry delete", none, [](QWidget *) { ShowZZGSItemsForm(FormulaKey); }, true,
     [](QDialog &d) {
         editor(d).itemsDataSet()->setRecNo(2); // the first entry under its voucher's header row
         editor(d).Act_Item_DelExecute();
     }},
    {"formula editor entry move", none, [](QWidget *) { ShowZZGSItemsForm(FormulaKey); }, true,
     [](QDialog &d) {
         editor(d).itemsDataSet()->setRecNo(2);
         editor(d).Act_Item_DownExecute();
     }},
    {"new formula", none,
     [](QWidget *) {
         QVariantList key{1, QVariant(), QVariant()};
         AddZZGSFormula(key, QStringLiteral("7"));
     },
     false, {},
     [](QDialog &d) {
         d.findChild<QDoubleSpinBox *>(QStringLiteral("Edt_BH"))->setValue(990);
         d.findChild<QLineEdit *>(QStringLiteral("Edt_SM"))->setText(QStringLiteral("新公式"));
         d.findChild<QComboBox *>(QStringLiteral("PzlxComboBox"))->setCurrentIndex(0);
     }},
    {"entry add", none,
     [](QWidget *) {
         int hh = 0;
         AddZZGSItem(1, 101, hh);
     }},
    {"attribute picker", none, [](QWidget *) { EditZZGSAccProp(1, 101, 1); }, true},
    {"attribute picker save", none, [](QWidget *) { EditZZGSAccProp(1, 101, 1); }},
    {"auxiliary picker", none, [](QWidget *) { EditZZGSAccFZHS(1, 101, 1, QStringLiteral("VC_DEPARTMENT")); },
     true},
    {"auxiliary picker save", none,
     [](QWidget *) { EditZZGSAccFZHS(1, 101, 1, QStringLiteral("VC_DEPARTMENT")); }},
    {"account attribute new", none,
     [](QWidget *) {
         QVariant code;
         AddKMSX(code, 9999);
     },
     false, {},
     [](QDialog &d) {
         d.findChild<QLineEdit *>(QStringLiteral("edtKMDM"))->setText(QStringLiteral("110299"));
         d.findChild<QLineEdit *>(QStringLiteral("edtKMMC"))->setText(QStringLiteral("新科目"));
         d.findChild<QLineEdit *>(QStringLiteral("edtSJDM"))->setText(QStringLiteral("1102"));
     }},
    {"account attribute edit", none, [](QWidget *) { EditKMSX(QStringLiteral("1102"), 9999); }},
    {"preview parameters", none,
     [](QWidget *) {
         FreeZZGSQueryForm(); // the kept dialog reads the books when it is made
         QString book, date;
         GetZZGSQueryParam(book, date);
     },
     true},
};

const ServiceCase Cases[] = {
    // Loads.
    {"formula catalogue", "Account_QN_ZZGS_Pzlx", "获取凭证类型列表", "VC_BH", Read},
    {"formula catalogue", "Account_QN_ZZGS", "获取转账公式列表", "L_BH", Read},
    {"formula catalogue opening", "Account_QN_ZZGS_Port", "获取账套列表", "L_ID", Read},
    {"account attributes", "Account_QN_GetData", "获取数据错误", "VC_CODE", Read | TellsEmptyFailure},
    {"account attributes opening", "TSYSINFO_GetBook", "获取账套", "L_ID", Read},
    {"account attributes opening", "DicClass_List", "获取证券类别", "C_LEMMA_ITEM", Read},
    {"account attributes opening", "TMXFS_GetData", "获取明细方式", "VC_BH", Read},
    {"account attributes opening", "Exchange_List_Enum2", "获取结算币种", "VC_GJBM", Read},
    {"account attributes opening", "TDICTIONARY_GetName", "获取交易日类型", "C_LEMMA_ITEM", Read},
    {"account attributes script", "Account_QN_GetRawData", "获取数据错误", "VC_FZHS",
     Read | TellsEmptyFailure | TellsNoResult},
    {"account attribute view", "Account_QN_GetRecord", "获取科目属性记录", "VC_NAME_QN", Read},
    {"account attribute view", "TLEVELDEFS_GetLength", "获取科目代码长度设置", "L_LENGTH", Read},
    {"account attribute view", "TMXFS_GetData", "获取明细方式", "VC_MC", Read},
    {"formula editor", "Account_QN_ZZGS", "获取转账公式", "VC_SQL", Read},
    {"formula editor", "Account_QN_ZZGS_Links", "获取科目属性链接", "L_HH", TellsBadAnswer},
    {"formula editor", "Account_QN_ZZGS_Items", "获取转账公式分录", "L_HH", TellsBadAnswer},
    {"entry editor", "FZHS_List", "获取辅助核算项", "VC_TYPE", Read},
    {"entry editor", "Account_QN_ZZGS_Item", "获取分录", "VC_JEGS", TellsBadAnswer},
    {"voucher condition", "Account_QN_ZZGS_GetPzCondition", "提示", "VC_CONDITION", Read | TellsEmptyFailure},
    {"preview parameters", "Account_List", "获取账套列表", "L_ID", Read},
    {"attribute picker", "Account_QN_Propertys", "获取QN科目属性", "VC_SXDM", Read},
    {"account attribute new", "Account_QN_ExistRecord", "获取科目属性表记录数", "L_COUNT",
     Read | TellsEmptyFailure | TellsNoResult},
    {"attribute picker", "Account_QN_ZZGS_Links2", "获取转账公式分录的关联科目属性", "VC_SXDM", TellsBadAnswer},
    {"auxiliary picker", "Account_QN_ZZGS_TJList", "获取转账公式的条件列表", "L_TJID", Read},
    {"auxiliary picker", "Account_QN_ZZGS_FZHSLinks", "获取转账公式分录的关联辅助核算项", "FZHSDM", Read},
    // Writes: the answer's text is not read.
    {"formula catalogue delete", "Account_QN_ZZGS_Delete", "", nullptr, 0},
    // The host refuses every envelope here, so also the editor's probe of the delete half.
    {"formula editor", "BussinessMethodEx", "删除转账公式记录", nullptr, TellsFailure},
    {"entry editor", "Account_QN_ZZGS_UpdateItem", "更新转账公式分录", nullptr, TellsFailure},
    {"voucher condition", "Account_QN_ZZGS_PzConditionEdit", "提示", nullptr,
     TellsFailure | TellsEmptyFailure},
    {"formula editor entry delete", "Account_QN_ZZGS_DeleteItem", "删除转账公式分录", nullptr, TellsFailure},
    {"formula editor entry move", "Account_QN_ZZGS_SetIndex", "调整转账公式分录顺序", nullptr, TellsFailure},
    {"new formula", "Account_QN_ZZGS_Insert", "新增转账公式", nullptr, TellsFailure},
    {"entry add", "Account_QN_ZZGS_InsertItem", "新增转账公式分录", nullptr, TellsFailure},
    {"attribute picker save", "Account_QN_ZZGS_UpdateLinks", "更新转账公式", nullptr, TellsFailure},
    {"account attribute delete", "Account_QN_DelRecord", "删除科目属性记录", nullptr, TellsFailure},
    {"account attribute new", "Account_QN_InsertRecord", "插入科目属性记录", nullptr,
     TellsFailure | TellsEmptyFailure},
    {"auxiliary picker save", "Account_QN_ZZGS_UpdateFZHS", "更新转账公式分录的关联辅助核算项", nullptr,
     TellsFailure},
    {"account attribute view", "Check_Ztmb", "获取账套模板类型", nullptr, TellsFailure},
    {"account attribute edit", "Account_QN_UpdateRecord", "编辑科目属性记录", nullptr,
     TellsFailure | TellsEmptyFailure},
};

const Scenario &scenario(const char *name)
{
    for (const Scenario &s : Scenarios)
        if (std::strcmp(s.name, name) == 0) return s;
    ADD_FAILURE() << "no scenario " << name;
    return Scenarios[0];
}

// Equal descriptions, or the first line where they part.
testing::AssertionResult same(const QStringList &now, const QStringList &before)
{
    for (qsizetype i = 0; i < std::max(now.size(), before.size()); ++i)
        if (now.value(i) != before.value(i))
            return testing::AssertionFailure()
                   << "line " << i << ": \"" << now.value(i).left(120).toStdString() << "\" where it was \""
                   << before.value(i).left(120).toStdString() << "\" (" << now.size() << " lines, were "
                   << before.size() << ")";
    return testing::AssertionSuccess();
}

bool isTold(const ServiceCase &c, Fault f)
{
    const bool write = !c.field;
    switch (f) {
    case Fault::FailText:
        return c.told & TellsFailure;
    case Fault::FailSilent:
        return c.told & TellsEmptyFailure;
    case Fault::Malformed:
    case Fault::MissingField:
        return !write && (c.told & TellsBadAnswer);
    case Fault::NoResult:
        return c.told & TellsNoResult;
    }
    return false;
}

class FaultSweep : public testing::TestWithParam<ServiceCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qnfa::setHostLibraryPath(QStringLiteral(HOST_LIBRARY_DIR));
        scriptFile = dir.filePath(QStringLiteral("script.sql"));
        qnlib::setSaveFileHandler(
            [](QWidget *, const QString &, const QString &, const QString &) { return scriptFile; });
        // A dialog is confirmed once; shown again (a refused save), it is cancelled. A dialog that
        // only shows (its OK hidden) is closed.
        qnlib::setModalHandler([this](QDialog &d) {
            if (++dialogs == 1 && inDialog) {
                inDialogBefore = describe(&d);
                inDialog(d);
                inDialogAfter = describe(&d);
            }
            if (dialogs == 1 && fill) fill(d);
            auto *ok = d.findChild<QWidget *>(QStringLiteral("BBtnOK"));
            if (cancelAll || dialogs > 1 || (ok && ok->isHidden()))
                return testsupport::ModalScript::clickCancel(d);
            return testsupport::ModalScript::clickOk(d);
        });
    }
    void TearDown() override
    {
        qnlib::setModalHandler({});
        qnlib::setSaveFileHandler({});
        FreeZZGSQueryForm();
    }
    // The error and note boxes shown (questions, answered OK by the recorder, are not counted).
    QList<testsupport::MsgBoxRecorder::Box> told() const
    {
        QList<testsupport::MsgBoxRecorder::Box> out;
        for (const auto &b : boxes.boxes())
            if ((b.flags & 0x0F) == 0) out << b;
        return out;
    }
    void run(const Scenario &s, QWidget *w)
    {
        dialogs = 0;
        cancelAll = s.cancel;
        inDialog = s.inDialog;
        fill = s.fill;
        inDialogBefore.clear();
        inDialogAfter.clear();
        s.again(w);
    }

    QTemporaryDir dir;
    testsupport::MsgBoxRecorder boxes;
    int dialogs = 0;
    bool cancelAll = false;
    std::function<void(QDialog &)> inDialog, fill;
    QStringList inDialogBefore, inDialogAfter; // the dialog around what was done in it
};

TEST_P(FaultSweep, EveryFault)
{
    const ServiceCase &c = GetParam();
    const Scenario &s = scenario(c.scenario);
    {
        for (Fault fault :
             {Fault::FailText, Fault::FailSilent, Fault::Malformed, Fault::MissingField, Fault::NoResult}) {
            SCOPED_TRACE(std::string(c.scenario) + " / " + c.service + " / " + faultName(fault));
            FaultHost host; // a new demo database for every case
            std::unique_ptr<QWidget> window = s.open();
            const QStringList shown = describe(window.get());
            const QStringList stored = databaseRows(host.host());
            boxes.clear();

            host.set(QString::fromLatin1(c.service), fault, QString::fromLatin1(c.field));
            run(s, window.get());
            EXPECT_GT(host.hits(), 0) << "the service was not called";
            const QList<testsupport::MsgBoxRecorder::Box> messages = told();
            if (isTold(c, fault)) {
                EXPECT_GE(messages.size(), 1);
                const QString caption = messages.isEmpty() ? QString() : messages.first().caption;
                const QString text = messages.isEmpty() ? QString() : messages.first().text;
                EXPECT_EQ(caption, QString::fromUtf8(c.caption));
                if (fault == Fault::FailText) EXPECT_EQ(text, HostText);
                if (fault == Fault::FailSilent) EXPECT_EQ(text, QString());
                if (fault == Fault::MissingField)
                    EXPECT_TRUE(text.contains(QString::fromLatin1(c.field), Qt::CaseInsensitive))
                        << text.toStdString();
                if (fault == Fault::Malformed)
                    EXPECT_TRUE(text.contains(QStringLiteral("记录集 XML"))) << text.toStdString();
            } else {
                QStringList texts;
                for (const auto &b : messages)
                    texts << b.caption + QStringLiteral(": ") + b.text;
                EXPECT_EQ(texts, QStringList());
            }
            // A failure, or an answer the window cannot use, leaves the window and the host's data
            // as they were (a write that succeeded with an odd answer has done its work).
            const bool failed = fault == Fault::FailText || fault == Fault::FailSilent ||
                                (c.field && fault != Fault::NoResult);
            if (failed) {
                EXPECT_TRUE(same(describe(window.get()), shown)) << "the window changed";
                EXPECT_TRUE(same(inDialogAfter, inDialogBefore)) << "the dialog changed";
                EXPECT_TRUE(same(databaseRows(host.host()), stored)) << "the host's data changed";
                if (std::strcmp(c.service, "Account_QN_GetRawData") == 0)
                    EXPECT_FALSE(QFile::exists(scriptFile)) << "a script was written";
            }

            // The next good answer works: the window shows what a window that never saw the fault
            // shows after the same request.
            host.clear();
            boxes.clear();
            {
                // A dialog routine whose write went through runs again on the host as it was.
                std::unique_ptr<FaultHost> before = !window && !failed ? std::make_unique<FaultHost>() : nullptr;
                run(s, window.get());
                EXPECT_EQ(told().size(), 0) << told().value(0).text.toStdString();
            }
            if (!window) qnfa::setServiceProvider(&host);
            if (window && failed) {
                FaultHost clean;
                std::unique_ptr<QWidget> fresh = s.open();
                run(s, fresh.get());
                EXPECT_TRUE(same(describe(window.get()), describe(fresh.get())));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Services, FaultSweep, testing::ValuesIn(Cases), [](const auto &info) {
    std::string name = std::string(info.param.scenario) + "_" + info.param.service;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

} // namespace
