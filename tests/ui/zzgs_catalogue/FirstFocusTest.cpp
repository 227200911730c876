// Every dialog opens with the focus in its first field, as its tab order says.
#include "CatalogueFixture.h"
#include "support/FirstFocus.h"

#include "zzgs/Tool_ZZGS_New.h"
#include "zzgs/Tool_ZZGS_PzCondition.h"

#include <functional>
#include <memory>

using namespace zzgsui;

using testsupport::firstFocus;

using FirstFocus = ScriptedHostTest;

TEST_F(FirstFocus, CatalogueDialogsOpenInTheirFirstField)
{
    const struct
    {
        const char *dialog;
        // A factory rather than a finished dialog: it runs inside the test, after SetUp has
        // scripted the dictionary that the new-formula dialog reads while it is being built.
        std::function<std::unique_ptr<QDialog>()> make;
        QString first;
    } cases[] = {
        {"new formula", [] { return std::make_unique<TZZGSAddForm>(); }, QStringLiteral("Edt_BH")},
        {"voucher condition", [] { return std::make_unique<TZZGSConditionForm>(); },
         QStringLiteral("EDT_SM")},
    };
    for (const auto &c : cases) {
        auto dialog = c.make();
        EXPECT_EQ(firstFocus(*dialog), c.first) << c.dialog;
        // The same object is shown a second time, because focus left over from the first showing
        // could otherwise put the user in another field.
        EXPECT_EQ(firstFocus(*dialog), c.first) << c.dialog << ", shown again";
    }
}
