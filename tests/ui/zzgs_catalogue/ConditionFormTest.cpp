// The voucher condition dialog.
#include "CatalogueFixture.h"

#include "qnPubUtils.h"
#include "zzgs/Tool_ZZGS_New.h"
#include "zzgs/Tool_ZZGS_PzCondition.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace zzgsui;

namespace {
const QString Get = QStringLiteral("Account_QN_ZZGS_GetPzCondition");
const QString Edit = QStringLiteral("Account_QN_ZZGS_PzConditionEdit");

QString conditionXml(const QString &sm, const QString &condition)
{
    return xmlFor({field("vc_sm"), field("vc_condition")}, {{sm, condition}});
}
// Gives an action for a dialog that is not open yet. It captures both texts by value, because it
// runs later, after the arguments passed here are gone.
auto texts(const QString &sm, const QString &condition)
{
    return [=](QDialog &d) {
        d.findChild<QPlainTextEdit *>(QStringLiteral("EDT_SM"))->setPlainText(sm);
        d.findChild<QPlainTextEdit *>(QStringLiteral("Edt_CONDITION"))->setPlainText(condition);
    };
}
} // namespace

using ConditionForm = ScriptedHostTest;

// Takes one voucher through the whole round trip: read, show, edit, save.
TEST_F(ConditionForm, ShowsTheVoucherAndSavesTrimmedEscapedTexts)
{
    host.reply(Get, 0, conditionXml(QStringLiteral("清算款交收"), QStringLiteral("en_qsje <> 0")));
    host.reply(Edit, 0);
    QString caption, sm, condition;
    // The action runs while EditZZGSPzCondition has the dialog open. It reads the loaded texts
    // before overwriting them, and the OK click follows.
    modal.accept([&](QDialog &d) {
        caption = d.findChild<QGroupBox *>(QStringLiteral("RzGroup1"))->title();
        sm = d.findChild<QPlainTextEdit *>(QStringLiteral("EDT_SM"))->toPlainText();
        condition = d.findChild<QPlainTextEdit *>(QStringLiteral("Edt_CONDITION"))->toPlainText();
        texts(QStringLiteral("  交收 \"A\"\n"), QStringLiteral("\t a < 1 &\n b = '中' \r\n"))(d);
    });
    EXPECT_TRUE(EditZZGSPzCondition(1, 101, 12));
    EXPECT_EQ(params(Get), QStringList{QStringLiteral("<Param FundID=\"1\" ItemID=\"101\" Pzh=\"12\"/>")});
    EXPECT_EQ(caption, QStringLiteral("第 12 张凭证"));
    EXPECT_EQ(sm, QStringLiteral("清算款交收"));
    EXPECT_EQ(condition, QStringLiteral("en_qsje <> 0"));
    // Blanks, tabs and line ends are cut at both ends only. The inner line break goes out as
    // &#10;, since an XML parser would turn a raw one in an attribute into a space. Quotes, < and
    // & are escaped; the apostrophe can stay inside double quotes.
    EXPECT_EQ(host.lastParam(Edit),
              QStringLiteral("<Param FundID=\"1\" ItemID=\"101\" Pzh=\"12\" SM=\"交收 &quot;A&quot;\" "
                             "CONDITION=\"a &lt; 1 &amp;&#10; b = '中'\"/>"));
    EXPECT_EQ(boxes.count(), 0);
}

// A successful read without a row is no error: the dialog opens with empty texts, and saving them
// still sends both attributes.
TEST_F(ConditionForm, NoRowGivesEmptyTextsAndEmptyTextsAreSentEmpty)
{
    host.reply(Get, 0, xmlFor({field("vc_sm"), field("vc_condition")}, {}));
    host.reply(Edit, 0);
    modal.accept();
    EXPECT_TRUE(EditZZGSPzCondition(2, 5, 1));
    EXPECT_EQ(host.lastParam(Edit),
              QStringLiteral("<Param FundID=\"2\" ItemID=\"5\" Pzh=\"1\" SM=\"\" CONDITION=\"\"/>"));
}

