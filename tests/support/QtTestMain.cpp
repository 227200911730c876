// gtest main for tests that need widgets: a QApplication with a CJK font and the host's
// application object, as a host has them before it loads the plug-in. Message boxes, modal dialogs
// and save dialogs nobody scripted fail the test (SafetyNet.h).
#include "SafetyNet.h"

#include <qnlib/Application.h>

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    int rc;
    {
        QApplication app(argc, argv);
        QFont font = QApplication::font();
        font.setFamilies(
            {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei")});
        QApplication::setFont(font);
        qnlib::Application::create();
        testsupport::installSafetyNets();
        rc = RUN_ALL_TESTS();
        delete qnlib::Application::instance(); // its tool windows go before the QApplication
    }
    return rc;
}
