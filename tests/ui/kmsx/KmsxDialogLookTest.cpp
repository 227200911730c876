// The account-attribute dialog opens with the focus in its first field (view mode: on 关闭), and
// the check boxes of its groups sit inside their frames, clear of the titles.
#include "KmsxHostScript.h"
#include "kmsx/Tool_KMSX_Edit.h"
#include "support/ModalScript.h"
#include "support/MsgBoxRecorder.h"

#include <QApplication>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <functional>

#include <gtest/gtest.h>

using namespace kmsxtest;

namespace {
// Opens the account dialog in its different modes and inspects it from a scripted step while it is
// on screen. The host's replies are queued and the step is registered with modal.then before the
// dialog call, because that call returns only after the dialog has closed. The step therefore ends
// by clicking Cancel. storedRow supplies the record that the edit and view modes load.
QVariantList storedRow()
{
    return accountRow({{"VC_CODE", "110201"}, {"VC_NAME_QN", "股票投资"}, {"L_ZTBH", 9999}});
}
} // namespace

TEST(KmsxFirstFocus, EveryModeOpensInItsFirstField)
{
    const struct
    {
        const char *mode;
        std::function<void()> run;
        bool stored;
        QString first;
    } cases[] = {
        {"new",
         [] {
             QVariant node;
             AddKMSX(node, 9999);
         },
         false, QStringLiteral("edtKMDM")},
        {"edit", [] { EditKMSX(QStringLiteral("110201"), 9999); }, true, QStringLiteral("edtKMDM")},
        {"view", [] { ViewKMSX(QStringLiteral("110201"), 9999); }, true, QStringLiteral("BBtnCancel")},
    };
    for (const auto &c : cases) {
        // Fresh objects for every case keep replies or steps left by one mode from reaching the
        // next.
        testsupport::ScriptedHost host;
        testsupport::MsgBoxRecorder boxes;
        testsupport::ModalScript modal;
        if (c.stored)
            queueEditorCreate(host, accountXml({storedRow()}));
        else
            queueEditorCreate(host);
        QString focused;
        modal.then([&](QDialog &d) {
            // Qt reports a focus widget only for an active window. If activation fails, focused
            // stays empty and the check fails; "(none)" means the window was active but nothing
            // had the focus.
            QApplication::setActiveWindow(&d);
            if (QTest::qWaitForWindowActive(&d))
                focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                      : QStringLiteral("(none)");
            return testsupport::ModalScript::clickCancel(d);
        });
        c.run();
        EXPECT_EQ(focused, c.first) << c.mode;
    }
}

TEST(KmsxGroupBoxes, EveryControlSitsInsideItsFrameBelowTheTitle)
{
    testsupport::ScriptedHost host;
    testsupport::MsgBoxRecorder boxes;
    testsupport::ModalScript modal;
    queueEditorCreate(host);
    modal.then([&](QDialog &d) {
        const QString shots = qEnvironmentVariable("IMPLDESK_SHOTS");
        if (!shots.isEmpty()) d.grab().save(shots + QStringLiteral("/kmsx_edit.png"));
        for (QGroupBox *g : d.findChildren<QGroupBox *>()) {
            SCOPED_TRACE(g->title().toStdString());
            // QGroupBox keeps its own option setup protected, so the option is filled by hand to
            // ask the style for the frame and title rectangles.
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.lineWidth = 1;
            opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect frame =
                g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, g);
            const QRect title =
                g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            // Direct children have their geometry in the group box's coordinates, as the two
            // rectangles do; deeper ones would not compare.
            for (QWidget *w : g->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (w->isHidden()) continue;
                SCOPED_TRACE(w->objectName().toStdString());
                // With the frame's top at 8, a control must start at 10 or lower.
                EXPECT_GT(w->y(), frame.top() + 1) << "below the frame's top line";
                EXPECT_LT(w->geometry().bottom(), frame.bottom()) << "above its bottom line";
                EXPECT_FALSE(w->geometry().intersects(title)) << "clear of the title";
            }
        }
        return testsupport::ModalScript::clickCancel(d);
    });
    QVariant node;
    AddKMSX(node, 9999);
}
