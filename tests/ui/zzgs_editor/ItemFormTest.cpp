// The entry editor dialog: requests of add and edit, the auxiliary-accounting edits, the checks.
#include "EditorFixture.h"

#include "zzgs/Tool_ZZGS_Item.h"
#include "zzgs/Tool_ZZGS_Items_GroupBar.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/Qnctrls.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace zzgseditor;
using testsupport::field;

namespace {

// Each test queues the host's replies and a script for the modal dialog, then calls AddZZGSItem or
// EditZZGSItem and compares the request text that reached the host. Replies and scripts have to be
// queued before the call, because the call runs the dialog and returns only once it has closed.
// Tests about checks and layout skip the modal run and build a TZZGSItemForm directly. The message
// boxes raised on the way are collected in boxes, so a test can also prove that none appeared.
class ZzgsItemForm : public EditorTest
{
protected:
    // The cast is unchecked, so it may be used only in scripts that run while the entry dialog is
    // the one shown.
    static TZZGSItemForm &form(QDialog &d) { return static_cast<TZZGSItemForm &>(d); }
    static void setCombo(qnlib::TqnComboBoxValue *box, const QString &value) { box->SetValue(value); }
    // click() runs the OK handler before it returns, so the result read afterwards is what the
    // handler decided. Returning it, instead of a fixed Accepted, lets a refused entry end the
    // script as refused.
    static int clickRzOk(QDialog &d)
    {
        d.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
        return d.result();
    }
    // An entry row as Account_QN_ZZGS_Item returns it, with one auxiliary-accounting column.
    static QString itemRow(int pzh, int fllb, const QString &mxsql)
    {
        // Fields and values are matched by position, 17 of each, so a new column needs its value
        // at the same place. vc_wbcjgs gets a null QVariant while the formulas after it get empty
        // strings; the edit test relies on that null.
        return testsupport::xmlFor(
            {field("vc_sm"), field("vc_zy"), field("l_fx", qnfa::DataType::Integer),
             field("l_fxbd", qnfa::DataType::Integer), field("vc_jegs"), field("vc_kjkm"),
             field("l_pzh", qnfa::DataType::Integer), field("l_fllb", qnfa::DataType::Integer),
             field("VC_MXSQL"), field("VC_DEPARTMENT"), field("vc_wbcjgs"), field("vc_slgs"),
             field("vc_djgs"), field("vc_wbgs"), field("vc_zqnmgs"), field("vc_hlgs"), field("vc_cjgs")},
            {{QStringLiteral("旧说明"), QStringLiteral("摘要"), -1, 1, QStringLiteral("je*2"),
              QStringLiteral("1002"), pzh, fllb, mxsql, QStringLiteral("D01"), QVariant(), QString(),
              QString(), QString(), QString(), QString(), QString()}});
    }

