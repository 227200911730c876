#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace implhost {

// Where a tool window of the given (frame) size goes: centred on the main window's frame, then
// moved wholly into the screen's available area; a window larger than the area keeps its top-left
// corner (and so its title bar) on the screen.
QPoint toolWindowPosition(const QRect &mainFrame, const QRect &available, const QSize &window);

// Places a tool window that opens as a window of its own on the main window's screen, before it is
// shown. A window that was already moved (it placed itself) is left where it is; one that
// restores a remembered place when it shows overrides this placement anyway.
void placeToolWindow(QWidget *tool, const QWidget *main);

} // namespace implhost
