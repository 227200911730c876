/*
 * Takes the wait window through its life: shown, re-titled by a second call, closed, and closed
 * again when nothing is shown.
 */
#include <qnfa/Qnwaitform.h>

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

namespace {
TEST(WaitForm, ShowRetitleClose)
{
    EXPECT_FALSE(qnfa::isWaitFormShown());
    qnfa::ShowWaitForm(QStringLiteral("正在导出..."));
    EXPECT_TRUE(qnfa::isWaitFormShown());
    EXPECT_EQ(qnfa::waitFormText(), QStringLiteral("正在导出..."));
    qnfa::ShowWaitForm(QStringLiteral("第二步"));
    EXPECT_EQ(qnfa::waitFormText(), QStringLiteral("第二步"));
    // Counts the visible windows by object name, since the text check above would also pass if the
    // second call had opened another window.
    int forms = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        forms += w->objectName() == "qnWaitForm" && w->isVisible();
    EXPECT_EQ(forms, 1) << "a second call re-titles the same window";
    auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    EXPECT_EQ(form, nullptr) << "modeless";
    qnfa::CloseWaitForm();
    EXPECT_FALSE(qnfa::isWaitFormShown());
    qnfa::CloseWaitForm(); // twice is fine
}
} // namespace
