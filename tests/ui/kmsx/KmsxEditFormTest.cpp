/*
 * Drives the account-attribute editor through AddKMSX, EditKMSX and ViewKMSX against a scripted
 * host. A test queues the host's replies, then a step that acts inside the modal dialog, and only
 * then calls the routine, which does not return until the dialog ends. Checks made in the step
 * cover what the controls show, and checks after it cover the requests sent, the message boxes
 * recorded and the values left in Tool_KMSX_Edit. The requests are compared as whole strings, so
 * their attribute order and odd spacing are part of what is tested.
 */
#include "KmsxHostScript.h"

#include "kmsx/Tool_KMSX_Edit.h"
#include "support/ModalScript.h"
#include "support/MsgBoxRecorder.h"

#include <qnlib/Qnctrls.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace kmsxtest;
using testsupport::ModalScript;
using testsupport::MsgBoxRecorder;
using testsupport::ScriptedHost;

namespace {
// The full insert request for a new account in book 9999 where only code and name were typed. It
// is compared character for character, so runs of blanks matter. The blanks around the name must
// survive, which shows that the editor does not trim it. Combos without a selection send an empty
// value, except qssd, which sends the word null.
const QString InsertDefaults =
    QStringLiteral("<Param ztbh=\"9999\"    code=\"110299\"      name=\" 测试 \"      sclb=\"0\"     "
                   "zqlb=\"0\" zqlbmx1=\"0\" "
                   "zqlbmx2=\"0\"   mxbz=\"0\"      mxfs=\"\"     zdzj=\"0\" cbdygz=\"\"  bzw=\"0000000000\" "
                   "      jsbz=\"CNY\"      "
                   "dyjyrlx=\"\"  dkfx=\"1\" cbbz=\"0\"    sjcode=\"0\"    cbdylx=\"\"    cbdygl=\"\"   "
                   "ywms=\"000000\" cbdyzyj=\"\" "
                   "qssd=\"null\"      tzlx=\"\"      cbdyjzzb=\"\" cplxbzw=\"000000\" jdfx=\"00\"    "
                   "cbdylxsds=\"\" cbdygzsds=\"\" "
                   "ccfl=\"0\"/>");

// Builds the answer to Account_QN_ExistRecord: one record whose integer field l_count holds n.
// With 0 the code is free and the save goes on; with 1 it is taken and the save is refused.
QString countXml(int n)
{
    return testsupport::xmlFor({testsupport::field(QStringLiteral("l_count"), qnfa::DataType::Integer)},
                               {{n}});
}

// The cast is unchecked, so it may be used only in steps whose dialog is the account editor;
// another dialog would give undefined behaviour.
TKMSXEditForm &form(QDialog &d)
{
    return static_cast<TKMSXEditForm &>(d);
}

// A stored row for the edit and view journeys (book 9999).
QVariantList storedRow()
{
    // Most values differ from those of a new record, so a control that was never filled from the
    // row shows up. Three need a translation: the empty VC_JSBZ is shown as <无> and written as one
    // blank, the null L_QSSD selects nothing and is written as null, and L_DKFX -1 leaves its box
    // unchecked.
    return accountRow({{"VC_CODE", "110201"},  {"VC_NAME_QN", "股票投资"},
                       {"L_ZTBH", 9999},       {"L_SCLB", 2},
                       {"L_ZQLB", 1},          {"L_ZQLBMX1", 3},
                       {"VC_YWMS", "112101"},  {"VC_CPLXBZW", "110000"},
                       {"VC_JDFX", "01"},      {"VC_BZW", "0100000211"},
                       {"VC_JSBZ", ""},        {"L_DKFX", -1},
                       {"L_QSSD", QVariant()}, {"L_TZLX", 3},
                       {"L_CCFL", 501},        {"VC_SJCODE", "1102"},
                       {"VC_MXFS", "01"},      {"C_DYJYRLX", "9"},
                       {"L_MXBZ", 1},          {"L_ZDZJ", 1},
                       {"L_CBBZ", 0},          {"VC_CBDYGZ", "11020102"}});
}

// Gives a test its own host, message recorder and dialog script. GoogleTest builds a new fixture
// object for each test, so replies, boxes and steps left over from one test cannot reach the next.
// The values in Tool_KMSX_Edit are not part of it and do carry over.
class KmsxEditor : public testing::Test
{
protected:
    // Runs the routine with one scripted step for its dialog.
    bool run(const std::function<bool()> &routine, ModalScript::Step step)
    {
        // The step has to be queued first, because routine() blocks in the dialog and nothing
        // after it runs until the dialog has ended.
        modal.then(std::move(step));
        return routine();
    }
    QStringList askedServices() const
    {
        // Works on a copy without the Host_Dictionary calls, so that tests can compare the order
        // of the remaining services exactly.
        QStringList s = host.services();
        s.removeAll(QStringLiteral("Host_Dictionary"));
        return s;
    }
    static QStringList texts(qnlib::TqnComboBoxValue *c)
    {
        // Joins shown text and stored value of an entry as text/value, so one comparison covers
        // both. An entry with an empty text and the value null reads "/null", and one with both
        // empty reads "/".
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i) + QLatin1Char('/') + c->ValueAt(i);
        return out;
    }

