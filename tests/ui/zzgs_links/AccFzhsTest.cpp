// The auxiliary-accounting picker: the extended item list, ticks and conditions, the check before
// saving and the update document.
#include "support/ModalScript.h"
#include "support/MsgBoxRecorder.h"
#include "support/RecordsetBuilder.h"
#include "support/ScriptedHost.h"

#include "widgets/DBGridEh.h"
#include "zzgs/Tool_ZZGS_AccFZHS.h"

#include "data/DataSet.h"

#include <qnlib/Application.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::field;
using testsupport::ModalScript;

namespace {

// The scripted host picks its reply by these service names. The picker reads the conditions, the
// items and the entry's links when it opens, and calls the update service only after OK.
const QString kTJ = QStringLiteral("Account_QN_ZZGS_TJList");
const QString kItems = QStringLiteral("FZHS_Item");
const QString kLinks = QStringLiteral("Account_QN_ZZGS_FZHSLinks");
const QString kUpdate = QStringLiteral("Account_QN_ZZGS_UpdateFZHS");
// The start tag is left open on purpose: a test appends "/>" for a document without items, or ">",
// the Item elements and "</param>" for one with items.
const QString kDoc = QStringLiteral("<param FundID=\"7\" ItemID=\"3\" Hh=\"2\" FZHSType=\"VC_DEPARTMENT\"");

// The ids 0, 1 and 4 have a gap, so an id cannot be mistaken for a position in the list: 包含 is the
// third entry, index 2, but its id is 4.
QString conditionsXml()
{
    return testsupport::xmlFor(
        {field("L_TJID", qnfa::DataType::Integer), field("VC_NAME")},
        {{0, QStringLiteral("等于")}, {1, QStringLiteral("不等于")}, {4, QStringLiteral("包含")}});
}

// Builds codes 01, 02 and so on with the names 部门1, 部门2. A count of 0 still gives a field list,
// only without rows, which is a different case from an answer that lacks its fields.
QString itemsXml(int count)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows << QVariantList{QStringLiteral("0%1").arg(i), QStringLiteral("部门%1").arg(i)};
    return testsupport::xmlFor({field("vc_code"), field("vc_name")}, rows);
}

// A row may name a code that itemsXml does not contain; one test uses this to check that such a
// link is dropped.
QString linksXml(const QList<QVariantList> &rows) // FZHSDM, VC_TJID
{
    return testsupport::xmlFor({field("FZHSDM"), field("VC_TJID", qnfa::DataType::Integer)}, rows);
}

// A test queues the host's replies and the dialog steps first and then calls EditZZGSAccFZHS,
// which blocks while its dialog is shown. The steps therefore run inside that call, and what was
// sent is checked after it returns.
class ZzgsAccFzhs : public ::testing::Test
{
protected:
    // Answers the three reads only. A test that expects a save adds the reply for kUpdate itself.
    void script(int items, const QList<QVariantList> &links = {})
    {
        host.reply(kTJ, 0, conditionsXml());
        host.reply(kItems, 0, itemsXml(items));
        host.reply(kLinks, 0, linksXml(links));
    }
    // The cast is unchecked. It holds because the picker is the dialog these tests open.
    static TZZGSAccFZHSForm &picker(QDialog &d) { return static_cast<TZZGSAccFZHSForm &>(d); }
    // "code:ticked:condition" per row.
    static QStringList rows(TZZGSAccFZHSForm &f)
    {
        QStringList out;
        qnfa::DataSet *ds = f.adodsFZHS;
        // Record numbers start at 1. A data set that is not open gives an empty list, because
        // isOpen() is tested before the record count is asked for.
        for (int r = 1; ds->isOpen() && r <= ds->recordCount(); ++r)
            out << QStringLiteral("%1:%2:%3")
                       .arg(ds->text(r, ds->fieldIndex(QStringLiteral("VC_CODE"))),
                            ds->text(r, ds->fieldIndex(QStringLiteral("XZ"))),
                            ds->text(r, ds->fieldIndex(QStringLiteral("FZHSTJ"))));
        return out;
    }
    // Changes one field as an edit in the grid would, and leaves the cursor on recNo. A test that
    // depends on the current row must therefore set it after its last call of this helper.
    static void set(TZZGSAccFZHSForm &f, int recNo, const char *field, const QVariant &value)
    {
        f.adodsFZHS->setRecNo(recNo);
        f.adodsFZHS->edit();
        f.adodsFZHS->setFieldValue(QString::fromLatin1(field), value);
        f.adodsFZHS->post();
    }

