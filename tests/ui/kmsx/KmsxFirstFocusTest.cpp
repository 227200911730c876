// The account-attribute dialog opens with the focus in its first field (view mode: on 关闭).
#include "KmsxHostScript.h"
#include "kmsx/Tool_KMSX_Edit.h"
#include "support/ModalScript.h"
#include "support/MsgBoxRecorder.h"

#include <QApplication>
#include <QTest>
#include <functional>

#include <gtest/gtest.h>

using namespace kmsxtest;

namespace {
// Code, name and book are enough here; only the focus is checked, so the other columns keep what
// accountRow gives them.
QVariantList storedRow()
{
    return accountRow({{"VC_CODE", "110201"}, {"VC_NAME_QN", "股票投资"}, {"L_ZTBH", 9999}});
}
} // namespace

TEST(KmsxFirstFocus, EveryModeOpensInItsFirstField)
{
    // Edit mode expects edtKMDM as well, although the field is read-only there. The routines'
    // results are dropped, since the dialogs are just cancelled.
    const struct
    {
        const char *mode;
        std::function<void()> run;
        bool stored;
        QString first;
    } cases[] = {
        {"new", [] { QVariant node; AddKMSX(node, 9999); }, false, QStringLiteral("edtKMDM")},
        {"edit", [] { EditKMSX(QStringLiteral("110201"), 9999); }, true, QStringLiteral("edtKMDM")},
        {"view", [] { ViewKMSX(QStringLiteral("110201"), 9999); }, true, QStringLiteral("BBtnCancel")},
    };
    for (const auto &c : cases) {
        // Created anew in each pass, so no reply or step is left for the next mode.
        testsupport::ScriptedHost host;
        testsupport::MsgBoxRecorder boxes;
        testsupport::ModalScript modal;
        if (c.stored)
            queueEditorCreate(host, accountXml({storedRow()}));
        else
            queueEditorCreate(host);
        QString focused;
        modal.then([&](QDialog &d) {
            QApplication::setActiveWindow(&d);
            // The application's focus widget is reliable only once the window is active. If
            // activation fails, focused stays empty and the comparison below fails.
            if (QTest::qWaitForWindowActive(&d))
                focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("(none)");
            return testsupport::ModalScript::clickCancel(d);
        });
        c.run();
        EXPECT_EQ(focused, c.first) << c.mode;
    }
}