    ScriptedHost host;
    MsgBoxRecorder boxes;
    ModalScript modal;
};
} // namespace

TEST_F(KmsxEditor, NewModeStartsFromDefaultsAndInserts)
{
    // Replies are queued before the dialog is opened, since its lookups run while it is being
    // created. The two replies below serve the OK click: first the question whether the code
    // exists, then the insert.
    queueEditorCreate(host);
    host.reply(QStringLiteral("Account_QN_ExistRecord"), 0, countXml(0));
    host.reply(QStringLiteral("Account_QN_InsertRecord"), 0);
    QVariant node;
    const bool saved =
        run([&] { return AddKMSX(node, 9999); },
            [&](QDialog &d) {
                TKMSXEditForm &f = form(d);
                EXPECT_EQ(f.windowTitle(), QStringLiteral("新建"));
                EXPECT_EQ(f.LabelTitle->text(), QStringLiteral("会计科目属性_新建"));
                EXPECT_EQ(f.LabelDesc->text(), QStringLiteral("维护会计科目属性信息"));
                // The entry 0 is selected by default here, whereas combos with index -1 below have
                // no selection at all, not even their empty first entry. The difference shows in
                // the request: sclb is sent as 0, mxfs as an empty value.
                EXPECT_EQ(texts(f.cbSCLB),
                          (QStringList{"<无>/0", "上海证券交易所/1", "深圳证券交易所/2", "9999/9999"}));
                EXPECT_EQ(f.cbSCLB->currentIndex(), 0);
                EXPECT_EQ(texts(f.cbZQLB), (QStringList{"<无>/0", "股票/1", "债券/2"}));
                EXPECT_EQ(f.cbZQLB->currentIndex(), 0);
                EXPECT_EQ(texts(f.cbMXFS), (QStringList{"/", "按证券代码明细/01", "按银行账户明细/04"}));
                EXPECT_EQ(f.cbMXFS->currentIndex(), -1);
                EXPECT_EQ(texts(f.cbJYRLX).value(0), QStringLiteral("/"));
                EXPECT_EQ(f.cbJYRLX->currentIndex(), -1);
                EXPECT_EQ(texts(f.cbJSBZ), (QStringList{"<无>/ ", "人民币/CNY", "美元/USD"}));
                EXPECT_EQ(f.cbJSBZ->Value(), QStringLiteral("CNY"));
                EXPECT_EQ(texts(f.cbQSSD), (QStringList{"/null", "T+0/0", "T+1/1"}));
                EXPECT_EQ(f.cbQSSD->currentIndex(), -1);
                EXPECT_EQ(f.cbTZLX->count(), 5);
                EXPECT_EQ(f.cbTZLX->currentIndex(), -1);
                EXPECT_EQ(f.cbCCFL->currentText(), QStringLiteral("普通"));
                EXPECT_TRUE(f.cbDKFX->isChecked());
                EXPECT_EQ(f.edtSJDM->text(), QStringLiteral("0"));
                EXPECT_FALSE(f.edtKMDM->isReadOnly());
                EXPECT_EQ(f.size(), QSize(681, 595));
                // 110299 has six characters, one of the lengths 4, 6 and 8 that the level lookup
                // delivers, so the length check lets it pass. The name is typed with blanks on
                // both sides to prove that they are kept.
                f.edtKMDM->setText(QStringLiteral("110299"));
                f.edtKMMC->setText(QStringLiteral(" 测试 "));
                return ModalScript::clickOk(d);
            });
    EXPECT_TRUE(saved);
    // A successful add hands the new code back through node, so the caller can find the new
    // record.
    EXPECT_EQ(node.toString(), QStringLiteral("110299"));
    // The first five requests come from opening the dialog and the last two from OK. The existence
    // question must come before the insert, or a code already in use would be sent.
    EXPECT_EQ(askedServices(),
              (QStringList{"TMXFS_GetData", "DicClass_List", "TDICTIONARY_GetName", "Check_Ztmb",
                           "TLEVELDEFS_GetLength", "Account_QN_ExistRecord", "Account_QN_InsertRecord"}));
    EXPECT_EQ(host.lastParam("Check_Ztmb"), QStringLiteral("<param FundID=\"9999\" type=\"9986\" />"));
    EXPECT_EQ(host.lastParam("TLEVELDEFS_GetLength"), QStringLiteral("<Param ztbh=\"9999\"/>"));
    EXPECT_EQ(host.lastParam("Account_QN_ExistRecord"),
              QStringLiteral("<Param ztbh=\"9999\" code=\"110299\"/>"));
    EXPECT_EQ(host.lastParam("Account_QN_InsertRecord"), InsertDefaults);
    // The level lengths are shared state that outlives the dialog. The leading 0 stands beside the
    // real lengths and is not named in the message about wrong lengths.
    EXPECT_EQ(Tool_KMSX_Edit::CodeLengths, (QList<int>{0, 4, 6, 8}));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(KmsxEditor, EditModeShowsTheRowAndWritesItBackUnchanged)
{
    // Unlike for a new record, the setup also gets the stored row, which answers
    // Account_QN_GetRecord. The update is answered with 1 while the insert above is answered with
    // 0; both count as success.
    queueEditorCreate(host, accountXml({storedRow()}));
    host.reply(QStringLiteral("Account_QN_UpdateRecord"), 1);
    const bool saved =
        run([] { return EditKMSX(QStringLiteral("110201"), 9999); },
            [&](QDialog &d) {
                TKMSXEditForm &f = form(d);
                EXPECT_EQ(f.windowTitle(), QStringLiteral("编辑"));
                // In edit mode the code cannot be typed over and Tab passes it by. The field can
                // still be changed by setText, which the test for a changed code relies on.
                EXPECT_TRUE(f.edtKMDM->isReadOnly());
                EXPECT_FALSE(f.edtKMDM->focusPolicy() & Qt::TabFocus);
                EXPECT_EQ(f.edtKMMC->text(), QStringLiteral("股票投资"));
                EXPECT_EQ(f.cbSCLB->currentText(), QStringLiteral("深圳证券交易所"));
                EXPECT_EQ(f.cbZQLB->currentText(), QStringLiteral("股票"));
                EXPECT_EQ(f.edtZQLBMX1->text(), QStringLiteral("3"));
                // VC_YWMS is read one character per control. For 112101 the first character 1
                // picks the entry starting with 1_, the second checks cbYWMS2, the third, 2, picks
                // the entry starting with 2_, the fourth checks cbYWMS4, the fifth, 0, leaves
                // cbYWMS5 clear and the sixth checks cbYWMS6.
                EXPECT_EQ(f.cbYWMS1->currentText(), QStringLiteral("1_TA转换与申购款项不在同一科目"));
                EXPECT_TRUE(f.cbYWMS2->isChecked());
                EXPECT_EQ(f.cbYWMS3->currentText(), QStringLiteral("2_场外基金<申购认购赎回>不独立科目"));
                EXPECT_TRUE(f.cbYWMS4->isChecked());
                EXPECT_FALSE(f.cbYWMS5->isChecked());
                EXPECT_TRUE(f.cbYWMS6->isChecked());
                EXPECT_TRUE(f.cbCPLX1->isChecked() && f.cbCPLX2->isChecked());
                EXPECT_TRUE(!f.cbJDFX1->isChecked() && f.cbJDFX2->isChecked());
                // VC_BZW is 0100000211 and the array index counts from zero: positions 1, 8 and 9
                // hold a 1 and are checked.
                EXPECT_TRUE(f.cbBZW[1]->isChecked() && f.cbBZW[8]->isChecked() && f.cbBZW[9]->isChecked());
                // The combo cbBZW8 is not the check box cbBZW[8]. It shows the eighth character of
                // 0100000211, at index 7, which is 2.
                EXPECT_EQ(f.cbBZW8->currentText(), QStringLiteral("2_投机"));
                EXPECT_EQ(f.cbJSBZ->currentText(), QStringLiteral("<无>"));
                EXPECT_EQ(f.cbQSSD->currentIndex(), -1);
                EXPECT_EQ(f.cbTZLX->currentText(), QStringLiteral("可供出售"));
                EXPECT_EQ(f.cbCCFL->currentText(), QStringLiteral("融资融券信用持仓"));
                EXPECT_EQ(f.cbMXFS->currentText(), QStringLiteral("按证券代码明细"));
                EXPECT_EQ(f.cbJYRLX->currentText(), QStringLiteral("自然日"));
                EXPECT_FALSE(f.cbDKFX->isChecked());
                EXPECT_TRUE(f.cbMXBZ->isChecked() && f.cbZDZJ->isChecked() && !f.cbCBBZ->isChecked());
                return ModalScript::clickOk(d);
            });
    EXPECT_TRUE(saved);
    EXPECT_EQ(host.lastParam("Account_QN_GetRecord"),
              QStringLiteral("<Param ztbh=\"9999\" code=\"110201\"/>"));
    // The code was left as it was, so no existence question may be asked; the record itself would
    // be found and the save refused.
    EXPECT_TRUE(host.callsTo(QStringLiteral("Account_QN_ExistRecord")).isEmpty());
    // The stored row must come back without loss after passing through the controls. The request
    // carries the code twice: oldcode finds the record and newcode is what it shall be called,
    // here both 110201.
    EXPECT_EQ(
        host.lastParam("Account_QN_UpdateRecord"),
        QStringLiteral(
            "<Param ztbh=\"9999\"    newcode=\"110201\"   name=\"股票投资\"      sclb=\"2\"     zqlb=\"1\" "
            "zqlbmx1=\"3\" zqlbmx2=\"0\"   mxbz=\"1\"      mxfs=\"01\"     zdzj=\"1\" "
            "cbdygz=\"11020102\"  bzw=\"0100000211\"       jsbz=\" \"      dyjyrlx=\"9\"  dkfx=\"-1\" "
            "cbbz=\"0\"    sjcode=\"1102\"    cbdylx=\"\"    cbdygl=\"\"   ywms=\"112101\" cbdyzyj=\"\" "
            "qssd=\"null\"      tzlx=\"3\"      cbdyjzzb=\"\" cplxbzw=\"110000\" jdfx=\"01\"    "
            "cbdylxsds=\"\" cbdygzsds=\"\" ccfl=\"501\"     oldcode=\"110201\"/>"));
    EXPECT_EQ(Tool_KMSX_Edit::EditCode, QStringLiteral("110201"));
}

TEST_F(KmsxEditor, ChangedCodeIsCheckedAndAnExistingOneRefused)
{
    queueEditorCreate(host, accountXml({storedRow()}));
    // The count of 1 says that 110202 is already in use.
    host.reply(QStringLiteral("Account_QN_ExistRecord"), 0, countXml(1));
    const bool saved = run([] { return EditKMSX(QStringLiteral("110201"), 9999); },
                           [&](QDialog &d) {
                               // setText works on a read-only line edit, which blocks only the
                               // user's typing. This is how the test reaches the path where the
                               // code differs from the stored one.
                               form(d).edtKMDM->setText(QStringLiteral("110202"));
                               const int r = ModalScript::clickOk(d);
                               EXPECT_TRUE(d.isVisible()); // still open for another try
                               return r;
                           });
    EXPECT_FALSE(saved);
    EXPECT_EQ(host.lastParam("Account_QN_ExistRecord"),
              QStringLiteral("<Param ztbh=\"9999\" code=\"110202\"/>"));
    // The refusal has to come before the write: not even a rejected update may have been sent.
    EXPECT_TRUE(host.callsTo(QStringLiteral("Account_QN_UpdateRecord")).isEmpty());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("该会计科目属性代码已经存在!"));
    EXPECT_EQ(boxes.last().caption, QStringLiteral("科目代码"));
    EXPECT_EQ(boxes.last().flags, 48);
}

