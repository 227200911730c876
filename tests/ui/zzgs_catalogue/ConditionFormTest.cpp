// The voucher condition dialog.
#include "CatalogueFixture.h"

#include "zzgs/Tool_ZZGS_PzCondition.h"

#include <QGroupBox>
#include <QPlainTextEdit>

using namespace zzgsui;

namespace {
const QString Get = QStringLiteral("Account_QN_ZZGS_GetPzCondition");
const QString Edit = QStringLiteral("Account_QN_ZZGS_PzConditionEdit");

QString conditionXml(const QString &sm, const QString &condition)
{
    return xmlFor({field("vc_sm"), field("vc_condition")}, {{sm, condition}});
}
auto texts(const QString &sm, const QString &condition)
{
    return [=](QDialog &d) {
        d.findChild<QPlainTextEdit *>(QStringLiteral("EDT_SM"))->setPlainText(sm);
        d.findChild<QPlainTextEdit *>(QStringLiteral("Edt_CONDITION"))->setPlainText(condition);
    };
}
} // namespace

using ConditionForm = ScriptedHostTest;

TEST_F(ConditionForm, ShowsTheVoucherAndSavesTrimmedEscapedTexts)
{
    host.reply(Get, 0, conditionXml(QStringLiteral("清算款交收"), QStringLiteral("en_qsje <> 0")));
    host.reply(Edit, 0);
    QString caption, sm, condition;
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
    EXPECT_EQ(host.lastParam(Edit),
              QStringLiteral("<Param FundID=\"1\" ItemID=\"101\" Pzh=\"12\" SM=\"交收 &quot;A&quot;\" "
                             "CONDITION=\"a &lt; 1 &amp;&#10; b = '中'\"/>"));
    EXPECT_EQ(boxes.count(), 0);
}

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
    EXPECT_EQ(modal.shown(), QStringList{QStringLiteral("ZZGSConditionForm")});
}

TEST_F(ConditionForm, ClientAreaIsItsDesignSizeWithoutTheHiddenPanels)
{
    host.reply(Get, 0, conditionXml({}, {}));
    QSize size;
    modal.cancel([&](QDialog &d) { size = d.size(); });
    EXPECT_FALSE(EditZZGSPzCondition(1, 101, 1));
    EXPECT_EQ(size, QSize(387, 274));
}