    // GoogleTest builds a new fixture for each test, so replies, recorded boxes and dialog steps
    // do not carry over. Within one test they do, and a loop over cases has to clear them.
    testsupport::ScriptedHost host;
    testsupport::MsgBoxRecorder boxes;
    ModalScript modal;
};

// ExtendItemsXml is static and works on the text alone, so this test needs neither the fixture nor
// a host.
TEST(ZzgsAccFzhsXml, TwoFieldsAndTwoValuesAreInsertedExactly)
{
    // One row has an attribute and the other has none, so the insertion is checked both before
    // existing attributes and in an empty element.
    QString xml =
        QStringLiteral("<RECORDSET>\n\t<FIELDS>\n\t\t<FIELD Name=\"vc_code\" DataType=\"202\"/>\n\t</FIELDS>"
                       "\n\t<ROWDATA>\n\t\t<ROW vc_code=\"01\"/>\n\t\t<ROW />\n\t</ROWDATA>\n</RECORDSET>");
    ASSERT_TRUE(TZZGSAccFZHSForm::ExtendItemsXml(xml));
    // The two fields go directly behind "<FIELDS>", before its line break, and the two values
    // directly behind each "<ROW". "<ROWDATA>" begins with the same four characters and must stay
    // as it is. The comparison covers white space too.
    EXPECT_EQ(
        xml,
        QStringLiteral(
            "<RECORDSET>\n\t<FIELDS>\t<FIELD Name=\"XZ\" DataType=\"139\" Option=\"96\" Size=\"38\" "
            "Precision=\"255\" NumScale=\"255\"/>\t<FIELD Name=\"FZHSTJ\" DataType=\"202\" "
            "Option=\"104\" Size=\"4\" Precision=\"255\" NumScale=\"255\"/>\n\t\t<FIELD "
            "Name=\"vc_code\" DataType=\"202\"/>\n\t</FIELDS>\n\t<ROWDATA>\n\t\t<ROW XZ=\"0\" "
            "FZHSTJ=\"\" vc_code=\"01\"/>\n\t\t<ROW XZ=\"0\" FZHSTJ=\"\" />\n\t</ROWDATA>\n</RECORDSET>"));
    // No field list at all, a "<FIELDS" tag that is never closed, and an empty text. Each must
    // return false without leaving a half-extended text behind.
    for (const char *bad : {"<RECORDSET><ROWDATA/></RECORDSET>", "<RECORDSET><FIELDS", ""}) {
        QString text = QString::fromLatin1(bad);
        EXPECT_FALSE(TZZGSAccFZHSForm::ExtendItemsXml(text)) << bad;
        EXPECT_EQ(text, QString::fromLatin1(bad)) << "left as it was";
    }
}

