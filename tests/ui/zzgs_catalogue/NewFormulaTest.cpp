// The new-formula dialog and its routine, alone and from the catalogue.
#include "CatalogueFixture.h"

#include "framework/Base_ListFrame.h"
#include "widgets/ActionList.h"
#include "zzgs/Tool_ZZGS.h"
#include "zzgs/Tool_ZZGS_New.h"

#include "data/DataSet.h"

#include <qnlib/Application.h>
#include <qnlib/Qnctrls.h>

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>

using namespace zzgsui;

namespace {
const QString Insert = QStringLiteral("Account_QN_ZZGS_Insert");

// Fills the dialog when it opens. A null type leaves the preselected entry alone, which is how
// tests check the preselection; a type that is given is selected by its code.
auto fill(double number, const QString &description, const QString &type)
{
    return [=](QDialog &d) {
        d.findChild<QDoubleSpinBox *>(QStringLiteral("Edt_BH"))->setValue(number);
        d.findChild<QLineEdit *>(QStringLiteral("Edt_SM"))->setText(description);
        if (!type.isNull())
            d.findChild<qnlib::TqnComboBoxValue *>(QStringLiteral("PzlxComboBox"))->SetValue(type);
    };
}
} // namespace

using NewFormula = ScriptedHostTest;

// Built without a caller's choice, the dialog starts on type 99. The single dictionary request
// shows that it loads its types once, while it is being built.
TEST_F(NewFormula, TheDialogOffersTheVoucherTypesWithOthersPreselected)
{
    TZZGSAddForm dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("ZZGSAddForm"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("新建转账公式"));
    EXPECT_EQ(dialog.PzlxComboBox->count(), 3);
    EXPECT_EQ(dialog.PzlxComboBox->Value(), QStringLiteral("99"));
    EXPECT_EQ(dialog.PzlxComboBox->currentText(), QStringLiteral("其他凭证"));
    EXPECT_FALSE(dialog.PzlxComboBox->isEditable()) << "a drop-down list";
    EXPECT_EQ(params(QStringLiteral("Host_Dictionary")),
              QStringList{QStringLiteral("<Param Class=\"凭证分类\"/>")});
    EXPECT_TRUE(dialog.PanelHead->isHidden());
    EXPECT_TRUE(dialog.PanelFoot->isHidden());
}

TEST_F(NewFormula, TheRequestEscapesTheDescriptionAndSendsAWholeNumber)
{
    struct Case
    {
        double number;
        QString description, type, expected;
    };
    // The text 股票"买入" <清算> has its quotes and < escaped, but > and the apostrophe stay, as XML
    // allows in a double-quoted attribute. The box holds a double, yet 12.0 must go out as 12.
    const QList<Case> cases = {
        {12, QStringLiteral("股票\"买入\" <清算> & '费用'"), QStringLiteral("7"),
         QStringLiteral("<Param FundID=\"1\" ItemID=\"12\" Pzlx=\"7\" vc_sm=\"股票&quot;买入&quot; &lt;清算> "
                        "&amp; '费用'\"/>")},
        {0, QString(), QStringLiteral("6"),
         QStringLiteral("<Param FundID=\"1\" ItemID=\"0\" Pzlx=\"6\" vc_sm=\"\"/>")},
    };
    for (const Case &c : cases) {
        // A positive code means success and is not taken as the formula's number: the reply here
        // is 1, while the key below gets 12 from the box.
        host.reply(Insert, 1);
        modal.accept(fill(c.number, c.description, c.type));
        // The key goes in with only the book set. On success the routine puts the number in place
        // 1, as a double, and the type in place 2, leaving the book as it was.
        QVariantList key{QStringLiteral("1"), QVariant(), QVariant()};
        ASSERT_TRUE(AddZZGSFormula(key, QStringLiteral("0")));
        EXPECT_EQ(host.lastParam(Insert), c.expected);
        EXPECT_EQ(key.at(0), QVariant(QStringLiteral("1")));
        EXPECT_EQ(key.at(1).typeId(), QMetaType::Double);
        EXPECT_EQ(key.at(1).toDouble(), c.number);
        EXPECT_EQ(key.at(2).toString(), c.type);
    }
    EXPECT_EQ(boxes.count(), 0);
}

