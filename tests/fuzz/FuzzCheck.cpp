/*
 * Creates the process's one Qt application object on the first call; later calls return at once,
 * whichever kind they ask for.
 */
#include "FuzzCheck.h"

#include <QApplication>
#include <QCoreApplication>

namespace fuzzsupport {

void ensureApplication(bool widgets)
{
    if (QCoreApplication::instance()) return;
    // Static because Qt keeps referring to argc and argv while the application object lives.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (widgets) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv); // lives as long as the process
    } else {
        new QCoreApplication(argc, argv);
    }
}

} // namespace fuzzsupport
