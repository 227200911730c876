// The fault sweep: for each service a window loads its data with, each fault a host can give —
// failure with a text, failure without one, malformed XML, a recordset missing a field the window
// reads, success with nothing — the window does not crash, says what its rules say (or the clear
// message of a malformed or incomplete answer), keeps what it showed, writes nothing, and the next
// good answer works. Good answers come from the reference host on an in-memory demo database.
#include "SqliteServiceProvider.h"

#include "framework/Base_ListFrame.h"
#include "kmsx/Tool_KMSX.h"
#include "zzgs/Tool_ZZGS.h"
#include "zzgs/Tool_ZZGS_Item.h"
#include "zzgs/Tool_ZZGS_Items.h"
#include "zzgs/Tool_ZZGS_PzCondition.h"

#include "data/RecordsetXml.h"
#include "support/ModalScript.h"
#include "support/MsgBoxRecorder.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/Application.h>
#include <qnlib/HostHooks.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

enum class Fault { FailText, FailSilent, Malformed, MissingField, NoResult };
const char *faultName(Fault f)
{
    switch (f) {
    case Fault::FailText: return "failure with a text";
    case Fault::FailSilent: return "failure without a text";
    case Fault::Malformed: return "malformed XML";
    case Fault::MissingField: return "a needed field missing";
    case Fault::NoResult: return "success with nothing";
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

    int call(const QString &service, const QString &param, bool ansi, QVariant &result, QString &error) override
    {
        const int code = m_host.call(service, param, ansi, result, error);
        if (m_service.isEmpty() || service.compare(m_service, Qt::CaseInsensitive) != 0) return code;
        ++m_hits;
        result = QVariant();
        error.clear();
        switch (m_fault) {
        case Fault::FailText: error = HostText; return -1;
        case Fault::FailSilent: return -1;
        case Fault::Malformed: result = QStringLiteral("<RECORDSET><FIELDS><FIELD Name=\"A\""); return 0;
        case Fault::NoResult: return 0;
        case Fault::MissingField: break;
        }
        withoutField(m_host, service, param, ansi, result);
        return 0;
    }
    int callEx(const QString &envelope, const QString &param, QVariant &result, QString &error) override
    {
        return m_host.callEx(envelope, param, result, error);
    }

private:
    // The host's real answer without the field.
    void withoutField(implhost::SqliteServiceProvider &host, const QString &service, const QString &param,
                      bool ansi, QVariant &result)
    {
        QVariant real;
        QString error;
        host.call(service, param, ansi, real, error);
        qnfa::Recordset rs;
        ASSERT_TRUE(qnfa::XmlToRecordSet(real, rs)) << service.toStdString();
        const int drop = rs.fieldIndex(m_field);
        ASSERT_GE(drop, 0) << m_field.toStdString() << " is not in the answer of " << service.toStdString();
        QList<qnfa::FieldDef> fields = rs.fields();
        fields.removeAt(drop);
        qnfa::Recordset cut(fields);
        for (int r = 0; r < rs.rowCount(); ++r) {
            const int row = cut.appendRow();
            for (int f = 0, to = 0; f < rs.fieldCount(); ++f)
                if (f != drop) cut.setValue(row, to++, rs.value(r, f));
        }
        result = qnfa::writeRecordsetXml(cut);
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
        out << c->objectName() + QStringLiteral(" [%1] ").arg(c->currentIndex()) + items.join(QLatin1Char('|'));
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
    QSqlQuery tables(host.db());
    tables.exec(QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
    while (tables.next()) {
        QSqlQuery q(host.db());
        q.exec(QStringLiteral("select * from \"%1\" order by rowid").arg(tables.value(0).toString()));
        while (q.next()) {
            QStringList cells{tables.value(0).toString()};
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// A window or dialog routine and how to make it ask again.
struct Scenario
{
    const char *name;
    // Opens the window (nullptr for a dialog routine) ...
    std::function<std::unique_ptr<QWidget>()> open;
    // ... and makes it call its services again (for a dialog routine: runs it, OK pressed).
    std::function<void(QWidget *)> again;
};

struct ServiceCase
{
    const char *scenario;
    const char *service;
    const char *caption;   // where a failure's text and a bad answer's reason are shown
    const char *field;     // a field the window reads from the answer
    bool failureIsTold;    // a failure with a text is shown (some loads fail without a word)
    bool emptyFailureBox;  // a failure without a text still shows a (blank) box
};

std::unique_ptr<QWidget> none()
{
    return nullptr;
}

const QVariant FormulaKey = QVariantList{1, 101, QStringLiteral("7")};

const Scenario Scenarios[] = {
    {"formula catalogue",
     [] {
         auto *f = new TZZGSForm(qnlib::Application::instance()->owner());
         f->RefreshNavPanel(); // what the first show does
         return std::unique_ptr<QWidget>(f);
     },
     [](QWidget *w) {
         auto *f = static_cast<TZZGSForm *>(w);
         f->RefreshNavPanel();
         f->ZZGSFrame->RefreshList();
     }},
    {"formula catalogue opening", none,
     [](QWidget *) {
         TZZGSForm f(qnlib::Application::instance()->owner());
         f.RefreshNavPanel();
     }},
    {"account attributes", [] { return std::unique_ptr<QWidget>(new TKMSXForm(qnlib::Application::instance()->owner())); },
     [](QWidget *w) { static_cast<TKMSXForm *>(w)->ListFrame->RefreshList(); }},
    {"account attributes opening", none, [](QWidget *) { TKMSXForm f(qnlib::Application::instance()->owner()); }},
    {"formula editor", none, [](QWidget *) { ShowZZGSItemsForm(FormulaKey); }},
    {"entry editor", none, [](QWidget *) { EditZZGSItem(1, 101, 1); }},
    {"voucher condition", none, [](QWidget *) { EditZZGSPzCondition(1, 101, 1); }},
};

const ServiceCase Cases[] = {
    {"formula catalogue", "Account_QN_ZZGS_Pzlx", "获取凭证类型列表", "VC_BH", true, false},
    {"formula catalogue", "Account_QN_ZZGS", "获取转账公式列表", "L_BH", true, false},
    {"formula catalogue opening", "Account_QN_ZZGS_Port", "获取账套列表", "L_ID", true, false},
    {"account attributes", "Account_QN_GetData", "获取数据错误", "VC_CODE", true, true},
    {"account attributes opening", "TSYSINFO_GetBook", "获取账套", "L_ID", true, false},
    {"account attributes opening", "DicClass_List", "获取证券类别", "C_LEMMA_ITEM", true, false},
    {"account attributes opening", "TMXFS_GetData", "获取明细方式", "VC_BH", true, false},
    {"account attributes opening", "Exchange_List_Enum2", "获取结算币种", "VC_GJBM", true, false},
    {"account attributes opening", "TDICTIONARY_GetName", "获取交易日类型", "C_LEMMA_ITEM", true, false},
    {"formula editor", "Account_QN_ZZGS", "获取转账公式", "VC_SQL", true, false},
    {"formula editor", "Account_QN_ZZGS_Links", "获取科目属性链接", "L_HH", false, false},
    {"formula editor", "Account_QN_ZZGS_Items", "获取转账公式分录", "L_HH", false, false},
    {"entry editor", "FZHS_List", "获取辅助核算项", "VC_TYPE", true, false},
    {"entry editor", "Account_QN_ZZGS_Item", "获取分录", "VC_JEGS", false, false},
    {"voucher condition", "Account_QN_ZZGS_GetPzCondition", "提示", "VC_CONDITION", true, true},
};

// Equal descriptions, or the first line where they part.
testing::AssertionResult same(const QStringList &now, const QStringList &before)
{
    for (qsizetype i = 0; i < std::max(now.size(), before.size()); ++i)
        if (now.value(i) != before.value(i))
            return testing::AssertionFailure() << "line " << i << ": \"" << now.value(i).left(120).toStdString()
                                               << "\" where it was \"" << before.value(i).left(120).toStdString()
                                               << "\" (" << now.size() << " lines, were " << before.size() << ")";
    return testing::AssertionSuccess();
}

const Scenario &scenario(const char *name)
{
    for (const Scenario &s : Scenarios)
        if (std::strcmp(s.name, name) == 0) return s;
    ADD_FAILURE() << "no scenario " << name;
    return Scenarios[0];
}

class FaultSweep : public testing::Test
{
protected:
    FaultHost host;
    testsupport::MsgBoxRecorder boxes;
};

TEST_F(FaultSweep, EveryLoadOfEveryWindowUnderEveryFault)
{
    // Dialogs are confirmed with OK: whatever they would save must still be what the host had.
    qnlib::setModalHandler([](QDialog &d) { return testsupport::ModalScript::clickOk(d); });
    for (const ServiceCase &c : Cases) {
        const Scenario &s = scenario(c.scenario);
        for (Fault fault : {Fault::FailText, Fault::FailSilent, Fault::Malformed, Fault::MissingField,
                            Fault::NoResult}) {
            SCOPED_TRACE(std::string(c.scenario) + " / " + c.service + " / " + faultName(fault));
            host.clear();
            std::unique_ptr<QWidget> window = s.open();
            const QStringList shown = describe(window.get());
            const QStringList stored = databaseRows(host.host());
            boxes.clear();

            host.set(QString::fromLatin1(c.service), fault, QString::fromLatin1(c.field));
            s.again(window.get());
            EXPECT_GT(host.hits(), 0) << "the service was not called";
            const bool told = fault == Fault::Malformed || fault == Fault::MissingField ||
                              (fault == Fault::FailText && c.failureIsTold) ||
                              (fault == Fault::FailSilent && c.emptyFailureBox);
            if (told) {
                EXPECT_GE(boxes.count(), 1);
                if (boxes.count() < 1) continue;
                EXPECT_EQ(boxes.boxes().first().caption, QString::fromUtf8(c.caption));
                const QString text = boxes.boxes().first().text;
                if (fault == Fault::FailText) EXPECT_EQ(text, HostText);
                if (fault == Fault::MissingField) {
                    EXPECT_TRUE(text.contains(QString::fromLatin1(c.field), Qt::CaseInsensitive)) << text.toStdString();
                }
                if (fault == Fault::Malformed) EXPECT_TRUE(text.contains(QStringLiteral("记录集 XML"))) << text.toStdString();
            } else {
                EXPECT_EQ(boxes.texts(), QStringList());
            }
            if (fault != Fault::NoResult) {
                EXPECT_TRUE(same(describe(window.get()), shown)) << "the window changed";
                EXPECT_TRUE(same(databaseRows(host.host()), stored)) << "the host's data changed";
            }

            // The next good answer works: the window shows what a first load shows.
            host.clear();
            boxes.clear();
            s.again(window.get());
            EXPECT_EQ(boxes.texts(), QStringList());
            if (window) {
                std::unique_ptr<QWidget> fresh = s.open();
                s.again(fresh.get());
                EXPECT_TRUE(same(describe(window.get()), describe(fresh.get())));
            }
        }
    }
    qnlib::setModalHandler({});
}

} // namespace