    testsupport::ModalScript modal;
};

// The whole request is compared, so the order of the attributes is fixed here as well as their
// values.
TEST_F(ZzgsItemForm, AddSendsTheEntryDocumentWithEveryValueEscaped)
{
    // Each code yields an edit named Edt_ plus the code. The test fills only VC_DEPARTMENT;
    // VC_CASH stays blank and must still be sent, as an empty attribute.
    host.reply(QStringLiteral("FZHS_List"), 0,
               fzhsListXml({QStringLiteral("VC_DEPARTMENT"), QStringLiteral("VC_CASH")}));
    // For an insert the return code is the new entry's number: 12 here has to come back through
    // newHh.
    host.reply(QStringLiteral("Account_QN_ZZGS_InsertItem"), 12);
    modal.then([](QDialog &d) {
        TZZGSItemForm &f = form(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("转账公式分录定义"));
        // The defaults are checked before anything is typed, since the request below mixes them
        // with edited values: l_fxbd="0" and flms="0" come from boxes the script never touches.
        EXPECT_EQ(f.CBox_FX->currentText(), QStringLiteral("借"));
        EXPECT_EQ(f.CBox_FXBD->currentText(), QStringLiteral("不变"));
        EXPECT_EQ(f.CBox_PZH->currentText(), QStringLiteral("1"));
        EXPECT_EQ(f.CBox_FLMS->currentText(), QStringLiteral("普通"));
        EXPECT_TRUE(f.Edt_MXSQL->isReadOnly());
        f.Edt_SM->setText(QStringLiteral("说明 <甲> & \"乙\" 'x'"));
        f.Edt_JE->setText(QStringLiteral("a<b&&c>d"));
        f.Edt_ZY->setText(QStringLiteral("摘要"));
        f.Edt_KM->setText(QStringLiteral("1002"));
        // This box is set by stored value, the next one by index. Value -1 is the credit side and
        // goes out as l_fx="-1"; index 2 is the third voucher and goes out as Pzh="3".
        setCombo(f.CBox_FX, QStringLiteral("-1"));
        f.CBox_PZH->setCurrentIndex(2);
        // Read-only stops the user, not setPlainText, so the text does get into the editor. The
        // request must drop it because of the mode, which shows in its ending with "/>" and no
        // element text.
        f.Edt_MXSQL->setPlainText(QStringLiteral("ignored in mode 0"));
        d.findChild<QLineEdit *>(QStringLiteral("Edt_VC_DEPARTMENT"))->setText(QStringLiteral("部门\"1\""));
        return clickRzOk(d);
    });
    int newHh = 0;
    EXPECT_TRUE(AddZZGSItem(7, 3, newHh));
    EXPECT_EQ(newHh, 12);
    EXPECT_EQ(host.lastParam(QStringLiteral("FZHS_List")), QStringLiteral("<Param FundID=\"7\"/>"));
    // All five XML special characters are covered: a<b&&c>d becomes a&lt;b&amp;&amp;c&gt;d, and
    // the quotes in the note become &quot; and &apos;. An unescaped double quote would end its
    // attribute early.
    EXPECT_EQ(
        host.lastParam(QStringLiteral("Account_QN_ZZGS_InsertItem")),
        QStringLiteral(
            "<Param FundID=\"7\" GSID=\"3\" l_fx=\"-1\" l_fxbd=\"0\" vc_jegs=\"a&lt;b&amp;&amp;c&gt;d\" "
            "vc_hlgs=\"\" vc_slgs=\"\" vc_djgs=\"\" vc_zqnmgs=\"\" vc_wbgs=\"\" vc_cjgs=\"\" "
            "vc_wbcjgs=\"\" Pzh=\"3\" flms=\"0\" vc_sm=\"说明 &lt;甲&gt; &amp; &quot;乙&quot; "
            "&apos;x&apos;\" "
            "vc_zy=\"摘要\" vc_kjkm=\"1002\" VC_DEPARTMENT=\"部门&quot;1&quot;\" VC_CASH=\"\"/>"));
    // The insert goes out by the non-ANSI call, whereas the voucher-number request in a later test
    // is expected as ANSI. Taking the last call also shows that nothing is sent after the insert.
    EXPECT_FALSE(host.calls().last().ansi);
    EXPECT_EQ(boxes.count(), 0);
}

// Attributes and element text follow different escaping rules, and this test covers both in one
// request, then repeats the add after switching the mode back.
TEST_F(ZzgsItemForm, ADynamicEntryCarriesItsDetailSqlAsElementText)
{
    host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({}));
    host.reply(QStringLiteral("Account_QN_ZZGS_InsertItem"), 1);
    modal.then([](QDialog &d) {
        TZZGSItemForm &f = form(d);
        // The mode has to change first: value 1 is what unlocks the SQL editor, as the next check
        // shows.
        setCombo(f.CBox_FLMS, QStringLiteral("1"));
        EXPECT_FALSE(f.Edt_MXSQL->isReadOnly());
        f.Edt_MXSQL->setPlainText(QStringLiteral("select * from t where a < 1 and b = 'x'\nand c & 2"));
        f.Edt_JE->setText(QStringLiteral("line1\tline2"));
        return clickRzOk(d);
    });
    int newHh = 0;
    EXPECT_TRUE(AddZZGSItem(7, 3, newHh));
    const QString param = host.lastParam(QStringLiteral("Account_QN_ZZGS_InsertItem"));
    // In element text only < and & need escaping, so the single quotes and the line break stay as
    // typed. With no auxiliary kinds, vc_kjkm is the last attribute before the text.
    EXPECT_TRUE(param.endsWith(QStringLiteral("flms=\"1\" vc_sm=\"\" vc_zy=\"\" vc_kjkm=\"\">select * from t "
                                              "where a &lt; 1 and b = 'x'\nand c &amp; 2</Param>")))
        << param.toStdString();
    // A raw tab in an attribute would be read back as a space by an XML parser, so it has to
    // travel as &#9;.
    EXPECT_TRUE(param.contains(QStringLiteral("vc_jegs=\"line1&#9;line2\""))) << param.toStdString();

