// The base dialog: reading-order tab positions, buttons, show handling and placement.
#include "framework/Base_DlgForm.h"

#include <qnlib/Application.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Walks the focus chain from w and returns the first widget that Tab can reach. The chain is a
// ring, so arriving back at w means there is no other stop and gives null. The mask test accepts
// StrongFocus, which includes TabFocus, and skips ClickFocus and NoFocus.
QWidget *nextTabStop(QWidget *w)
{
    for (QWidget *n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if (n->focusPolicy() & Qt::TabFocus) return n;
    return nullptr;
}

// A dialog whose creation order is the opposite of its reading order, so a tab order that merely
// followed creation would fail the tests.
class TwoPanelDialog : public TBaseDialogForm
{
public:
    TwoPanelDialog()
    {
        setClientSize(400, 300);
        // Created bottom first, then top; and right before left within one row.
        bottom = new QFrame(PanelClient);
        bottom->setGeometry(0, 200, 400, 50);
        top = new QFrame(PanelClient);
        top->setGeometry(0, 0, 400, 50);
        right = new QLineEdit(PanelClient);
        right->setGeometry(220, 100, 100, 20);
        left = new QLineEdit(PanelClient);
        left->setGeometry(10, 100, 100, 20);
        // Called by hand once the controls have their geometry, because the tests using this class
        // never show the dialog.
        FormCreate();
    }
    QFrame *top, *bottom;
    QLineEdit *left, *right;
};
} // namespace

TEST(BaseDialogForm, TabOrderFollowsReadingOrder)
{
    TwoPanelDialog dlg;
    // The head comes first and the foot last. Between them the controls go by their top edge, 0,
    // 100 and 200, and the two at 100 go by their left edge, 10 before 220.
    EXPECT_EQ(TBaseDialogForm::TabOrder(dlg.PanelHead), 0);
    EXPECT_EQ(TBaseDialogForm::TabOrder(dlg.top), 1);
    EXPECT_EQ(TBaseDialogForm::TabOrder(dlg.left), 2);
    EXPECT_EQ(TBaseDialogForm::TabOrder(dlg.right), 3);
    EXPECT_EQ(TBaseDialogForm::TabOrder(dlg.bottom), 4);
    EXPECT_EQ(TBaseDialogForm::TabOrder(dlg.PanelFoot), 5);
    EXPECT_EQ(TBaseDialogForm::TabOrder(dlg.LabelDesc), -1) << "labels take no tab position";
    // The frames have positions but take no Tab focus, so the walk goes from left to right, on to
    // the foot's buttons, and from Cancel round to left again.
    EXPECT_EQ(nextTabStop(dlg.left), dlg.right) << "Tab follows the same order";
    EXPECT_EQ(nextTabStop(dlg.right), dlg.BBtnOK);
    EXPECT_EQ(nextTabStop(dlg.BBtnCancel), dlg.left);
}

TEST(BaseDialogForm, CompareControlPos)
{
    TwoPanelDialog dlg;
    EXPECT_EQ(TBaseDialogForm::CompareControlPos(dlg.left, dlg.left), 0);
    // A missing control compares as equal instead of being dereferenced.
    EXPECT_EQ(TBaseDialogForm::CompareControlPos(dlg.left, nullptr), 0);
    EXPECT_LT(TBaseDialogForm::CompareControlPos(dlg.top, dlg.bottom), 0);
    // Both fields have the same top, so the result is the horizontal distance: 220 - 10 = 210.
    EXPECT_EQ(TBaseDialogForm::CompareControlPos(dlg.right, dlg.left), 210);
}

TEST(BaseDialogForm, LayoutButtonsAndFont)
{
    TBaseDialogForm dlg;
    // Captions, icons and font are checked before the dialog is shown, so FormCreate alone must
    // set them; the geometry is checked after show().
    dlg.FormCreate();
    EXPECT_EQ(dlg.objectName(), QStringLiteral("TBaseDialogForm"));
    EXPECT_EQ(dlg.BBtnOK->text(), QStringLiteral("确定"));
    EXPECT_EQ(dlg.BBtnCancel->text(), QStringLiteral("取消"));
    EXPECT_FALSE(dlg.BBtnOK->icon().isNull());
    EXPECT_FALSE(dlg.BBtnOK->icon().pixmap(16, QIcon::Disabled).isNull());
    EXPECT_EQ(dlg.font().families().value(0), QStringLiteral("宋体"));
    EXPECT_EQ(dlg.font().pixelSize(), 12);
    dlg.show();
    EXPECT_EQ(dlg.PanelFoot->height(), 41);
    EXPECT_EQ(dlg.PanelHead->height(), 25);
    EXPECT_EQ(dlg.BBtnOK->geometry(), QRect(222, 8, 85, 25));
    EXPECT_EQ(dlg.BBtnCancel->geometry(), QRect(326, 8, 85, 25));
    EXPECT_EQ(dlg.LabelDesc->pos(), QPoint(56, 6));
    EXPECT_EQ(dlg.lblSubTitleBottomLine->geometry(), QRect(0, 24, 429, 1));
    EXPECT_FALSE(dlg.LabelTitle->isVisible());
    EXPECT_FALSE(dlg.ImageTool->isVisible());
    EXPECT_FALSE(dlg.Bevel1->isVisible());

    EXPECT_EQ(dlg.size(), QSize(429, 322));
    // Equal minimum and maximum sizes fix the dialog's size, so a later setClientSize() has to
    // move both limits along with the size.
    EXPECT_EQ(dlg.minimumSize(), dlg.size()) << "the user cannot resize the dialog";
    EXPECT_EQ(dlg.maximumSize(), dlg.size());
    dlg.setClientSize(500, 330); // a descendant that sizes itself after the first show
    EXPECT_EQ(dlg.size(), QSize(500, 330));
    EXPECT_EQ(dlg.maximumSize(), dlg.size());
}

