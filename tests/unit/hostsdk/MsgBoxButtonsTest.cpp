// Message-box buttons read as a Chinese system shows them, and each answers its own code.
#include <qnlib/Qnwinutils.h>

#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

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

// A message box's title bar holds a close button only, whatever the buttons inside.
TEST(MsgBoxButtons, TitleBarHasACloseButtonOnly)
{
    const int flagSets[] = {MB_OK | MB_ICONEXCLAMATION, MB_OK | MB_ICONSTOP, MB_OK | MB_ICONINFORMATION,
                            MB_OKCANCEL | MB_ICONQUESTION, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2};
    for (const int flags : flagSets) {
        SCOPED_TRACE(flags);
        std::unique_ptr<QMessageBox> box(createMsgBox(QStringLiteral("正文"), QStringLiteral("标题"), flags));
        const Qt::WindowFlags f = box->windowFlags();
        EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Dialog);
        // Without the customise hint the window system decorates the frame as it likes, minimise
        // and maximise buttons included.
        EXPECT_TRUE(f & Qt::CustomizeWindowHint);
        EXPECT_TRUE(f & Qt::WindowTitleHint);
        EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(f & Qt::WindowContextHelpButtonHint);
        box->show();
        EXPECT_EQ(box->windowFlags(), f) << "showing it keeps the flags";
        EXPECT_FALSE(box->windowHandle()->flags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(box->windowHandle()->flags() & Qt::CustomizeWindowHint);
    }
}