TEST_F(ZzgsAccFzhs, LinkedItemsOpenTickedWithTheirConditionsAndOnlyKnownItemsAreSent)
{
    // The links come in another order than the items, and ZZ is not an item of this kind.
    // Condition 0 is a real id and has to stay distinct from an empty condition.
    script(3, {{QStringLiteral("02"), 4}, {QStringLiteral("ZZ"), 1}, {QStringLiteral("01"), 0}});
    host.reply(kUpdate, 0);
    modal.accept([](QDialog &d) {
        auto &f = picker(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("设置转账公式分录的辅助核算项目"));
        EXPECT_EQ(d.parentWidget(), qnlib::Application::instance()->owner());
        // The rows keep the order of the items, not of the links: 01 has condition 0, 02 has
        // condition 4, and 03, which has no link, is unticked with an empty condition.
        EXPECT_EQ(rows(f),
                  (QStringList{QStringLiteral("01:1:0"), QStringLiteral("02:1:4"), QStringLiteral("03:0:")}));
        DBGridColumnEh *tj = FindGridColumn(f.DBGridEh1, QStringLiteral("FZHSTJ"));
        EXPECT_EQ(tj->keyList(),
                  (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("4")}));
        // Record 2 stores the id 4. The column looks it up among its keys 0, 1 and 4 and shows the
        // third name.
        EXPECT_EQ(tj->displayText(2), QStringLiteral("包含")) << "the id is shown by its name";
        EXPECT_EQ(tj->dropDownRows(), 28);
        EXPECT_TRUE(FindGridColumn(f.DBGridEh1, QStringLiteral("XZ"))->checkBox());
        set(f, 3, "XZ", 1);
        set(f, 3, "FZHSTJ", QStringLiteral("1"));
        set(f, 1, "XZ", 0);
    });
    EXPECT_TRUE(EditZZGSAccFZHS(7, 3, 2, QStringLiteral("VC_DEPARTMENT")));
    // The three reads go through the host's ANSI call and the update does not, so the flag is
    // checked for each service.
    for (const QString &s : {kTJ, kItems, kLinks})
        EXPECT_TRUE(host.callsTo(s).constFirst().ansi) << s.toStdString();
    EXPECT_EQ(host.lastParam(kTJ), QString());
    EXPECT_EQ(host.lastParam(kItems), QStringLiteral("<Param FundID=\"7\" Type=\"VC_DEPARTMENT\"/>"));
    EXPECT_EQ(host.lastParam(kLinks),
              QStringLiteral("<Param FundID=\"7\" zbbh=\"3\" hh=\"2\" FZHSType=\"VC_DEPARTMENT\"/>"));
    EXPECT_FALSE(host.callsTo(kUpdate).constFirst().ansi);
    // The step ticked 03 with condition 1 and unticked 01, which leaves 02 and 03 in grid order.
    // 01 is left out although it still has its condition, and ZZ is gone because it never had a
    // row.
    EXPECT_EQ(
        host.lastParam(kUpdate),
        kDoc + QStringLiteral("><Item fzhsdm=\"02\" tjid=\"4\"/><Item fzhsdm=\"03\" tjid=\"1\"/></param>"));
}

TEST_F(ZzgsAccFzhs, ATickWithoutConditionIsNamedAndTheDialogOpensAgainOnThatRow)
{
    // Without links all four rows start unticked and without a condition.
    script(4);
    // Filled by the second step while the dialog is open and compared after the call. 0 is not a
    // record number, so the check fails if the dialog is not shown again.
    int currentWhenReshown = 0;
    modal.accept([](QDialog &d) {
        auto &f = picker(d);
        set(f, 1, "XZ", 1);
        set(f, 1, "FZHSTJ", QStringLiteral("0"));
        set(f, 3, "XZ", 1);
        set(f, 4, "XZ", 1);
        // Puts the cursor on row 1, so that finding it on row 3 later shows that the check moved
        // it.
        f.adodsFZHS->setRecNo(1);
    });
    // Steps are used up in the order in which dialogs open, so this one belongs to the second
    // showing, after the message.
    modal.cancel([&](QDialog &d) {
        auto &f = picker(d);
        currentWhenReshown = f.adodsFZHS->recNo();
        // The second showing keeps the edits of the first instead of reading the links again. Row
        // 2 has no condition either, but it is not ticked and so is not complained about.
        EXPECT_EQ(rows(f), (QStringList{QStringLiteral("01:1:0"), QStringLiteral("02:0:"),
                                        QStringLiteral("03:1:"), QStringLiteral("04:1:")}));
    });
    EXPECT_FALSE(EditZZGSAccFZHS(7, 3, 2, QStringLiteral("VC_DEPARTMENT")));
    ASSERT_EQ(boxes.count(), 1);
    // Rows 3 and 4 both lack a condition, yet one message appears and it names the first of them
    // by its position in the list.
    EXPECT_EQ(boxes.last().text, QStringLiteral("第3条辅助核算项目请选择辅助核算条件"));
    EXPECT_EQ(boxes.last().caption, QStringLiteral("提示"));
    EXPECT_EQ(boxes.last().flags, 64);
    EXPECT_EQ(currentWhenReshown, 3);
    EXPECT_TRUE(host.callsTo(kUpdate).isEmpty());
}