TEST(BaseDialogForm, EscAndCancelRejectOkHasNoResultOfItsOwn)
{
    // The three rounds are Escape, a click on Cancel, and a click on OK followed by an explicit
    // done(42).
    for (int way = 0; way < 3; ++way) {
        TBaseDialogForm dlg;
        // exec() blocks, so the input is queued beforehand and runs once the dialog's event loop
        // starts.
        QTimer::singleShot(0, &dlg, [&dlg, way] {
            if (way == 0)
                QTest::keyClick(&dlg, Qt::Key_Escape);
            else if (way == 1)
                dlg.BBtnCancel->click();
            else {
                dlg.BBtnOK->click();
                EXPECT_TRUE(dlg.isVisible()) << "OK does not close the base dialog";
                // OK leaves the dialog open, so without this exec() would not return. The value 42
                // also shows that the result is the one given to done() and not one set by OK.
                dlg.done(42);
            }
        });
        const int result = dlg.exec();
        EXPECT_EQ(result, way == 2 ? 42 : int(QDialog::Rejected)) << way;
    }
}

TEST(BaseDialogForm, FirstShowRunsTheCreationHandlerOnceAndCentresOnTheMainWindow)
{
    QWidget main;
    main.setGeometry(100, 100, 800, 600);
    main.show();
    // Registered before the first show, because that is when the dialog is centred on the main
    // window.
    qnlib::Application::instance()->setMainWindow(&main);
    {
        TBaseDialogForm dlg;
        EXPECT_FALSE(dlg.formCreated());
        dlg.show();
        EXPECT_TRUE(dlg.formCreated()) << "no skin routine: the dialog still works";
        const QPoint centre = dlg.frameGeometry().center();
        // Two pixels of tolerance allow for rounding when sizes are halved.
        EXPECT_LE(std::abs(centre.x() - main.frameGeometry().center().x()), 2);
        EXPECT_LE(std::abs(centre.y() - main.frameGeometry().center().y()), 2);
        dlg.hide();
        // Makes visible what FormShow hides, so finding it hidden after the second show proves
        // that the handler ran again.
        dlg.LabelTitle->show();
        dlg.show();
        EXPECT_FALSE(dlg.LabelTitle->isVisible()) << "FormShow runs at every show";
    }
    // main is a local widget, so the application must not keep a pointer to it after the test.
    qnlib::Application::instance()->setMainWindow(nullptr);
}

// Enter and Space press the focused button, as on Windows; Enter in a field presses nothing, even
// after a button held the focus (a button that held the focus must not stay the default).
TEST(BaseDialogForm, EnterAndSpacePressTheFocusedButtonOnly)
{
    // The last two targets also end in the field, but a button holds the focus first.
    enum Target { Ok, Cancel, Field, FieldAfterOk, FieldAfterCancel };
    const struct
    {
        const char *name;
        Target target;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Expected clicks on OK, and whether the key closes the dialog. OK counts a click but
        // leaves the dialog open; Cancel closes it without an OK click.
        int okClicks;
        bool closed;
    } cases[] = {
        {"Enter on OK", Ok, Qt::Key_Return, Qt::NoModifier, 1, false},
        {"keypad Enter on OK", Ok, Qt::Key_Enter, Qt::KeypadModifier, 1, false},
        {"Space on OK", Ok, Qt::Key_Space, Qt::NoModifier, 1, false},
        {"Enter on Cancel", Cancel, Qt::Key_Return, Qt::NoModifier, 0, true},
        {"Space on Cancel", Cancel, Qt::Key_Space, Qt::NoModifier, 0, true},
        {"Enter in a field", Field, Qt::Key_Return, Qt::NoModifier, 0, false},
        {"Enter in a field after OK had the focus", FieldAfterOk, Qt::Key_Return, Qt::NoModifier, 0, false},
        {"Enter in a field after Cancel had the focus", FieldAfterCancel, Qt::Key_Return, Qt::NoModifier, 0,
         false},
        {"Shift+Enter on Cancel", Cancel, Qt::Key_Return, Qt::ShiftModifier, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case keeps focus and default button from carrying over.
        TBaseDialogForm dlg;
        auto *field = new QLineEdit(dlg.PanelClient);
        field->setGeometry(10, 10, 120, 20);
        int okClicks = 0;
        QObject::connect(dlg.BBtnOK, &QPushButton::clicked, [&okClicks] { ++okClicks; });
        dlg.show();
        dlg.activateWindow();
        // Focus is given only within an active window, so the focus assertion below depends on
        // this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        QWidget *target = c.target == Ok ? static_cast<QWidget *>(dlg.BBtnOK)
                          : c.target == Cancel ? static_cast<QWidget *>(dlg.BBtnCancel)
                                               : field;
        if (c.target == FieldAfterOk) dlg.BBtnOK->setFocus(Qt::TabFocusReason);
        if (c.target == FieldAfterCancel) dlg.BBtnCancel->setFocus(Qt::TabFocusReason);
        // Lets the button's focus change take full effect before the focus moves on to the field.
        QApplication::processEvents();
        target->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), target);
        QTest::keyClick(target, c.key, c.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(okClicks, c.okClicks);
        EXPECT_EQ(!dlg.isVisible(), c.closed);
        if (c.closed) EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
        if (!c.closed) EXPECT_EQ(QApplication::focusWidget(), target) << "the focus stays";
    }
}