    // Back to ordinary: the text stays in the editor but is not sent.
    host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({}));
    host.reply(QStringLiteral("Account_QN_ZZGS_InsertItem"), 2);
    modal.then([](QDialog &d) {
        TZZGSItemForm &f = form(d);
        setCombo(f.CBox_FLMS, QStringLiteral("1"));
        f.Edt_MXSQL->setPlainText(QStringLiteral("select 1"));
        setCombo(f.CBox_FLMS, QStringLiteral("0"));
        EXPECT_TRUE(f.Edt_MXSQL->isReadOnly());
        EXPECT_EQ(f.Edt_MXSQL->toPlainText(), QStringLiteral("select 1"));
        return clickRzOk(d);
    });
    EXPECT_TRUE(AddZZGSItem(7, 3, newHh));
    // The self-closed tag proves that no element text was written, although the editor still held
    // "select 1".
    EXPECT_TRUE(host.lastParam(QStringLiteral("Account_QN_ZZGS_InsertItem"))
                    .endsWith(QStringLiteral("vc_kjkm=\"\"/>")));
}

// The word phs is refused in either case, but only as the whole text: "phs " with a trailing space
// passes. The amount is checked before the foreign-currency amount, so when both hold phs a single
// message about the first appears. Mode 0 accepts it in both fields.
TEST_F(ZzgsItemForm, BalancingAmountIsRefusedForDynamicEntriesOnly)
{
    struct Case
    {
        QString mode, je, wb;
        QString message; // empty: accepted
    };
    const QList<Case> cases{
        {QStringLiteral("1"),
         QStringLiteral("PHS"),
         {},
         QStringLiteral("动态分录的金额公式不允许录成平衡数")},
        {QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("phs"),
         QStringLiteral("动态分录的外币金额不允许录成平衡数")},
        {QStringLiteral("1"), QStringLiteral("phs"), QStringLiteral("phs"),
         QStringLiteral("动态分录的金额公式不允许录成平衡数")},
        {QStringLiteral("1"), QStringLiteral("phs "), {}, {}},
        {QStringLiteral("0"), QStringLiteral("phs"), QStringLiteral("phs"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.mode + "/" + c.je + "/" + c.wb).toStdString());
        boxes.clear();
        // A new form for each case keeps the result and texts of the case before from leaking in.
        // The handler is called directly, so neither a modal run nor a host reply is needed.
        TZZGSItemForm f;
        setCombo(f.CBox_FLMS, c.mode);
        f.Edt_JE->setText(c.je);
        f.Edt_WB_JE->setText(c.wb);
        f.RzBitBtn1Click();
        if (c.message.isEmpty()) {
            EXPECT_EQ(f.result(), QDialog::Accepted);
            EXPECT_EQ(boxes.count(), 0);
        } else {
            // Rejected is also the result a QDialog starts with, so this shows that the handler
            // returned without accepting.
            EXPECT_EQ(f.result(), QDialog::Rejected) << "stays open";
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().text, c.message);
            EXPECT_EQ(boxes.last().caption, QStringLiteral("提示"));
            EXPECT_EQ(boxes.last().flags, 64);
        }
    }
}