// Every digit typed stays in the box; numbers the host's 32-bit integer holds are sent, the rest are
// refused with a message and the dialog comes back.
TEST_F(NewFormula, TheNumberTakesTheHostsWholeIntegerRange)
{
    struct Case
    {
        const char *typed;
        const char *sent; // nullptr: refused
    };
    // The values sit on both edges of the range: 2147483647 is sent and 2147483648 is refused,
    // likewise at the negative end. The 20-digit entry is far beyond either.
    const QList<Case> cases{{"1234567890", "1234567890"},   {"2147483647", "2147483647"},
                            {"-2147483648", "-2147483648"}, {"2147483648", nullptr},
                            {"-2147483649", nullptr},       {"99999999999999999999", nullptr}};
    const QString range = QStringLiteral("转账公式编号必须是 -2147483648 到 2147483647 之间的整数。");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        // The host's log runs through all cases, so a refused number is recognised by an unchanged
        // count.
        const qsizetype inserts = host.callsTo(Insert).size();
        QString shown;
        modal.accept([&](QDialog &d) {
            auto *edit = d.findChild<QDoubleSpinBox *>(QStringLiteral("Edt_BH"));
            edit->setFocus();
            edit->selectAll();
            // Typed key by key so that the box's own input check takes part; setValue would pass
            // it by and could not show a dropped digit.
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
            shown = edit->text();
        });
        if (c.sent) {
            // Scripting this after modal.accept is fine: the dialog action only runs inside
            // AddZZGSFormula further down.
            host.reply(Insert, 1);
        } else {
            modal.cancel(); // the dialog is back after the message
        }
        QVariantList key{QStringLiteral("1"), QVariant(), QVariant()};
        // A refused number brings the dialog back, and the scripted cancel then makes the routine
        // return false.
        EXPECT_EQ(AddZZGSFormula(key, QStringLiteral("99")), c.sent != nullptr);
        EXPECT_EQ(shown, QString::fromLatin1(c.typed)) << "no digit is dropped while typing";
        if (c.sent) {
            EXPECT_EQ(host.lastParam(Insert),
                      QStringLiteral("<Param FundID=\"1\" ItemID=\"%1\" Pzlx=\"99\" vc_sm=\"\"/>")
                          .arg(QString::fromLatin1(c.sent)));
            EXPECT_EQ(boxes.count(), 0);
        } else {
            EXPECT_EQ(host.callsTo(Insert).size(), inserts);
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().text, range);
            EXPECT_EQ(boxes.last().caption, QStringLiteral("提示"));
            EXPECT_EQ(boxes.last().flags, 48);
        }
    }
}

TEST_F(NewFormula, ClientAreaIsItsDesignSizeWithoutTheHiddenPanels)
{
    QSize size;
    QRect group, bar;
    modal.cancel([&](QDialog &d) {
        size = d.size();
        group = d.findChild<QWidget *>(QStringLiteral("RzGroup1"))->geometry();
        bar = d.findChild<QWidget *>(QStringLiteral("RzDialogButtons1"))->geometry();
    });
    QVariantList key{QStringLiteral("1"), QVariant(), QVariant()};
    EXPECT_FALSE(AddZZGSFormula(key, QStringLiteral("99")));
    // The parts add up to the window: 8 + 320 + 8 gives the width of 336, and the bar's top at 155
    // plus its height of 33 gives 188.
    EXPECT_EQ(size, QSize(336, 188));
    EXPECT_EQ(group, QRect(8, 8, 320, 126)) << "the group's opened height inside the bar's border";
    EXPECT_EQ(bar, QRect(0, 155, 336, 33)) << "the button bar at the bottom";
}

// Four rounds in one call: three replies refuse and the last succeeds. Only the first round fills
// the dialog, so what the later rounds find in it must have been kept.
TEST_F(NewFormula, ARefusedInsertShowsTheDialogAgainWithTheSameEntries)
{
    host.reply(Insert, -1, {}, QStringLiteral("账套 1 中已有编号为 12 的转账公式"));
    host.reply(Insert, -1); // no text: no message
    host.reply(Insert, 0);  // 0 is no success either
    host.reply(Insert, 1);
    QStringList seen;
    modal.accept(fill(12, QStringLiteral("说明"), QStringLiteral("7")));
    // Each later round notes the entries before pressing OK again, giving three records for the
    // three refusals.
    for (int i = 0; i < 3; ++i)
        modal.accept([&seen](QDialog &d) {
            seen << d.findChild<QLineEdit *>(QStringLiteral("Edt_SM"))->text() +
                        d.findChild<qnlib::TqnComboBoxValue *>(QStringLiteral("PzlxComboBox"))->Value();
        });
    QVariantList key{QStringLiteral("1"), QVariant(), QVariant()};
    EXPECT_TRUE(AddZZGSFormula(key, QStringLiteral("0")));
    EXPECT_EQ(seen, QStringList({"说明7", "说明7", "说明7"}));
    EXPECT_EQ(host.callsTo(Insert).size(), 4);
    // Three refusals but one message: only the first came with a text.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("账套 1 中已有编号为 12 的转账公式"));
    EXPECT_EQ(boxes.last().caption, QStringLiteral("新增转账公式"));
    EXPECT_EQ(boxes.last().flags, 48);
}

