// A colour block that cannot be mapped when the plug-in loads: the system's message is reported
// and the library gives no windows.
#include "PluginLoader.h"

#include "support/ScriptedHost.h"

#include <qnlib/Application.h>

#include <QStringList>

#include <cerrno>
#include <gtest/gtest.h>
#include <system_error>

using namespace plugintest;

namespace {
QStringList g_messages;

void capture(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtCriticalMsg) g_messages.append(text);
}

TEST(StartFail, SystemErrorIsReportedAndNoWindowIsGiven)
{
    const qintptr handle = qnlib::Application::instance()->handle();
    const QByteArray name = blockName(handle);
    ::shm_unlink(name.constData());
    // The "host's" block exists but is empty: it cannot be read.
    const int fd = ::shm_open(name.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    testsupport::ScriptedHost host;

    QtMessageHandler previous = qInstallMessageHandler(capture);
    ShowToolsFormProc show = showToolsForm();
    qInstallMessageHandler(previous);
    ::close(fd);
    ::shm_unlink(name.constData());
    ASSERT_NE(show, nullptr) << plugin().errorString().toStdString();

    ASSERT_EQ(g_messages.size(), 1) << g_messages.join("\n").toStdString();
    EXPECT_TRUE(g_messages[0].contains(QString::fromLatin1(name)));
    EXPECT_TRUE(g_messages[0].contains(QString::fromStdString(std::system_category().message(EINVAL))))
        << g_messages[0].toStdString();
    for (const char16_t *tool : {u"ZZGS", u"kmsx"}) {
        Bstr b(QString::fromUtf16(tool));
        qint32 result = 77;
        EXPECT_EQ(show(b.get(), 0, &result), nullptr);
        EXPECT_EQ(result, 0);
    }
    EXPECT_TRUE(host.calls().isEmpty()) << "no window was created";
}
} // namespace