// An insert succeeds only with a positive number in these tests: 0 fails just as -1 does. A
// message is shown when the host supplies an error text; without one the failure is reported only
// by the false return.
TEST_F(ZzgsItemForm, FailingInsertIsReportedAndReturnsFalse)
{
    struct Case
    {
        int code;
        QString error;
        QStringList messages;
    };
    for (const Case &c : {Case{-1, QStringLiteral("值太长"), {QStringLiteral("值太长")}}, Case{-1, {}, {}},
                          Case{0, {}, {}}}) {
        SCOPED_TRACE(c.code);
        boxes.clear();
        host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({}));
        host.reply(QStringLiteral("Account_QN_ZZGS_InsertItem"), c.code, {}, c.error);
        modal.accept();
        int newHh = 0;
        EXPECT_FALSE(AddZZGSItem(7, 3, newHh));
        EXPECT_EQ(boxes.texts(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(boxes.last().caption, QStringLiteral("新增转账公式分录"));
        }
    }
    // Cancel sends nothing.
    host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({}));
    modal.cancel();
    // The inserts made in the loop above are still in the host's log, so the count is taken before
    // the cancelled run and compared after it instead of being expected to be zero.
    const int inserts = int(host.callsTo(QStringLiteral("Account_QN_ZZGS_InsertItem")).size());
    int newHh = 0;
    EXPECT_FALSE(AddZZGSItem(7, 3, newHh));
    EXPECT_EQ(host.callsTo(QStringLiteral("Account_QN_ZZGS_InsertItem")).size(), inserts);
}

// Follows one row from the host into the dialog and back out unchanged. Unlike an insert, an
// update counts 0 as success.
TEST_F(ZzgsItemForm, EditFillsTheDialogAndSendsTheUpdate)
{
    host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({QStringLiteral("VC_DEPARTMENT")}));
    // Voucher 2 and kind 1 differ from the dialog's defaults of 1 and ordinary, so the checks
    // below can't pass on a dialog that was never filled.
    host.reply(QStringLiteral("Account_QN_ZZGS_Item"), 0, itemRow(2, 1, QStringLiteral("select 2")));
    host.reply(QStringLiteral("Account_QN_ZZGS_UpdateItem"), 0);
    modal.then([](QDialog &d) {
        TZZGSItemForm &f = form(d);
        EXPECT_EQ(f.Edt_SM->text(), QStringLiteral("旧说明"));
        EXPECT_EQ(f.Edt_ZY->text(), QStringLiteral("摘要"));
        EXPECT_EQ(f.Edt_JE->text(), QStringLiteral("je*2"));
        EXPECT_EQ(f.Edt_KM->text(), QStringLiteral("1002"));
        EXPECT_EQ(f.Edt_WbCjje->text(), QString()) << "null gives empty";
        EXPECT_EQ(f.CBox_FX->currentText(), QStringLiteral("贷"));
        EXPECT_EQ(f.CBox_FXBD->Value(), QStringLiteral("1"));
        EXPECT_EQ(f.CBox_PZH->currentText(), QStringLiteral("2"));
        EXPECT_EQ(f.CBox_FLMS->currentText(), QStringLiteral("动态"));
        EXPECT_FALSE(f.Edt_MXSQL->isReadOnly());
        EXPECT_EQ(f.Edt_MXSQL->toPlainText(), QStringLiteral("select 2"));
        // The value gets here by name: the row's VC_DEPARTMENT column fills the edit built for the
        // kind with that code, and goes back out as an attribute of that name.
        EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("Edt_VC_DEPARTMENT"))->text(),
                  QStringLiteral("D01"));
        return clickRzOk(d);
    });
    EXPECT_TRUE(EditZZGSItem(7, 3, 4));
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_Item")),
              QStringLiteral("<Param Ztbh=\"7\" Zbbh=\"3\" Hh=\"4\"/>"));
    EXPECT_TRUE(host.callsTo(QStringLiteral("Account_QN_ZZGS_UpdatePzh")).isEmpty()) << "voucher unchanged";
    // The update identifies the entry by Ztbh, Zbbh and Hh, the same three as the read request,
    // and not by the FundID and GSID that the insert uses.
    EXPECT_EQ(
        host.lastParam(QStringLiteral("Account_QN_ZZGS_UpdateItem")),
        QStringLiteral(
            "<Param Ztbh=\"7\" Zbbh=\"3\" Hh=\"4\" l_fx=\"-1\" l_fxbd=\"1\" vc_jegs=\"je*2\" vc_hlgs=\"\" "
            "vc_slgs=\"\" vc_djgs=\"\" vc_zqnmgs=\"\" vc_wbgs=\"\" vc_cjgs=\"\" vc_wbcjgs=\"\" Pzh=\"2\" "
            "flms=\"1\" vc_sm=\"旧说明\" vc_zy=\"摘要\" vc_kjkm=\"1002\" "
            "VC_DEPARTMENT=\"D01\">select 2</Param>"));
}