TEST_F(KmsxEditor, ViewModeChangesNothingAndOnlyCloses)
{
    queueEditorCreate(host, accountXml({storedRow()}));
    const bool result = run(
        [] { return ViewKMSX(QStringLiteral("110201"), 9999); },
        [&](QDialog &d) {
            TKMSXEditForm &f = form(d);
            EXPECT_EQ(f.windowTitle(), QStringLiteral("查看"));
            EXPECT_EQ(f.LabelTitle->text(), QStringLiteral("会计科目属性_查看"));
            EXPECT_FALSE(f.BBtnOK->isVisible());
            EXPECT_EQ(f.BBtnCancel->text(), QStringLiteral("关闭"));
            EXPECT_EQ(f.focusWidget(), f.BBtnCancel);
            int edits = 0;
            // Line edits are picked by the prefix edt in their object names, so that other line
            // edits inside the dialog are not counted. The count of 12 guards the loop itself: if
            // the names changed and nothing matched, the checks inside would pass without having
            // run.
            for (QLineEdit *e : f.findChildren<QLineEdit *>())
                if (e->objectName().startsWith(QLatin1String("edt"))) {
                    EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
                    ++edits;
                }
            EXPECT_EQ(edits, 12);
            // Combos are locked through their own ReadOnly property and not by disabling them.
            for (auto *c : {f.cbSCLB, f.cbZQLB, f.cbJYRLX, f.cbMXFS, f.cbQSSD, f.cbTZLX, f.cbJSBZ, f.cbCCFL})
                EXPECT_TRUE(c->ReadOnly()) << c->objectName().toStdString();
            // The grey base colour is checked on three combos, among them two that are missing
            // from the ReadOnly list above.
            for (auto *c : {f.cbSCLB, f.cbYWMS1, f.cbBZW8})
                EXPECT_EQ(c->palette().color(QPalette::Base), QColor(0xF0, 0xF0, 0xF0));
            // The element type is spelled out because the pointers have different widget classes,
            // from which a plain brace list could not deduce one common type.
            for (QWidget *g : std::initializer_list<QWidget *>{f.GroupBox1, f.GroupBox3, f.GroupBox4,
                                                               f.GroupBox5, f.Panel1})
                EXPECT_FALSE(g->isEnabled()) << g->objectName().toStdString();
            EXPECT_FALSE(f.cbYWMS2->isEnabled());
            return ModalScript::clickCancel(d);
        });
    // Closing the view gives false, the same result as a cancelled edit, so a caller sees no
    // change to react to.
    EXPECT_FALSE(result);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(KmsxEditor, PensionTemplateBookOffersItsInvestmentTypes)
{
    // Differs from the edit journey in the extra argument 1 and in the book, 4. The investment
    // types then are the four listed below instead of the usual five.
    queueEditorCreate(host, accountXml({storedRow()}), 1);
    run([] { return EditKMSX(QStringLiteral("110201"), 4); },
        [&](QDialog &d) {
            TKMSXEditForm &f = form(d);
            EXPECT_EQ(texts(f.cbTZLX),
                      (QStringList{"<无>/0", "交易性金融资产/2", "持有金融资产/8", "持有待售金融资产/9"}));
            // The list offers 0, 2, 8 and 9. A stored value outside it must leave the combo
            // without a selection and not fall back to the first entry, which would show a value
            // that the record does not have.
            EXPECT_EQ(f.cbTZLX->currentIndex(), -1); // stored 3 is none of them
            return ModalScript::clickCancel(d);
        });
    EXPECT_EQ(host.lastParam("Check_Ztmb"), QStringLiteral("<param FundID=\"4\" type=\"9986\" />"));
}

TEST_F(KmsxEditor, LookupFailuresLeaveTheDialogUsable)
{
    // Every lookup of the opening dialog is answered with -1, so queueEditorCreate, which queues
    // good replies, is not used here. The reply for TDICTIONARY_GetName has no text, and that
    // decides below whether a box appears.
    host.reply(QStringLiteral("TMXFS_GetData"), -1, {}, QStringLiteral("明细方式表缺失"));
    host.reply(QStringLiteral("DicClass_List"), -1, {}, QStringLiteral("证券类别缺失"));
    host.reply(QStringLiteral("TDICTIONARY_GetName"), -1, {}, QString());
    host.reply(QStringLiteral("Check_Ztmb"), -1, {}, QStringLiteral("账套不存在"));
    host.reply(QStringLiteral("TLEVELDEFS_GetLength"), -1, {}, QStringLiteral("级次表缺失"));
    host.reply(QStringLiteral("Account_QN_GetRecord"), -1, {}, QStringLiteral("记录读取失败"));
    answerDictionaries(host);
    Tool_KMSX_Edit::CodeLengths = {0, 4}; // an earlier dialog's levels are not used for this book
    run([] { return EditKMSX(QStringLiteral("1102"), 9999); },
        [&](QDialog &d) {
            TKMSXEditForm &f = form(d);
            // After a failure these two combos keep just their empty entry, the security kinds
            // stay empty, and the investment types fall back to the usual five.
            EXPECT_EQ(texts(f.cbMXFS), QStringList{QStringLiteral("/")});
            EXPECT_EQ(texts(f.cbJYRLX), QStringList{QStringLiteral("/")});
            EXPECT_EQ(f.cbZQLB->count(), 0);
            EXPECT_EQ(f.cbTZLX->count(), 5);
            EXPECT_EQ(f.edtKMDM->text(), QString());
            EXPECT_EQ(f.windowTitle(), QStringLiteral("编辑"));
            // Typing a code of four characters and pressing OK shows which level lengths are in
            // force: it would fit the old list {0, 4} but not the list {0} that remains after the
            // failed lookup.
            f.edtKMDM->setText(QStringLiteral("1102"));
            f.edtKMMC->setText(QStringLiteral("名称"));
            return ModalScript::clickOk(d);
        });
    QStringList captions;
    for (const MsgBoxRecorder::Box &b : boxes.boxes())
        captions << QStringLiteral("%1/%2").arg(b.caption).arg(b.flags);
    // The boxes appear in the order of the requests. TDICTIONARY_GetName is missing because it
    // failed without a text, and such a lookup stays silent. The last box, 提示, comes from the OK
    // click and not from a lookup.
    EXPECT_EQ(captions, (QStringList{"获取明细方式/48", "获取证券类别/48", "获取账套模板类型/48",
                                     "获取科目代码长度设置/48", "获取科目属性记录/48", "提示/48"}));
    // The failed lookup must reset the list to {0}. If {0, 4} were left over from the other book,
    // the code 1102 would be accepted by a rule that does not belong to this one.
    EXPECT_EQ(Tool_KMSX_Edit::CodeLengths, QList<int>{0});
    EXPECT_TRUE(host.callsTo(QStringLiteral("Account_QN_UpdateRecord")).isEmpty());
}

TEST_F(KmsxEditor, FailedChecksAndWritesKeepTheDialogOpen)
{
    queueEditorCreate(host);
    // Two replies to the same service are used up in the order they were queued: the first
    // existence question fails, the second finds the code free and lets the save get as far as the
    // insert.
    host.reply(QStringLiteral("Account_QN_ExistRecord"), -1, {}, QString());
    host.reply(QStringLiteral("Account_QN_ExistRecord"), 0, countXml(0));
    host.reply(QStringLiteral("Account_QN_InsertRecord"), -1, {}, QString());
    QVariant node;
    const bool saved =
        run([&] { return AddKMSX(node, 9999); },
            [&](QDialog &d) {
                TKMSXEditForm &f = form(d);
                // Five characters fit none of 4, 6 and 8, so the first click ends at the length
                // check and uses up none of the queued replies.
                f.edtKMDM->setText(QStringLiteral("11029"));
                f.edtKMMC->setText(QStringLiteral("名称"));
                ModalScript::clickOk(d);
                EXPECT_EQ(boxes.last().text, QStringLiteral("请将科目代码长度改为这几种情况：4、6、8"));
                EXPECT_EQ(boxes.last().caption, QStringLiteral("提示"));
                EXPECT_EQ(f.focusWidget(), f.edtKMDM);
                f.edtKMDM->setText(QStringLiteral("110299"));
                // The account code is right now, so the check gets to the valuation code, whose
                // single character is refused. Focus goes to the field at fault, not back to the
                // account code.
                f.edtDYGZ->setText(QStringLiteral("1"));
                ModalScript::clickOk(d);
                EXPECT_EQ(boxes.last().text, QStringLiteral("请将估值科目代码长度改为这几种情况：4、6、8"));
                EXPECT_EQ(f.focusWidget(), f.edtDYGZ);
                // An empty valuation code is allowed, so the next click passes both length checks
                // and reaches the host.
                f.edtDYGZ->clear();
                ModalScript::clickOk(d); // the existence question fails: nothing is saved
                EXPECT_EQ(boxes.last().caption, QStringLiteral("获取科目属性表记录数"));
                EXPECT_EQ(boxes.last().flags, 16);
                const int r = ModalScript::clickOk(d); // the insert fails, even without a text
                EXPECT_EQ(boxes.last().caption, QStringLiteral("插入科目属性记录"));
                EXPECT_EQ(boxes.last().flags, 16);
                EXPECT_EQ(f.edtKMMC->text(), QStringLiteral("名称"));
                EXPECT_TRUE(d.isVisible());
                return r;
            });
    EXPECT_FALSE(saved);
    // Four clicks on OK, four boxes. The two host failures are reported although their texts are
    // empty, unlike a failed lookup while the dialog opens.
    EXPECT_EQ(boxes.count(), 4);
}

TEST_F(KmsxEditor, EnterMovesOnAndEmptyCodesBecomeZero)
{
    queueEditorCreate(host);
    QVariant node;
    run([&] { return AddKMSX(node, 9999); },
        [&](QDialog &d) {
            TKMSXEditForm &f = form(d);
            // Focus changes depend on the window being active, and events have to be processed
            // before the key is sent, otherwise it could arrive before the focus has settled.
            d.activateWindow();
            f.edtKMDM->setFocus();
            QApplication::processEvents();
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(f.edtKMDM, &enter);
            QApplication::processEvents();
            EXPECT_EQ(f.focusWidget(), f.edtKMMC);
            EXPECT_EQ(d.result(), 0); // Enter did not press OK
            f.edtSJDM->clear();
            // The field is emptied, given the focus and left again; leaving it is what turns the
            // empty text into 0.
            f.edtSJDM->setFocus();
            f.edtZQLBMX2->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(f.edtSJDM->text(), QStringLiteral("0"));
            f.edtZQLBMX1->clear();
            // Calls the same exit handler directly with another edit, which shows that it works on
            // the edit it is given and not only on edtSJDM.
            f.edtSJDMExit(f.edtZQLBMX1);
            EXPECT_EQ(f.edtZQLBMX1->text(), QStringLiteral("0"));
            return ModalScript::clickCancel(d);
        });
    EXPECT_TRUE(host.callsTo(QStringLiteral("Account_QN_InsertRecord")).isEmpty());
}

// Enter on a focused button presses it and does not move on as Enter in a field does.
TEST_F(KmsxEditor, EnterOnAFocusedButtonPressesIt)
{
    // The third case stays open because OK refuses the empty code. It tells pressing apart from
    // moving on: a press adds a message box, a move would put the focus on 取消.
    const struct
    {
        const char *name;
        bool view;       // opened to view: 关闭 only
        bool onOk;       // Enter on 确定, else on 取消 / 关闭
        bool closes;
    } cases[] = {
        {"关闭 in view mode", true, false, true},
        {"取消 in new mode", false, false, true},
        {"确定 in new mode with an empty code", false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.view)
            queueEditorCreate(host, accountXml({storedRow()}));
        else
            queueEditorCreate(host);
        // The recorder is shared by the passes, so a case is judged by how many boxes it adds and
        // not by the total.
        const int boxesBefore = boxes.count();
        QVariant node;
        run([&] { return c.view ? ViewKMSX(QStringLiteral("110201"), 9999) : AddKMSX(node, 9999); },
            [&](QDialog &d) {
                TKMSXEditForm &f = form(d);
                d.activateWindow();
                QPushButton *button = c.onOk ? f.BBtnOK : f.BBtnCancel;
                button->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(button, &enter);
                QApplication::processEvents();
                EXPECT_EQ(!d.isVisible(), c.closes);
                if (c.onOk) {
                    EXPECT_EQ(boxes.count(), boxesBefore + 1) << "OK checked the empty code";
                    EXPECT_NE(f.focusWidget(), f.BBtnCancel) << "Enter did not move on to 取消";
                }
                // A dialog that is still open has to be cancelled, or the routine would not
                // return; one that Enter has closed already just passes on its result.
                if (d.isVisible()) return ModalScript::clickCancel(d);
                return d.result();
            });
        EXPECT_TRUE(host.callsTo(QStringLiteral("Account_QN_InsertRecord")).isEmpty());
    }
}

TEST_F(KmsxEditor, TabAndEnterGoThroughTheFieldsInReadingOrderAndReachTheButtonsLast)
{
    // The dialog is taller than the base dialog's own layout: its order must come from where the
    // controls stand in the dialog's own size.
    queueEditorCreate(host);
    QStringList stops;
    QWidget *afterEnter = nullptr;
    QVariant node;
    run([&] { return AddKMSX(node, 9999); },
        [&](QDialog &d) {
            TKMSXEditForm &f = form(d);
            QWidget *w = f.edtKMDM;
            // Walks the focus chain once round and notes each stop that Tab would reach, skipping
            // widgets without Tab focus and hidden ones. The start field must be a Tab stop
            // itself, which holds for a new record but not in edit mode. The limit of 100 ends the
            // walk if it never comes back to the start.
            do {
                stops << w->objectName();
                do
                    w = w->nextInFocusChain();
                while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&d));
            } while (w != f.edtKMDM && stops.size() < 100);
            d.activateWindow();
            f.edtDYZYJ->setFocus();
            QApplication::processEvents();
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(f.edtDYZYJ, &enter);
            QApplication::processEvents();
            afterEnter = f.focusWidget();
            EXPECT_EQ(afterEnter, f.edtGZSDS) << "Enter in 折溢价科目 goes to 估值所得税科目";
            return ModalScript::clickCancel(d);
        });
    // These twenty fields must be the first stops, in this order. edtGZSDS follows edtDYZYJ, the
    // same step that Enter took above, so Tab and Enter agree. Stops between these fields and the
    // buttons are not compared.
    const QStringList fields{"edtKMDM",    "edtKMMC", "cbSCLB",   "cbZQLB",   "edtZQLBMX1",
                             "edtZQLBMX2", "cbJYRLX", "cbMXFS",   "cbQSSD",   "cbTZLX",
                             "cbJSBZ",     "cbCCFL",  "edtSJDM",  "edtDYLX",  "edtJZZB",
                             "edtDYGZ",    "edtDYGL", "edtDYZYJ", "edtGZSDS", "edtLXSDS"};
    EXPECT_EQ(stops.mid(0, fields.size()), fields) << stops.join(' ').toStdString();
    EXPECT_EQ(stops.mid(stops.size() - 2), (QStringList{"BBtnOK", "BBtnCancel"}))
        << stops.join(' ').toStdString();
}