TEST_F(ZzgsAccFzhs, UntickingEverythingSendsTheRootAlone)
{
    script(2, {{QStringLiteral("01"), 0}, {QStringLiteral("02"), 1}});
    host.reply(kUpdate, 0);
    modal.accept([](QDialog &d) {
        auto &f = picker(d);
        // The check box toggles with a click on its cell.
        const QRect cell = f.DBGridEh1->cellRect(0, 1);
        // The cell rectangle is in the grid's coordinates while the click goes to the viewport, so
        // the viewport's offset inside the grid is subtracted.
        QTest::mouseClick(f.DBGridEh1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          cell.center() - f.DBGridEh1->viewport()->pos());
        set(f, 2, "XZ", 0);
        // Unticking keeps the condition: 02 still has 1. The tick alone decides whether a row is
        // sent.
        EXPECT_EQ(rows(f), (QStringList{QStringLiteral("01:0:0"), QStringLiteral("02:0:1")}));
    });
    EXPECT_TRUE(EditZZGSAccFZHS(7, 3, 2, QStringLiteral("VC_DEPARTMENT")));
    // With nothing ticked the update is still sent, with a root and no items, and the call counts
    // as saved. This is how the last links of a kind are removed.
    EXPECT_EQ(host.lastParam(kUpdate), kDoc + QStringLiteral("/>"));
}

TEST_F(ZzgsAccFzhs, TypedCharactersChangeNothing)
{
    // Row 01 starts ticked with condition 0 and row 02 starts blank, so an unwanted change in
    // either direction would show.
    script(2, {{QStringLiteral("01"), 0}});
    modal.cancel([](QDialog &d) {
        auto &f = picker(d);
        f.DBGridEh1->setFocus();
        // The model counts rows from 0 while record numbers count from 1: index(0, 3) is the
        // condition cell of record 1.
        f.DBGridEh1->setCurrentIndex(f.DBGridEh1->model()->index(0, 3));
        QTest::keyClicks(f.DBGridEh1, QStringLiteral("a1 "));
        f.DBGridEh1->setCurrentIndex(f.DBGridEh1->model()->index(1, 0));
        // Space on a check box cell is the usual Qt way to toggle it. Here it must leave row 02
        // unticked.
        QTest::keyClick(f.DBGridEh1, Qt::Key_Space);
        EXPECT_EQ(rows(f), (QStringList{QStringLiteral("01:1:0"), QStringLiteral("02:0:")}));
        // Nor do letters typed into the condition's drop-down once it is open (F2): a combo box
        // would otherwise pick the condition whose name starts with them.
        f.DBGridEh1->setCurrentIndex(f.DBGridEh1->model()->index(0, 3));
        QTest::keyClick(f.DBGridEh1, Qt::Key_F2);
        // Qt creates a cell's editor as a child of the viewport, so the open drop-down is searched
        // for there.
        auto *box = f.DBGridEh1->viewport()->findChild<QComboBox *>();
        // A failed ASSERT leaves only the enclosing lambda, not the whole test. It protects the
        // lines below from a null box.
        ASSERT_NE(box, nullptr) << "F2 opens the condition's drop-down";
        // 包 begins 包含 and 不 begins 不等于, so a plain combo box would jump to either of them.
        for (const QString &letter : {QStringLiteral("包"), QStringLiteral("不"), QStringLiteral("b")}) {
            // The character travels as the event's text with key code 0, since Chinese characters
            // have no key code of their own.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, letter);
            QApplication::sendEvent(box, &press);
        }
        // Index 0 is 等于, whose id 0 is what row 01 stores. The data set is compared as well,
        // because the display and the stored value could differ.
        EXPECT_EQ(box->currentIndex(), 0) << "the drop-down still shows the stored condition";
        EXPECT_EQ(rows(f), (QStringList{QStringLiteral("01:1:0"), QStringLiteral("02:0:")}));
    });
    EXPECT_FALSE(EditZZGSAccFZHS(7, 3, 2, QStringLiteral("VC_DEPARTMENT")));
}