// Runs the same change twice, once with the voucher request accepted and once refused. The refusal
// only adds a message; the entry update still follows and decides the return value.
TEST_F(ZzgsItemForm, ChangingTheVoucherTellsTheHostTheOldNumberBeforeTheUpdate)
{
    for (const QString &pzhError : {QString(), QStringLiteral("凭证号冲突")}) {
        SCOPED_TRACE(pzhError.toStdString());
        // Call order and the first voucher request are read from the whole log, so the calls of
        // the first round have to be gone before the second starts.
        host.clear();
        boxes.clear();
        host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({}));
        host.reply(QStringLiteral("Account_QN_ZZGS_Item"), 0, itemRow(1, 0, {}));
        host.reply(QStringLiteral("Account_QN_ZZGS_UpdatePzh"), pzhError.isEmpty() ? 0 : -1, {}, pzhError);
        host.reply(QStringLiteral("Account_QN_ZZGS_UpdateItem"), 0);
        modal.then([](QDialog &d) {
            // The row was read with voucher 1, so this change is what triggers the extra request,
            // with OldPzh="1".
            form(d).CBox_PZH->setCurrentIndex(1); // voucher 2
            return clickRzOk(d);
        });
        EXPECT_TRUE(EditZZGSItem(7, 3, 4)) << "the update is made either way";
        const QStringList order = servicesCalled();
        // The four calls are the kind list, the entry, the voucher number and the update. The size
        // is asserted first because the positions read next depend on it.
        ASSERT_EQ(order.size(), 4);
        EXPECT_EQ(order.at(2), QStringLiteral("Account_QN_ZZGS_UpdatePzh"));
        EXPECT_EQ(order.at(3), QStringLiteral("Account_QN_ZZGS_UpdateItem"));
        const auto pzhCall = host.callsTo(QStringLiteral("Account_QN_ZZGS_UpdatePzh")).first();
        EXPECT_TRUE(pzhCall.ansi);
        EXPECT_EQ(pzhCall.param, QStringLiteral("<Param Ztbh=\"7\" Zbbh=\"3\" OldPzh=\"1\" />"));
        EXPECT_TRUE(host.lastParam(QStringLiteral("Account_QN_ZZGS_UpdateItem"))
                        .contains(QStringLiteral(" Pzh=\"2\" ")));
        EXPECT_EQ(boxes.texts(), pzhError.isEmpty() ? QStringList() : QStringList{pzhError});
        if (!pzhError.isEmpty()) {
            EXPECT_EQ(boxes.last().caption, QStringLiteral("更新转账公式分录凭证号"));
        }
    }
}

TEST_F(ZzgsItemForm, EditFailures)
{
    // The entry cannot be read: no dialog, no message.
    host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({}));
    // The host does supply an error text here, yet the edit call passes on only the false return.
    host.reply(QStringLiteral("Account_QN_ZZGS_Item"), -1, {}, QStringLiteral("读取失败"));
    EXPECT_FALSE(EditZZGSItem(7, 3, 4));
    EXPECT_TRUE(modal.shown().isEmpty());
    EXPECT_EQ(boxes.count(), 0);

    // No row: the defaults are shown.
    host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({}));
    // Cutting out the row tag leaves the field descriptions in place, so the document still parses
    // as a recordset but has no rows. The pattern stops at the first ">", so the row's values must
    // not contain one.
    host.reply(QStringLiteral("Account_QN_ZZGS_Item"), 0,
               itemRow(1, 0, QString()).replace(QRegularExpression("<ROW [^>]*>"), QString()));
    host.reply(QStringLiteral("Account_QN_ZZGS_UpdateItem"), -1, {}, QStringLiteral("更新失败"));
    modal.then([](QDialog &d) {
        EXPECT_EQ(form(d).CBox_FX->currentText(), QStringLiteral("借"));
        return clickRzOk(d);
    });
    EXPECT_FALSE(EditZZGSItem(7, 3, 4));
    // One message in all: the unreadable entry above added none, so this one belongs to the
    // refused update.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("更新失败"));
    EXPECT_EQ(boxes.last().caption, QStringLiteral("更新转账公式分录"));
}

