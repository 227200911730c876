/*
 * Checks message boxes at two levels. The first builds a QMessageBox from a flag word with
 * createMsgBox and reads its answer through msgBoxAnswer without showing it; the second makes the
 * whole qnMsgBox call and has it answered by a recorder, by a script that drives the real box, or
 * by the handler of the test program. That handler is shared by the whole process, so a test that
 * takes it away has to put it back. The other tests settle which window a box belongs to and how
 * IIF picks a value.
 */
#include "support/ModalScript.h"
#include "support/MsgBoxRecorder.h"
#include "support/SafetyNet.h"

#include <qnlib/HostHooks.h>
#include <qnlib/Qnwinutils.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>

using namespace qnlib;

namespace {
struct FlagCase
{
    int flags;
    QMessageBox::Icon icon;
    bool hasCancel;
    bool cancelIsDefault;
};

class MsgBoxFlags : public testing::TestWithParam<FlagCase>
{
};

TEST_P(MsgBoxFlags, IconButtonsAndDefault)
{
    const FlagCase c = GetParam();
    std::unique_ptr<QMessageBox> box(createMsgBox(QStringLiteral("正文"), QStringLiteral("标题"), c.flags));
    EXPECT_EQ(box->icon(), c.icon);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("标题"));
    EXPECT_EQ(box->text(), QStringLiteral("正文"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // Stops here if OK is absent: below, a null button would compare equal to a null default and
    // the check would pass for nothing.
    ASSERT_NE(box->button(QMessageBox::Ok), nullptr);
    EXPECT_EQ(box->buttons().size(), c.hasCancel ? 2 : 1);
    EXPECT_EQ(box->button(QMessageBox::Cancel) != nullptr, c.hasCancel);
    QAbstractButton *expectedDefault = box->button(c.cancelIsDefault ? QMessageBox::Cancel : QMessageBox::Ok);
    EXPECT_EQ(box->defaultButton(), expectedDefault);
}

// The flag words add up by parts: 33 gives the question icon with a Cancel button, and 289, which
// is 33 + 256, gives the same box with the default moved to Cancel. 0 drops the icon but still
// leaves an OK button.
INSTANTIATE_TEST_SUITE_P(Flags, MsgBoxFlags,
                         testing::Values(FlagCase{48, QMessageBox::Warning, false, false},
                                         FlagCase{16, QMessageBox::Critical, false, false},
                                         FlagCase{64, QMessageBox::Information, false, false},
                                         FlagCase{33, QMessageBox::Question, true, false},
                                         FlagCase{289, QMessageBox::Question, true, true},
                                         FlagCase{0, QMessageBox::NoIcon, false, false}));

TEST(MsgBox, AnswerFollowsTheButtonThatClosedIt)
{
    std::unique_ptr<QMessageBox> box(createMsgBox("t", "c", 33));
    EXPECT_EQ(msgBoxAnswer(*box), IDCANCEL); // closed without a click, as Esc
    box->button(QMessageBox::Ok)->click();
    EXPECT_EQ(msgBoxAnswer(*box), IDOK);
    std::unique_ptr<QMessageBox> single(createMsgBox("t", "c", 48));
    // With no Cancel button to fall back on, closing without a click counts as OK.
    EXPECT_EQ(msgBoxAnswer(*single), IDOK);
    std::unique_ptr<QMessageBox> two(createMsgBox("t", "c", 289));
    two->button(QMessageBox::Cancel)->click();
    EXPECT_EQ(msgBoxAnswer(*two), IDCANCEL);
}

TEST(MsgBox, HandlerAnswersWithTheArguments)
{
    testsupport::MsgBoxRecorder rec;
    rec.answer(2);
    EXPECT_EQ(qnMsgBox(QStringLiteral("确定删除吗？"), QStringLiteral("提示"), 289), 2);
    EXPECT_EQ(qnMsgBox("x", "y", 48), 1); // queue empty: OK
    ASSERT_EQ(rec.count(), 2);
    EXPECT_EQ(rec.boxes()[0].text, QStringLiteral("确定删除吗？"));
    EXPECT_EQ(rec.boxes()[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(rec.boxes()[0].flags, 289);
}

TEST(MsgBox, RealBoxRunsThroughShowModal)
{
    qnlib::setMsgBoxHandler({}); // the real box, not the test main's safety net
    testsupport::ModalScript script;
    // The steps are queued first because qnMsgBox returns only after its box has closed. They are
    // used in order: the first box ends with OK, the second with Cancel.
    script.accept([](QDialog &d) {
        auto &box = static_cast<QMessageBox &>(d);
        EXPECT_EQ(box.text(), QStringLiteral("<b>不是富文本</b>"));
        EXPECT_TRUE(box.isVisible());
    });
    script.cancel();
    EXPECT_EQ(qnMsgBox(QStringLiteral("<b>不是富文本</b>"), "c", 33), IDOK);
    EXPECT_EQ(qnMsgBox("again", "c", 33), IDCANCEL);
    EXPECT_EQ(script.shown(), QStringList({"qnMsgBox", "qnMsgBox"}));
    EXPECT_EQ(script.remaining(), 0);
    // Later tests rely on this handler to turn an unanswered box into a failure.
    testsupport::restoreMsgBoxHandler();
}

// Right after a dialog closed no window is active yet; a box then belongs on the modal window still
// open (the formula editor under its picker), not on the host's main window.
TEST(MsgBox, WithoutAnActiveWindowTheBoxBelongsToTheOpenModalWindow)
{
    QDialog editor;
    editor.setModal(true);
    editor.show();
    // With no active window the parent has to be found through the modal window instead.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(msgBoxParent(), &editor);
    editor.hide();
    QApplication::setActiveWindow(nullptr);
    EXPECT_NE(msgBoxParent(), &editor) << "no modal window left";
}

TEST(MsgBox, UnansweredBoxFailsTheTest)
{
    int answer = 0;
    // The macro catches the failure the handler reports, so this test passes because of it. The
    // call still returns, with Cancel as its answer.
    EXPECT_NONFATAL_FAILURE(answer = qnMsgBox("nobody answers", "c", 33), "unexpected message box");
    EXPECT_EQ(answer, IDCANCEL);
}

TEST(MsgBox, IifPicksByCondition)
{
    EXPECT_EQ(IIF(true, 1, "b"), QVariant(1));
    EXPECT_EQ(IIF(false, 1, "b"), QVariant("b"));
}
} // namespace
