/*
 * Tests the hooks that let a program answer modal dialogs and save-file prompts without a user.
 * showModal shows the dialog, asks the installed handler and passes its result back; ModalScript
 * supplies such answers as a queue of steps, and the safety nets turn a prompt nobody planned for
 * into a test failure. The handlers are global, so a test that sets one itself has to put the
 * usual one back before it ends.
 */
#include "support/ModalScript.h"
#include "support/SafetyNet.h"

#include <qnlib/HostHooks.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using testsupport::ModalScript;

namespace {
// A dialog that counts its show events and accepts through a named button.
class Probe : public QDialog
{
public:
    // A button box takes precedence over okName. With neither, the dialog has no button at all,
    // which is the case where a script must find another way to accept.
    explicit Probe(const char *okName = "BBtnOK", bool buttonBox = false)
    {
        setObjectName(QStringLiteral("ProbeForm"));
        auto *layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit1"));
        layout->addWidget(edit);
        if (buttonBox) {
            auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
            connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
            connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
            layout->addWidget(box);
        } else if (okName) {
            auto *ok = new QPushButton(QStringLiteral("确定"), this);
            ok->setObjectName(QString::fromLatin1(okName));
            connect(ok, &QPushButton::clicked, this, [this] {
                // Counted before the check, so that a refused click is seen as well.
                okClicks++;
                if (!edit->text().isEmpty()) // refuses an empty field, as a validating dialog does
                    accept();
            });
            layout->addWidget(ok);
        }
    }
    int shows = 0;
    int okClicks = 0;
    QLineEdit *edit;

protected:
    // Counts real show events, which tells a dialog that was shown from one whose result was
    // merely made up.
    void showEvent(QShowEvent *e) override
    {
        shows++;
        QDialog::showEvent(e);
    }
};

TEST(ShowModal, HandlerSeesAShownDialogAndItsResultComesBack)
{
    Probe dlg;
    // The handler stands in for the user; 42 is no standard dialog code, so getting it back shows
    // that the result is passed on unchanged.
    qnlib::setModalHandler([](QDialog &d) {
        EXPECT_TRUE(d.isVisible());
        return 42;
    });
    EXPECT_EQ(qnlib::showModal(dlg), 42);
    testsupport::restoreModalHandler();
    EXPECT_EQ(dlg.shows, 1);
    // The handler did not close the dialog, so showModal must have hidden it.
    EXPECT_FALSE(dlg.isVisible());
}

TEST(ModalScript, AcceptFillsAndClicksTheNamedOkButton)
{
    // A script finds the OK button under either name. It fills the field before it clicks,
    // otherwise Probe would refuse.
    for (const char *name : {"BBtnOK", "btnOK"}) {
        Probe dlg(name);
        ModalScript script;
        script.accept([](QDialog &d) { d.findChild<QLineEdit *>("Edit1")->setText("x"); });
        EXPECT_EQ(qnlib::showModal(dlg), QDialog::Accepted) << name;
        EXPECT_EQ(dlg.okClicks, 1);
        EXPECT_EQ(dlg.edit->text(), "x");
    }
}

TEST(ModalScript, RefusedOkLeavesTheDialogRejectedAndHidden)
{
    Probe dlg;
    ModalScript script;
    script.accept(); // field left empty: the dialog refuses
    // A click that does not close the dialog ends in Rejected instead of leaving the call waiting.
    EXPECT_EQ(qnlib::showModal(dlg), QDialog::Rejected);
    EXPECT_EQ(dlg.okClicks, 1);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(ModalScript, ButtonBoxAndFallbacks)
{
    {
        Probe dlg(nullptr, true);
        ModalScript script;
        // Steps are queued and each showModal uses one, so the same dialog is first accepted and
        // then cancelled.
        script.accept().cancel();
        EXPECT_EQ(qnlib::showModal(dlg), QDialog::Accepted);
        EXPECT_EQ(qnlib::showModal(dlg), QDialog::Rejected);
    }
    {
        Probe dlg(nullptr); // no button at all
        ModalScript script;
        script.accept().cancel();
        // With no button to click, the script still accepts the dialog.
        EXPECT_EQ(qnlib::showModal(dlg), QDialog::Accepted);
        EXPECT_EQ(qnlib::showModal(dlg), QDialog::Rejected);
        EXPECT_EQ(script.shown(), QStringList({"ProbeForm", "ProbeForm"}));
    }
}

TEST(ModalScript, StepsRunInOrderAndNestedDialogsTakeTheNextStep)
{
    Probe outer, inner;
    inner.setObjectName("InnerForm");
    ModalScript script;
    // The first step opens the inner dialog while it is still running. The inner showModal takes
    // the second step, which returns 7, and only then does the first step accept the outer dialog.
    script.then([&](QDialog &d) {
        EXPECT_EQ(qnlib::showModal(inner), 7);
        d.accept();
        return d.result();
    });
    script.then([](QDialog &) { return 7; });
    EXPECT_EQ(qnlib::showModal(outer), QDialog::Accepted);
    EXPECT_EQ(script.shown(), QStringList({"ProbeForm", "InnerForm"}));
    EXPECT_EQ(script.remaining(), 0);
}

TEST(ModalScript, UnexpectedDialogFailsTheTestAndIsRejected)
{
    Probe dlg;
    int result = -1;
    // The macro passes only if the block raises exactly one non-fatal failure with this text. The
    // script is created inside the block, so its destructor runs under the same watch.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            result = qnlib::showModal(dlg);
        },
        "unexpected modal dialog");
    EXPECT_EQ(result, QDialog::Rejected);
}