TEST_F(ConditionForm, ARefusedSaveKeepsTheDialogOpenWithTheTexts)
{
    host.reply(Get, 0, conditionXml(QString(), QString()));
    host.reply(Edit, -1, {}, QStringLiteral("第 1 张凭证没有分录"));
    host.reply(Edit, -1);
    QString kept;
    // Takes charge of the clicks itself, since the dialog stays open after each refused OK. The
    // first OK meets the refusal with a text, the second the one without, and Cancel then ends the
    // call with false.
    modal.then([](QDialog &d) {
        texts(QStringLiteral("说明"), QStringLiteral("x > 0"))(d);
        testsupport::ModalScript::clickOk(d);
        testsupport::ModalScript::clickOk(d); // again, refused without a text
        return testsupport::ModalScript::clickCancel(d);
    });
    EXPECT_FALSE(EditZZGSPzCondition(1, 101, 1));
    EXPECT_EQ(host.callsTo(Edit).size(), 2);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.boxes().at(0).text, QStringLiteral("第 1 张凭证没有分录"));
    EXPECT_EQ(boxes.boxes().at(0).caption, QStringLiteral("提示"));
    EXPECT_EQ(boxes.boxes().at(0).flags, 48);
    EXPECT_EQ(boxes.boxes().at(1).text, QString()) << "the refusal is reported even without a text";
}

// A failed read ends the routine before the dialog is made. The message box comes even when the
// host gives no error text, as the second pass checks.
TEST_F(ConditionForm, AFailedReadShowsNoDialogAndCancelWritesNothing)
{
    for (const QString &error : {QStringLiteral("读取失败"), QString()}) {
        const int before = boxes.count();
        host.reply(Get, -1, {}, error);
        EXPECT_FALSE(EditZZGSPzCondition(1, 101, 2));
        ASSERT_EQ(boxes.count() - before, 1);
        EXPECT_EQ(boxes.last().text, error);
        EXPECT_EQ(boxes.last().caption, QStringLiteral("提示"));
    }
    host.reply(Get, 0, conditionXml(QStringLiteral("a"), QStringLiteral("b")));
    modal.cancel(texts(QStringLiteral("changed"), QString()));
    EXPECT_FALSE(EditZZGSPzCondition(1, 101, 2));
    EXPECT_TRUE(host.callsTo(Edit).isEmpty());
    // One dialog in all, the cancelled one; the two failed reads opened none.
    EXPECT_EQ(modal.shown(), QStringList{QStringLiteral("ZZGSConditionForm")});
}

TEST_F(ConditionForm, ClientAreaIsItsDesignSizeWithoutTheHiddenPanels)
{
    host.reply(Get, 0, conditionXml({}, {}));
    QSize size;
    QRect group, ok, cancel;
    modal.cancel([&](QDialog &d) {
        size = d.size();
        group = d.findChild<QGroupBox *>(QStringLiteral("RzGroup1"))->geometry();
        ok = d.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->geometry();
        cancel = d.findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))->geometry();
    });
    EXPECT_FALSE(EditZZGSPzCondition(1, 101, 1));
    EXPECT_EQ(size, QSize(387, 274));
    // The group leaves 8 pixels on either side: 8 + 371 + 8 is the window's width of 387.
    EXPECT_EQ(group, QRect(8, 8, 371, 222)) << "the group's opened height, the bar's border around it";
    // The buttons stand in Panel1 at their design places.
    EXPECT_EQ(ok.topLeft(), QPoint(217, 7));
    EXPECT_EQ(cancel.topLeft(), QPoint(306, 7));
    EXPECT_LE(ok.right(), cancel.left()) << "the buttons do not overlap";
    // QRect::right() is the last column inside the rectangle, so for a width of 387 the limit is
    // 386.
    EXPECT_LE(cancel.right(), 386) << "the cancel button stays inside the window";
}

// The buttons of both small dialogs: button colour 15791348 inside a frame of colour 7617536.
TEST_F(ConditionForm, DialogButtonsWearTheButtonAndFrameColours)
{
    host.reply(Get, 0, conditionXml({}, {}));
    QList<QPushButton *> buttons;
    // Both dialogs live to the end of the test, because the list holds bare pointers to their
    // buttons.
    TZZGSConditionForm condition;
    buttons << condition.RzBitBtn1 << condition.RzBitBtn2;
    TZZGSAddForm add;
    buttons << add.RzDialogButtons1->button(QDialogButtonBox::Ok)
            << add.RzDialogButtons1->button(QDialogButtonBox::Cancel);
    condition.show();
    add.show();
    const QColor frame = qnPubUtils::fromTColor(7617536);
    const QColor face = qnPubUtils::fromTColor(15791348);
    for (QPushButton *b : buttons) {
        SCOPED_TRACE(b->text().toStdString());
        const QImage image = b->grab().toImage();
        ASSERT_FALSE(image.isNull());
        // Column 0 at half height lies on the left frame line, away from the corners. The point
        // (3, 3) is just inside the frame and clear of the centred caption.
        EXPECT_EQ(image.pixelColor(0, image.height() / 2).name(), frame.name()) << "the frame";
        EXPECT_EQ(image.pixelColor(3, 3).name(), face.name()) << "the face";
    }
}