TEST_F(ZzgsAccFzhs, ARefusedUpdateOpensTheDialogAgainWithTheTicksAsLeft)
{
    script(2);
    // The return code -1 marks the refusal, and the text beside it is what the message box must
    // show unchanged.
    host.reply(kUpdate, -1, {}, QStringLiteral("条件 9 不存在"));
    modal.accept([](QDialog &d) {
        set(picker(d), 2, "XZ", 1);
        set(picker(d), 2, "FZHSTJ", QStringLiteral("4"));
    });
    // Answers the second showing. Row 02 still has the tick and the condition set in the first, so
    // a refused save loses no work.
    modal.cancel([](QDialog &d) {
        EXPECT_EQ(rows(picker(d)), (QStringList{QStringLiteral("01:0:"), QStringLiteral("02:1:4")}));
    });
    EXPECT_FALSE(EditZZGSAccFZHS(7, 3, 2, QStringLiteral("VC_DEPARTMENT")));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, QStringLiteral("更新转账公式分录的关联辅助核算项"));
    EXPECT_EQ(boxes.last().text, QStringLiteral("条件 9 不存在"));
    // Cancelling the second showing sends nothing more, so the refused attempt remains the only
    // update.
    EXPECT_EQ(host.callsTo(kUpdate).size(), 1);
}