// No script is in force here, so the net's own handlers answer: a dialog is rejected and a save
// prompt gets an empty name.
TEST(SafetyNet, UnscriptedDialogFailsInsteadOfBlocking)
{
    Probe dlg;
    int result = -1;
    EXPECT_NONFATAL_FAILURE(result = qnlib::showModal(dlg), "unexpected modal dialog");
    EXPECT_EQ(result, QDialog::Rejected);
    // The inner comparison has to hold, since a mismatch would be a second failure and the macro
    // accepts only one.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(qnlib::getSaveFileName(nullptr, "a.sql", "", ""), ""),
                            "unexpected save dialog");
}

TEST(SaveFileHook, HandlerAnswersWithTheArguments)
{
    QString seen;
    // The arguments are joined into one text to check their order. The handler holds a reference
    // to a local, so it must be replaced before the test returns.
    qnlib::setSaveFileHandler(
        [&](QWidget *, const QString &name, const QString &filter, const QString &suffix) {
            seen = name + "|" + filter + "|" + suffix;
            return QStringLiteral("/tmp/out.sql");
        });
    EXPECT_EQ(qnlib::getSaveFileName(nullptr, "a.sql", "SQL (*.sql)", "sql"), "/tmp/out.sql");
    EXPECT_EQ(seen, "a.sql|SQL (*.sql)|sql");
    // An empty name stands for a cancelled dialog.
    qnlib::setSaveFileHandler(
        [](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
    EXPECT_TRUE(qnlib::getSaveFileName(nullptr, "a.sql", "", "").isEmpty());
    testsupport::installSafetyNets();
}
// Without a handler the real save dialog shows the filter as given: a pattern alone reads as itself.
TEST(SaveFileHook, TheRealDialogShowsAPatternFilterAsItIs)
{
    // An empty handler removes the safety net, so the next call opens a real dialog.
    qnlib::setSaveFileHandler({});
    QString filterShown, suffix;
    // getSaveFileName blocks until the dialog closes, so the checks are queued beforehand and run
    // inside the dialog's own event loop. The reject at the end is what lets the call return.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // fileTypeCombo is Qt's own object name for the filter box in its widget dialog. If it is
        // not found, filterShown stays empty and the check below fails.
        if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
            filterShown = types->currentText();
        suffix = dialog->defaultSuffix();
        dialog->reject();
    });
    EXPECT_TRUE(qnlib::getSaveFileName(nullptr, QStringLiteral("1_taccount_qn"), QStringLiteral("*.sql"),
                                       QStringLiteral("sql"))
                    .isEmpty());
    EXPECT_EQ(filterShown, QStringLiteral("*.sql"));
    EXPECT_EQ(suffix, QStringLiteral("sql"));
    testsupport::installSafetyNets();
}
} // namespace
