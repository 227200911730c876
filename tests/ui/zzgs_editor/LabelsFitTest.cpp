// Labels fit their text in the fonts we ship and keep clear of the field beside them (the entry
// editor with the auxiliary-accounting kinds a book has).
#include "EditorFixture.h"

#include "zzgs/Tool_ZZGS_Item.h"
#include "zzgs/Tool_ZZGS_Items_GroupBar.h"

#include <QLabel>
#include <QTest>

using namespace zzgseditor;

namespace {
// Every label of the container: its whole text is shown, and the nearest control to its right on
// the same row starts at least four pixels after the text ends.
void expectLabelsFit(QWidget *container)
{
    const QList<QWidget *> children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : children) {
        auto *label = qobject_cast<QLabel *>(w);
        if (!label || label->isHidden() || label->text().isEmpty()) continue;
        SCOPED_TRACE(label->text().toStdString());
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_LE(textWidth, label->contentsRect().width());
        const int textRight = label->x() + label->contentsRect().left() + textWidth;
        for (QWidget *other : children) {
            if (other == label || qobject_cast<QLabel *>(other) || other->isHidden()) continue;
            const bool sameRow =
                other->y() < label->geometry().bottom() && label->y() < other->geometry().bottom();
            if (sameRow && other->x() > label->x())
                EXPECT_GE(other->x() - textRight, 4) << "beside " << other->objectName().toStdString();
        }
    }
}
using EntryEditorLabels = EditorTest;
} // namespace

TEST_F(EntryEditorLabels, FitTheirTextWithEveryAuxiliaryKind)
{
    TZZGSItemForm f;
    host.reply(QStringLiteral("FZHS_List"), 0,
               testsupport::xmlFor({testsupport::field("VC_NAME"), testsupport::field("VC_TYPE")},
                                   {{QStringLiteral("部门"), QStringLiteral("VC_DEPARTMENT")},
                                    {QStringLiteral("现金流量项目"), QStringLiteral("VC_CASH")},
                                    {QStringLiteral("往来单位"), QStringLiteral("VC_DW")},
                                    {QStringLiteral("项目"), QStringLiteral("VC_XM")},
                                    {QStringLiteral("现金流量项目"), QStringLiteral("VC_CASH2")}}));
    f.BuildFZHSEdits(7);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    expectLabelsFit(f.RzGroup1);
    const QString shots = qEnvironmentVariable("IMPLDESK_SHOTS");
    if (!shots.isEmpty()) f.grab().save(shots + QStringLiteral("/zzgs_item.png"));
}
