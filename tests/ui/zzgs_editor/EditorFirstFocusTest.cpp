// The formula editor and the entry editor open with the focus in their first field.
#include "EditorFixture.h"
#include "support/FirstFocus.h"

#include "zzgs/Tool_ZZGS_Item.h"
#include "zzgs/Tool_ZZGS_Items.h"

using namespace zzgseditor;

using testsupport::firstFocus;

namespace {
using EditorFirstFocus = EditorTest;
} // namespace

TEST_F(EditorFirstFocus, TheEditorsOpenInTheirFirstField)
{
    auto form = openForm({{1, 1, QStringLiteral("一")}});
    EXPECT_EQ(firstFocus(*form), QStringLiteral("PzlxComboBox"));
    TZZGSItemForm entry;
    EXPECT_EQ(firstFocus(entry), QStringLiteral("Edt_SM"));
}