TEST_F(KmsxEditor, DetailCodesLongerThanTheTypingLimitShowWholeAndGoBackUnchanged)
{
    // The two detail edits take at most 2 and 10 typed characters; a stored value that is longer
    // is shown as it is and written back unchanged.
    auto type = [](QLineEdit *edit, const QString &keys) {
        // Sends one key press per character, since the limit concerns typing. Setting the text
        // directly would test the path of the stored values instead.
        for (const QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    };
    // Both values go beyond their limit: 123 has three characters where two may be typed, and
    // -1234567890 has eleven with its sign where ten may be typed. A plain QLineEdit with a
    // maximum length would cut them in setText, and saving would then change the record.
    const QVariantList row = accountRow(
        {{"VC_CODE", "110201"}, {"L_ZTBH", 9999}, {"L_ZQLBMX1", 123}, {"L_ZQLBMX2", qlonglong(-1234567890)}});
    queueEditorCreate(host, accountXml({row}));
    host.reply(QStringLiteral("Account_QN_UpdateRecord"), 1);
    QStringList shown;
    EXPECT_TRUE(run([] { return EditKMSX(QStringLiteral("110201"), 9999); },
                    [&](QDialog &d) {
                        shown << form(d).edtZQLBMX1->text() << form(d).edtZQLBMX2->text();
                        return ModalScript::clickOk(d);
                    }));
    EXPECT_EQ(shown, (QStringList{"123", "-1234567890"}));
    const QString sent = host.lastParam(QStringLiteral("Account_QN_UpdateRecord"));
    EXPECT_TRUE(sent.contains(QStringLiteral(" zqlbmx1=\"123\" zqlbmx2=\"-1234567890\" ")))
        << sent.toStdString();

    queueEditorCreate(host);
    QStringList typed;
    QVariant node;
    run([&] { return AddKMSX(node, 9999); },
        [&](QDialog &d) {
            TKMSXEditForm &f = form(d);
            // A new record starts with 0 in the field, which would take up one of the two places,
            // so it is cleared before typing.
            f.edtZQLBMX1->clear();
            type(f.edtZQLBMX1, QStringLiteral("12345"));
            f.edtZQLBMX2->clear();
            type(f.edtZQLBMX2, QStringLiteral("123456789012"));
            typed << f.edtZQLBMX1->text() << f.edtZQLBMX2->text();
            return ModalScript::clickCancel(d);
        });
    // Typing stops at the limit: 12345 leaves 12, and of the twelve digits the first ten remain.
    EXPECT_EQ(typed, (QStringList{"12", "1234567890"}));
}
