// A host that loads the plug-in before it creates its application object: the colour block is
// mapped at the first ShowToolsForm call.
#include "PluginLoader.h"

#include "support/ScriptedHost.h"

#include <qnlib/Application.h>

#include <QApplication>

#include <gtest/gtest.h>

using namespace plugintest;

TEST(DeferredStartup, MapsAtTheFirstCall)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char arg0[] = "plugin_deferred_test";
    char *argv[] = {arg0, nullptr};
    QApplication app(argc, argv);
    testsupport::ScriptedHost host;
    host.setFallback([](const testsupport::ScriptedHost::Call &, QVariant &, QString &) { return -1; });

    ASSERT_EQ(qnlib::Application::instance(), nullptr);
    ShowToolsFormProc show = showToolsForm();
    ASSERT_NE(show, nullptr) << plugin().errorString().toStdString();
    Bstr kmsx(QStringLiteral("kmsx"));
    qint32 result = 5;
    EXPECT_EQ(show(kmsx.get(), 0, &result), nullptr) << "no application object to own the window";
    EXPECT_EQ(result, 0);

    qnlib::Application *hostApp = qnlib::Application::create();
    const qintptr handle = hostApp->handle();
    EXPECT_FALSE(blockExists(handle));
    QWidget *w = show(kmsx.get(), 0, &result);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), hostApp->owner());
    EXPECT_TRUE(blockExists(handle));
    delete hostApp; // takes the window with it
}
