// Message-box buttons read as a Chinese system shows them, and each answers its own code.
#include <qnlib/Qnwinutils.h>

#include <QMessageBox>
#include <QPushButton>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <memory>

using namespace qnlib;

TEST(MsgBoxButtons, ChineseTextsDefaultsAndAnswers)
{
    const struct
    {
        int flags;
        QStringList texts;     // in order
        QString defaultButton; // its text
        QList<int> answers;    // of the buttons, in order
        int closed;            // closed without a click
    } cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, {"确定"}, "确定", {IDOK}, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, {"确定", "取消"}, "确定", {IDOK, IDCANCEL}, IDCANCEL},
        {MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, {"确定", "取消"}, "取消", {IDOK, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {"是", "否"}, "是", {IDYES, IDNO}, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {"是", "否", "取消"}, "否", {IDYES, IDNO, IDCANCEL}, IDCANCEL},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        std::unique_ptr<QMessageBox> box(
            createMsgBox(QStringLiteral("正文"), QStringLiteral("标题"), c.flags));
        QStringList texts;
        QList<QPushButton *> buttons;
        for (QAbstractButton *b : box->buttons()) {
            buttons << qobject_cast<QPushButton *>(b);
            texts << b->text();
        }
        // The box lays its buttons out in the platform's order; compare as sets, then by role.
        QStringList sortedTexts = texts, sortedExpected = c.texts;
        sortedTexts.sort();
        sortedExpected.sort();
        EXPECT_EQ(sortedTexts, sortedExpected);
        ASSERT_TRUE(box->defaultButton());
        EXPECT_EQ(box->defaultButton()->text(), c.defaultButton);
        EXPECT_EQ(msgBoxAnswer(*box), c.closed);
        for (int i = 0; i < c.texts.size(); ++i) {
            std::unique_ptr<QMessageBox> again(
                createMsgBox(QStringLiteral("正文"), QStringLiteral("标题"), c.flags));
            for (QAbstractButton *b : again->buttons())
                if (b->text() == c.texts.at(i)) b->click();
            EXPECT_EQ(msgBoxAnswer(*again), c.answers.at(i)) << qPrintable(c.texts.at(i));
        }
    }
}
