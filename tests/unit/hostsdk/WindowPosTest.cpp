// Window positions: a window closed and opened again without being moved opens where it was, with
// its size, whatever frame the window system draws around it.
#include <qnlib/Qniniutils.h>

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qnlib;

namespace {

// Restores its place in its show handler and saves it when it closes, as the formula editor does.
class PlacedWindow : public QWidget
{
public:
    explicit PlacedWindow(const QString &file) : m_file(file) {}
    void closeAndSave()
    {
        // Saves before closing, while the window still has its place on the screen. The section
        // name must be the one showEvent reads.
        SaveControlPos(this, m_file, QStringLiteral("ZZGSItemsForm"));
        close();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // Spontaneous show events come from the window system, as when a minimised window is
        // restored. Reading the saved place then would throw away a move made since opening.
        if (!event->spontaneous()) ReadControlPos(this, m_file, QStringLiteral("ZZGSItemsForm"));
    }

private:
    QString m_file;
};

} // namespace

TEST(WindowPosition, AWindowReopenedWithoutBeingMovedOpensWhereItWas)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("host.ini"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect first(screen.topLeft() + QPoint(120, 90), QSize(500, 360));
    QRect frame, client;
    // Four openings make a small error add up: if a title bar of 30 pixels were left out of the
    // sum, the window would be 30 lower at the second opening and 90 at the fourth.
    for (int opening = 0; opening < 4; ++opening) {
        SCOPED_TRACE(opening);
        // A new window each time, so the file is all that carries the place from one opening to
        // the next.
        PlacedWindow w(file);
        if (opening == 0) w.setGeometry(first);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        if (opening == 0) {
            // Read after exposure, as the size of the frame is not known before the window system
            // has drawn it.
            frame = w.frameGeometry();
            client = w.geometry();
            ASSERT_EQ(client, first);
        } else {
            EXPECT_EQ(w.geometry(), client);
            EXPECT_EQ(w.frameGeometry(), frame);
        }
        w.closeAndSave();
    }
}

TEST(WindowPosition, AMaximizedWindowKeepsItsNormalPlace)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("host.ini"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect normal(screen.topLeft() + QPoint(60, 70), QSize(400, 300));
    {
        PlacedWindow w(file);
        w.setGeometry(normal);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.showMaximized();
        // Gives the window system time to carry out the maximising before the state is saved.
        QTest::qWait(20);
        w.closeAndSave();
    }
    PlacedWindow again(file);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_TRUE(again.isMaximized());
    // The saved place must be the one before maximising; otherwise un-maximising the reopened
    // window would leave it at full screen size.
    EXPECT_EQ(again.normalGeometry(), normal);
}
