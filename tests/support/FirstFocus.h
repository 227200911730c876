#pragma once

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTest>
#include <QWidget>

namespace testsupport {

// The object name of the widget holding the focus once the dialog is shown and active, then hides
// it again; "(not active)" when the dialog never became active, "(none)" when nothing has the focus.
// The test links Qt6::Test.
inline QString firstFocus(QDialog &dialog)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    if (!QTest::qWaitForWindowActive(&dialog)) return QStringLiteral("(not active)");
    QWidget *w = QApplication::focusWidget();
    const QString name = w ? w->objectName() : QStringLiteral("(none)");
    dialog.hide();
    return name;
}

} // namespace testsupport