TEST_F(ZzgsItemForm, AuxiliaryEditsArePlacedInTwoColumnsAndTheDialogGrowsToFit)
{
    {
        TZZGSItemForm f;
        const QSize design = f.size();
        host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({}));
        f.BuildFZHSEdits(7);
        EXPECT_TRUE(f.FZHSEdits().isEmpty());
        EXPECT_EQ(f.size(), design) << "no kinds: the design size";
    }
    TZZGSItemForm f;
    // Taken before any edits are built, since the growth is measured against it at the end.
    const int designHeight = f.height();
    QStringList codes;
    for (int i = 1; i <= 9; ++i)
        codes << QStringLiteral("VC_K%1").arg(i);
    host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml(codes));
    f.BuildFZHSEdits(7);
    const QList<QLineEdit *> edits = f.FZHSEdits();
    ASSERT_EQ(edits.size(), 9);
    // Even indexes go to the left column and odd ones to the right, with a new row every two
    // edits. Index 8 is therefore in row 4 on the left, at y = 502 + 4 * 24 = 598.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        QLineEdit *e = edits.at(i);
        EXPECT_EQ(e->objectName(), QStringLiteral("Edt_VC_K%1").arg(i + 1));
        EXPECT_EQ(e->property("tag").toInt(), 999);
        // In the columns of the dialog's own fields (at 67 and 551 unless a label needs more room).
        EXPECT_EQ(e->x(), i % 2 == 0 ? f.Edt_SM->x() : f.Edt_ZY->x());
        EXPECT_EQ(e->y(), 502 + (i / 2) * 24);
        EXPECT_EQ(e->size(), QSize(415, 20));
        auto *label = f.RzGroup1->findChild<QLabel *>(QStringLiteral("Lbl_VC_K%1").arg(i + 1));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("名VC_K%1").arg(i + 1));
        EXPECT_EQ(label->property("tag").toInt(), 999);
        // Auxiliary labels line up with the label of the dialog's own field in the same column,
        // and sit 4 pixels below the top of their edit.
        const QLabel *columnLabel =
            f.RzGroup1->findChild<QLabel *>(i % 2 == 0 ? QStringLiteral("Label1") : QStringLiteral("Label2"));
        EXPECT_EQ(label->pos(), QPoint(columnLabel->x(), e->y() + 4));
    }
    // Nine edits need five rows, so y is 502 + 120 = 622. The group opens to 622, the bar may
    // reach 638, and the form grows by 120 from its design height of 554.
    const int y = 502 + 5 * 24; // five rows, the last half filled
    EXPECT_EQ(f.RzGroup1->openedHeight(), y);
    EXPECT_EQ(f.RzGroupBar1->maximumHeight(), y + 16);
    EXPECT_EQ(designHeight, 554);
    EXPECT_EQ(f.height() - designHeight, y - 502);

    // Building again replaces the edits made before.
    host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({QStringLiteral("VC_CASH")}));
    f.BuildFZHSEdits(7);
    ASSERT_EQ(f.FZHSEdits().size(), 1);
    // The old labels must be gone as soon as the rebuild returns. A label only scheduled with
    // deleteLater would still be found here, because no event loop has run in between.
    EXPECT_EQ(f.RzGroup1->findChildren<QLabel *>(QStringLiteral("Lbl_VC_K1")).size(), 0);

    // A failing kind list: message, no edits.
    host.reply(QStringLiteral("FZHS_List"), -1, {}, QStringLiteral("辅助核算不可用"));
    // The edit from the previous build has to disappear too, so a failed list never leaves edits
    // of an earlier one in the dialog.
    f.BuildFZHSEdits(7);
    EXPECT_TRUE(f.FZHSEdits().isEmpty());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, QStringLiteral("获取辅助核算项"));
}

// AddFZHSValues edits the string it is given in place. The unclosed tag cannot be parsed, so the
// caller must get its text back exactly as it was. No auxiliary edits are built, so no host
// fixture is needed.
TEST(ZzgsAddFZHSValues, LeavesTextThatDoesNotParse)
{
    TZZGSItemForm f;
    QString broken = QStringLiteral("<Param a=\"1\"");
    f.AddFZHSValues(broken);
    EXPECT_EQ(broken, QStringLiteral("<Param a=\"1\""));
}

} // namespace
