/*
 * Calls the plug-in's one entry with good, bad and null arguments and checks the window, the
 * result value and who owns what. The fixture loads the library, answers the windows' data
 * requests with a failure so that no database is needed, and deletes the windows left at the end.
 * The application object has to exist already, since its owner widget becomes the parent of the
 * windows.
 */
#include "PluginLoader.h"

#include "support/MsgBoxRecorder.h"
#include "support/ScriptedHost.h"

#include <qnlib/Application.h>

#include <QPointer>

#include <gtest/gtest.h>
#include <memory>

using namespace plugintest;

namespace {
// Answers every request of a window being created with a quiet failure.
class PluginFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        host.setFallback([](const testsupport::ScriptedHost::Call &, QVariant &result, QString &error) {
            result = QVariant();
            error.clear();
            return -1;
        });
        show = showToolsForm();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can call show
        // without checking it.
        ASSERT_NE(show, nullptr) << plugin().errorString().toStdString();
    }
    void TearDown() override
    {
        // A QPointer turns null when its widget is destroyed, so a window the test has already
        // deleted is not deleted twice.
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
    }
    QWidget *call(const QString *name, qint32 reserved, qint32 *result)
    {
        // A null name becomes a null BSTR, whereas an empty one becomes a real string of length 0.
        // The string is freed on return, after the call.
        std::unique_ptr<Bstr> b(name ? new Bstr(*name) : nullptr);
        QWidget *w = show(b ? b->get() : nullptr, reserved, result);
        if (w) windows.append(w);
        return w;
    }

    testsupport::ScriptedHost host;
    testsupport::MsgBoxRecorder boxes;
    ShowToolsFormProc show = nullptr;
    QList<QPointer<QWidget>> windows;
};

TEST_F(PluginFixture, ColourBlockIsMappedWhenTheLibraryLoads)
{
    // This test has only resolved the entry, not called it, so loading must have been enough.
    EXPECT_TRUE(blockExists(qnlib::Application::instance()->handle()));
}

TEST_F(PluginFixture, ToolNamesTable)
{
    // Letter case does not matter, but the whole name must match: an added space or tab, a missing
    // or extra letter and full-width letters find no window.
    struct Case
    {
        const char16_t *name;   // null: a null BSTR
        const char *objectName; // null: no window
        const char16_t *caption;
    } cases[] = {
        {u"ZZGS", "ZZGSForm", u"转账公式管理"},
        {u"zzgs", "ZZGSForm", u"转账公式管理"},
        {u"Zzgs", "ZZGSForm", u"转账公式管理"},
        {u"zZgS", "ZZGSForm", u"转账公式管理"},
        {u"kmsx", "KMSXForm", u"会计科目属性设置"},
        {u"KMSX", "KMSXForm", u"会计科目属性设置"},
        {u" ZZGS", nullptr, nullptr},
        {u"ZZGS ", nullptr, nullptr},
        {u"ZZGSX", nullptr, nullptr},
        {u"ZZG", nullptr, nullptr},
        {u"", nullptr, nullptr},
        {nullptr, nullptr, nullptr},
        {u"kmsx\t", nullptr, nullptr},
        {u"ＺＺＧＳ", nullptr, nullptr},
        {u"转账公式", nullptr, nullptr},
    };
    QWidget *owner = qnlib::Application::instance()->owner();
    for (const Case &c : cases) {
        const QString name = c.name ? QString::fromUtf16(c.name) : QString();
        SCOPED_TRACE(c.name ? ("\"" + name.toStdString() + "\"") : std::string("null"));
        // The odd start value shows that 0 is written for unknown names as well, so a caller
        // recognises those by the null window.
        qint32 result = 77;
        QWidget *w = call(c.name ? &name : nullptr, 0, &result);
        EXPECT_EQ(result, 0);
        if (!c.objectName) {
            EXPECT_EQ(w, nullptr);
            continue;
        }
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QLatin1String(c.objectName));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf16(c.caption));
        EXPECT_EQ(w->parentWidget(), owner) << "owned by the host's application object";
        EXPECT_TRUE(w->isWindow());
        EXPECT_FALSE(w->isVisible()) << "the host shows it";
    }
}

TEST_F(PluginFixture, ResultPointerAndReserved)
{
    const QString zzgs = "ZZGS", unknown = "none";
    EXPECT_NE(call(&zzgs, 0, nullptr), nullptr) << "a null result pointer is allowed";
    EXPECT_EQ(call(&unknown, 0, nullptr), nullptr);
    // The window opens whatever the reserved argument holds, including the lowest 32-bit value.
    for (qint32 reserved : {0, -1, 12345, std::numeric_limits<qint32>::min()}) {
        qint32 result = 77;
        EXPECT_NE(call(&zzgs, reserved, &result), nullptr) << reserved;
        EXPECT_EQ(result, 0);
    }
}

TEST_F(PluginFixture, EveryCallGivesANewWindowAndCallersStringIsKept)
{
    const QString zzgs = "zzgs";
    Bstr name(zzgs);
    // Calls show directly because the helper would make a new string for each call; here both
    // calls share one.
    QWidget *a = show(name.get(), 0, nullptr);
    QWidget *b = show(name.get(), 0, nullptr);
    // Recorded before the checks, so TearDown frees both windows even if an assertion ends the
    // test early.
    windows << a << b;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->parentWidget(), b->parentWidget());
    // The string must still be readable, with the same length and text, after two calls.
    EXPECT_EQ(QString::fromUtf16(name.get(), qnfa::SysStringLen(name.get())), zzgs);
}

TEST_F(PluginFixture, WindowsGoWithTheOwner)
{
    const QString kmsx = "kmsx";
    QPointer<QWidget> w = call(&kmsx, 0, nullptr);
    ASSERT_TRUE(w);
    // The host closes and frees it; the library keeps no reference to it.
    delete w.data();
    EXPECT_TRUE(w.isNull());
    // A window freed by the host must not stop the next one from opening.
    EXPECT_NE(call(&kmsx, 0, nullptr), nullptr);
}
} // namespace
