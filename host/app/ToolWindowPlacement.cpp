#include "ToolWindowPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace implhost {

QPoint toolWindowPosition(const QRect &mainFrame, const QRect &available, const QSize &window)
{
    QRect r(QPoint(0, 0), window);
    r.moveCenter(mainFrame.center());
    int x = std::min(r.left(), available.left() + available.width() - window.width());
    int y = std::min(r.top(), available.top() + available.height() - window.height());
    x = std::max(x, available.left());
    y = std::max(y, available.top());
    return {x, y};
}

void placeToolWindow(QWidget *tool, const QWidget *main)
{
    if (!tool || !main || tool->testAttribute(Qt::WA_Moved)) return;
    const QScreen *screen = main->screen();
    if (!screen) return;
    // The size the window will show with: a window nobody sized takes its size hint when shown.
    if (!tool->testAttribute(Qt::WA_Resized)) tool->adjustSize();
    // Before it is shown the window has no frame yet; the window manager gives it the main
    // window's, so that frame's margins are counted in.
    const QRect mainFrame = main->frameGeometry();
    const QSize frame = tool->size() + (mainFrame.size() - main->geometry().size());
    // move() places the frame's top-left corner.
    tool->move(toolWindowPosition(mainFrame, screen->availableGeometry(), frame));
}

} // namespace implhost
