// The formula editor and the entry editor open with the focus in their first field.
#include "EditorFixture.h"

#include "zzgs/Tool_ZZGS_Item.h"
#include "zzgs/Tool_ZZGS_Items.h"

#include <QApplication>
#include <QTest>

using namespace zzgseditor;

namespace {
QString firstFocus(QDialog &dialog)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    if (!QTest::qWaitForWindowActive(&dialog)) return QStringLiteral("(not active)");
    QWidget *w = QApplication::focusWidget();
    const QString name = w ? w->objectName() : QStringLiteral("(none)");
    dialog.hide();
    return name;
}
using EditorFirstFocus = EditorTest;
} // namespace

TEST_F(EditorFirstFocus, TheEditorsOpenInTheirFirstField)
{
    auto form = openForm({{1, 1, QStringLiteral("一")}});
    EXPECT_EQ(firstFocus(*form), QStringLiteral("PzlxComboBox"));
    TZZGSItemForm entry;
    EXPECT_EQ(firstFocus(entry), QStringLiteral("Edt_SM"));
}