// The type passed in only preselects. When no entry matches it, the request goes out with an empty
// Pzlx, and it is left to the host to refuse it.
TEST_F(NewFormula, CancelAfterARefusalReturnsFalse)
{
    host.reply(Insert, -1, {}, QStringLiteral("凭证类型 \"\" 不存在"));
    modal.accept(fill(5, QStringLiteral("x"), QString())); // type "0" matches no entry: none is sent
    modal.cancel();
    QVariantList key{QStringLiteral("1"), QVariant(), QVariant()};
    EXPECT_FALSE(AddZZGSFormula(key, QStringLiteral("0")));
    EXPECT_EQ(host.lastParam(Insert),
              QStringLiteral("<Param FundID=\"1\" ItemID=\"5\" Pzlx=\"\" vc_sm=\"x\"/>"));
}

// Follows one new formula from the action to the list: the dialog starts on the tree's type, the
// insert is sent, the editor reads the new formula, and the list reloads and stands on it.
TEST_F(NewFormula, TheCatalogueOpensTheNewFormulaAndReturnsToIt)
{
    host.reply(QStringLiteral("Account_QN_ZZGS_Port"), 0, booksXml());
    host.reply(QStringLiteral("Account_QN_ZZGS_Pzlx"), 0, typesXml());
    host.reply(QStringLiteral("Account_QN_ZZGS"), 0,
               formulasXml({{1, 101, QStringLiteral("7"), QStringLiteral("股票买入清算")}}));
    TZZGSForm form(qnlib::Application::instance()->owner());
    form.show();
    form.TreeView1->setCurrentItem(
        form.TreeView1->topLevelItem(0)->child(0)); // type 7: the dialog starts on it

    // Any positive code will do. The replies for the list service are used in order, first by the
    // editor's read and then by the reload.
    host.reply(Insert, 12);
    host.reply(QStringLiteral("Account_QN_ZZGS"), 0, formulasXml({})); // the editor: no row, nothing opens
    host.reply(QStringLiteral("Account_QN_ZZGS"), 0,
               formulasXml({{1, 12, QStringLiteral("7"), QStringLiteral("新公式")},
                            {1, 101, QStringLiteral("7"), QStringLiteral("股票买入清算")}}));
    QString preselected;
    modal.accept([&](QDialog &d) {
        preselected = d.findChild<qnlib::TqnComboBoxValue *>(QStringLiteral("PzlxComboBox"))->Value();
        // The null type keeps the preselected 7, so the Pzlx in the request below comes from the
        // tree's selection.
        fill(12, QStringLiteral("新公式"), QString())(d);
    });
    ActionList::executeAction(form.ZZGSFrame->acAdd);
    EXPECT_EQ(preselected, QStringLiteral("7"));
    EXPECT_EQ(host.lastParam(Insert),
              QStringLiteral("<Param FundID=\"1\" ItemID=\"12\" Pzlx=\"7\" vc_sm=\"新公式\"/>"));
    const QStringList lists = params(QStringLiteral("Account_QN_ZZGS"));
    // Counted from the end, because showing the window and selecting the type node sent list
    // requests of their own.
    ASSERT_GE(lists.size(), 3);
    EXPECT_EQ(lists.at(lists.size() - 2), QStringLiteral("<Param FundID=\"1\" ItemID=\"12\" Pzlx=\"7\"/>"));
    EXPECT_EQ(lists.constLast(), QStringLiteral("<Param FundID=\"1\" ItemID=\"0\" Pzlx=\"7\"/>"));
    // After the reload the current row is the new formula, so the user goes on from the entry just
    // made.
    EXPECT_EQ(form.ZZGSFrame->dataSet()->fieldValue(QStringLiteral("L_BH")).toInt(), 12);

    // Cancelling the dialog from the catalogue must not send an insert.
    modal.cancel();
    const int inserts = host.callsTo(Insert).size();
    ActionList::executeAction(form.ZZGSFrame->acAdd);
    EXPECT_EQ(host.callsTo(Insert).size(), inserts);
}
