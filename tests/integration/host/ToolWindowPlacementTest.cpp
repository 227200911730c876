// Where the reference host opens a tool window of its own: centred on its main window and wholly
// on that window's screen, unless the window placed itself.
#include "MainWindow.h"
#include "PluginLoader.h"
#include "ToolWindowPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(ToolWindowPlacement, CentresOnTheMainWindowAndStaysWhollyInTheAvailableArea)
{
    struct Case
    {
        const char *what;
        QRect mainFrame;
        QRect available;
        QSize window;
        QPoint expected;
    };
    const QRect screen(0, 0, 1920, 1050); // a taskbar below
    // In the first case x is 100 + (1000 - 400) / 2 = 400 and y is 100 + (800 - 300) / 2 = 350.
    // Near the bottom edge centring gives y = 700 + (600 - 500) / 2 = 750, which is pulled up to
    // 1050 - 500 = 550. A window larger than the area is put at its top-left corner.
    const Case cases[] = {
        {"centred", {100, 100, 1000, 800}, screen, {400, 300}, {400, 350}},
        {"main window near the bottom edge", {0, 700, 800, 600}, screen, {600, 500}, {100, 550}},
        {"main window off the right edge", {1700, 100, 800, 600}, screen, {600, 400}, {1320, 200}},
        {"main window off the top-left corner", {-500, -400, 600, 500}, screen, {300, 300}, {0, 0}},
        {"window larger than the area", {0, 0, 800, 600}, screen, {2500, 1200}, {0, 0}},
        {"second screen beside the first", {2000, 100, 1000, 800}, {1920, 0, 1280, 1024}, {1200, 600},
         {1920, 200}},
        {"area not at the origin, main window off its bottom-right corner", {2800, 800, 700, 600},
         {1920, 24, 1280, 1000}, {600, 400}, {2600, 624}},
        {"main window left of the area", {1500, 100, 300, 300}, {1920, 24, 1280, 1000}, {600, 400},
         {1920, 50}},
        {"exactly the area", {0, 0, 1920, 1050}, screen, {1920, 1050}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint p = implhost::toolWindowPosition(c.mainFrame, c.available, c.window);
        EXPECT_EQ(p, c.expected);
        const QRect placed(p, c.window);
        // A window larger than the area cannot lie inside it, so containment is checked only for
        // those that fit.
        if (c.window.width() <= c.available.width() && c.window.height() <= c.available.height()) {
            EXPECT_TRUE(c.available.contains(placed));
        }
    }
}

class ToolWindowFromMainWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // Loaded first because the main window is built on the plug-in. The assertion ends SetUp
        // on failure, which leaves main null.
        ASSERT_TRUE(plugin.load(QStringLiteral(FAKE_TOOL_PLUGIN), &error)) << error.toStdString();
        main.reset(new implhost::MainWindow(plugin, QStringLiteral("test.db")));
        main->setMdiMode(false);
        available = main->screen()->availableGeometry();
    }
    void TearDown() override
    {
        // The main window goes before the library it was built on is unloaded. After a failed
        // SetUp the reset does nothing.
        main.reset();
        plugin.unload();
    }
    implhost::PluginLoader plugin;
    std::unique_ptr<implhost::MainWindow> main;
    QRect available;
};

TEST_F(ToolWindowFromMainWindow, OpensCentredOnTheMainWindowAndOnItsScreen)
{
    struct Case
    {
        const char *tool;
        QRect mainGeometry;
    };
    // The cases are relative to the real screen, whose size and origin differ between machines.
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    const Case cases[] = {
        {"sized", {a.left() + 100, a.top() + 80, 900, 700}},
        {"unsized", {a.left() + 100, a.top() + 80, 900, 700}},
        // Near the bottom-left corner: the window is pushed up and right into the screen.
        {"sized", {a.left() - 200, a.bottom() - 300, 700, 600}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool);
        main->setGeometry(c.mainGeometry);
        main->show();
        // QPointer turns null if the window is deleted, so a tool that closes itself fails the
        // next check instead of leaving a dangling pointer.
        QPointer<QWidget> w = main->openTool(QString::fromLatin1(c.tool));
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible());
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width()
                                               << "x" << frame.height();
        // Worked out from the frame as it really is, since neither the decoration nor the size of
        // the unsized tool is known beforehand.
        const QPoint expected = implhost::toolWindowPosition(main->frameGeometry(), available, frame.size());
        EXPECT_EQ(frame.topLeft(), expected);
        // Centring is compared directly only if the main window is fully on screen, as otherwise
        // the tool may have been pushed aside. The 2 allows one pixel of rounding on each axis.
        if (available.contains(main->frameGeometry())) {
            EXPECT_LE((frame.center() - main->frameGeometry().center()).manhattanLength(), 2);
        }
        // Closed so that the next case, which may ask for the same tool, starts without an open
        // window.
        main->closeToolWindows();
    }
}

TEST_F(ToolWindowFromMainWindow, WindowThatPlacedItselfKeepsItsPlace)
{
    // Far enough from the corner that centring would not give the tool's own position by chance.
    main->setGeometry(available.left() + 300, available.top() + 200, 900, 700);
    main->show();
    QPointer<QWidget> w = main->openTool(QStringLiteral("placed"));
    ASSERT_TRUE(w);
    // Uses geometry(), which leaves out the frame, so the decoration does not shift the expected
    // point.
    EXPECT_EQ(w->geometry().topLeft(), QPoint(7, 9));
    main->closeToolWindows();
}

} // namespace