TEST_F(ZzgsAccFzhs, AKindWithoutItemsSavesNothing)
{
    script(0);
    // An item list without rows leaves the data set closed, yet the dialog still opens. OK then
    // returns false without an update or a message, unlike an unticked list, which is sent as an
    // empty root.
    modal.accept([](QDialog &d) { EXPECT_FALSE(picker(d).adodsFZHS->isOpen()); });
    EXPECT_FALSE(EditZZGSAccFZHS(7, 3, 2, QStringLiteral("VC_DEPARTMENT")));
    EXPECT_TRUE(host.callsTo(kUpdate).isEmpty());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(ZzgsAccFzhs, FailuresBeforeTheDialog)
{
    // The items: refused, or a result without a field list; no dialog opens.
    struct Case
    {
        // For each case: a label for the failure output, the host's return code, its result, its
        // error text, and the message the user must see.
        const char *name;
        int code;
        QString result;
        QString error;
        QString message;
    };
    // In the first case the message is the host's own text. In the second the host reports
    // success, but the answer has no FIELDS element to extend, so the picker supplies its own
    // text.
    const Case cases[] = {
        {"refused", -1, {}, QStringLiteral("明细不可用"), QStringLiteral("明细不可用")},
        {"no field list",
         0,
         QStringLiteral("<RECORDSET><ROWDATA><ROW vc_code=\"01\"/></ROWDATA></RECORDSET>"),
         {},
         QStringLiteral("辅助核算项目的明细列表缺少字段定义 <FIELDS>，无法选择辅助核算项目。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one host and one recorder. Without clearing them, the box count and the
        // calls of an earlier case would be counted again.
        host.clear();
        boxes.clear();
        // The links get no reply here, because a failure of the items has to end the call before
        // they are read.
        host.reply(kTJ, 0, conditionsXml());
        host.reply(kItems, c.code, c.result, c.error);
        EXPECT_FALSE(EditZZGSAccFZHS(7, 3, 2, QStringLiteral("VC_DEPARTMENT")));
        EXPECT_TRUE(modal.shown().isEmpty());
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().caption, QStringLiteral("获取指定辅助核算项目的明细列表"));
        EXPECT_EQ(boxes.last().text, c.message);
        EXPECT_TRUE(host.callsTo(kLinks).isEmpty());
    }

    // Conditions and links unavailable: told, and the dialog works without them.
    host.clear();
    boxes.clear();
    host.reply(kTJ, -1, {}, QStringLiteral("条件不可用"));
    host.reply(kItems, 0, itemsXml(1));
    host.reply(kLinks, -1, {}, QStringLiteral("关联不可用"));
    // Without the links nothing can start ticked, so the single item appears blank.
    modal.cancel([](QDialog &d) { EXPECT_EQ(rows(picker(d)), QStringList{QStringLiteral("01:0:")}); });
    EXPECT_FALSE(EditZZGSAccFZHS(7, 3, 2, QStringLiteral("VC_DEPARTMENT")));
    // Each failed read is told under its own caption, the conditions before the links, and neither
    // of them stops the dialog.
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.boxes().at(0).caption, QStringLiteral("获取转账公式的条件列表"));
    EXPECT_EQ(boxes.boxes().at(1).caption, QStringLiteral("获取转账公式分录的关联辅助核算项"));
}

TEST_F(ZzgsAccFzhs, AConditionIsChosenByNameFromTheDropDownAndStoredAsItsId)
{
    script(2);
    host.reply(kUpdate, 0);
    modal.accept([](QDialog &d) {
        auto &f = picker(d);
        set(f, 2, "XZ", 1);
        // Row 1 of the model is record 2, and column 3 holds the condition.
        const QModelIndex cell = f.DBGridEh1->model()->index(1, 3);
        f.DBGridEh1->setCurrentIndex(cell);
        // The cast selects the item view's public edit(index), which opens the cell's editor.
        static_cast<QAbstractItemView *>(f.DBGridEh1)->edit(cell);
        auto *box = f.DBGridEh1->viewport()->findChild<QComboBox *>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->maxVisibleItems(), 28);
        QStringList names;
        for (int i = 0; i < box->count(); ++i)
            names << box->itemText(i);
        EXPECT_EQ(names,
                  (QStringList{QStringLiteral("等于"), QStringLiteral("不等于"), QStringLiteral("包含")}));
        // Setting the index in code does not emit activated(), which Qt reserves for a choice by
        // the user. The signal is therefore emitted by hand on the next line.
        box->setCurrentIndex(2);
        emit box->activated(2); // the person's choice from the list
        // The list index 2 is stored as the id 4, and this happens at once, while the dialog is
        // open and before the cell is left.
        EXPECT_EQ(rows(f), (QStringList{QStringLiteral("01:0:"), QStringLiteral("02:1:4")}));
    });
    EXPECT_TRUE(EditZZGSAccFZHS(7, 3, 2, QStringLiteral("VC_DEPARTMENT")));
    EXPECT_EQ(host.lastParam(kUpdate), kDoc + QStringLiteral("><Item fzhsdm=\"02\" tjid=\"4\"/></param>"));
}

} // namespace

// The picker belongs to the hidden application object, which gives the window system no place for
// it: it opens centred on the host's main window, as the editor's other dialogs do.
TEST_F(ZzgsAccFzhs, OpensCentredOnTheMainWindow)
{
    // The picker centres on the window registered with the application object. That pointer refers
    // to this local widget, so it has to be cleared before the function ends.
    QWidget main;
    main.setGeometry(100, 100, 900, 700);
    main.show();
    qnlib::Application::instance()->setMainWindow(&main);
    script(2);
    modal.then([&main](QDialog &d) {
        // Both sides include the window frame. A distance of up to 8 pixels, horizontal and
        // vertical together, is allowed for rounding and frame sizes.
        EXPECT_LE((d.frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 8);
        return ModalScript::clickCancel(d);
    });
    EXPECT_FALSE(EditZZGSAccFZHS(7, 3, 2, QStringLiteral("VC_DEPARTMENT")));
    // Reached even if the checks above fail, since EXPECT does not leave the function. Without it,
    // later tests would find a pointer to a destroyed window.
    qnlib::Application::instance()->setMainWindow(nullptr);
}
