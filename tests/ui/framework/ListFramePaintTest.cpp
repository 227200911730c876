// Rows are painted in the host's colours, read from the shared colour block at paint time.
#include "ListFrameFixture.h"

#include "qnPubUtils.h"

#include <qnlib/Application.h>

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QTest>

#include "support/HostColourBlock.h"

using fixture::ListFrameTest;

namespace {
using testsupport::HostColourBlock;

// The plug-in maps the block named after the application object, as at load; the test then plays
// the host with a second mapping of it.
std::unique_ptr<HostColourBlock> hostColours()
{
    const qintptr handle = qnlib::Application::instance()->handle();
    qnPubUtils::MapColourBlock(handle);
    return std::make_unique<HostColourBlock>(handle);
}

QColor pixelIn(const QImage &img, const QRect &cell)
{
    return img.pixelColor(cell.right() - 6, cell.center().y());
}
} // namespace

TEST_F(ListFrameTest, RowColoursComeFromTheHostAtPaintTime)
{
    const auto host = hostColours();
    ASSERT_TRUE(host->ok());
    const HostColourBlock::Scheme scheme;
    const QColor row = scheme.row, alt = scheme.altRow, sel = scheme.selRow;
    host->setScheme(scheme);
    load();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ds()->setRecNo(3);

    auto render = [this] {
        QImage img(grid->size(), QImage::Format_ARGB32);
        grid->render(&img);
        return img;
    };
    QImage img = render();
    const QRect r1 = grid->cellRect(2, 1), r2 = grid->cellRect(2, 2), r3 = grid->cellRect(2, 3),
                r4 = grid->cellRect(2, 4);
    EXPECT_EQ(pixelIn(img, r1), row) << "odd row";
    EXPECT_EQ(pixelIn(img, r2), alt) << "even row";
    EXPECT_EQ(pixelIn(img, r3), sel) << "the current row is marked whatever its number";
    EXPECT_EQ(pixelIn(img, r4), alt);

    ds()->setRecNo(4);
    const QColor alt2(0xDD, 0xDD, 0xDD);
    host->set(HostColourBlock::AltRowColor, alt2); // the host changes its scheme
    img = render();
    EXPECT_EQ(pixelIn(img, r2), alt2);
    EXPECT_EQ(pixelIn(img, r3), row);
    EXPECT_EQ(pixelIn(img, r4), sel);

    // The model reports the colours the rows are painted in (what exports and screen readers see),
    // without moving the cursor.
    QAbstractItemModel *model = grid->model();
    auto brush = [model](int row, int role) {
        return model->index(row, 2).data(role).value<QBrush>().color();
    };
    EXPECT_EQ(brush(1, Qt::BackgroundRole), alt2);
    EXPECT_EQ(brush(2, Qt::BackgroundRole), row);
    EXPECT_EQ(brush(3, Qt::BackgroundRole), sel);
    EXPECT_EQ(brush(0, Qt::ForegroundRole), QColor(Qt::black));
    EXPECT_EQ(ds()->recNo(), 4);
}

// The serial column's number and the bold font of a marked row's number are what the model
// reports, as the row is painted.
TEST_F(ListFrameTest, TheModelReportsTheSerialNumbersAndTheirFont)
{
    load();
    frame->SetbShowSerialNO(true);
    ds()->setRecNo(2);
    QAbstractItemModel *model = grid->model();
    QStringList shown;
    for (int r = 0; r < model->rowCount(); ++r)
        shown << model->index(r, 0).data().toString();
    EXPECT_EQ(shown, (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_TRUE(model->index(1, 0).data(Qt::FontRole).value<QFont>().bold()) << "the current row is marked";
    EXPECT_FALSE(model->index(2, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model->index(1, 1).data(Qt::FontRole).value<QFont>().bold()) << "only the serial column";
    EXPECT_EQ(ds()->recNo(), 2);
}

TEST_F(ListFrameTest, SerialNumbersArePositionsInTheList)
{
    load();
    frame->SetbShowSerialNO(true);
    frame->SetSortEnabled(true);
    emit grid->titleBtnClick(grid->findColumn(QStringLiteral("VC_SM")));
    emit grid->titleBtnClick(grid->findColumn(QStringLiteral("VC_SM"))); // descending
    // The painted text of the serial column is the row's position, not a field.
    QStringList painted;
    grid->setOnDrawColumnCell(
        [&](QPainter &p, const QRect &rect, int dataCol, DBGridColumnEh *c, GridDrawState s) {
            if (c->fieldName() == QLatin1String("_SerialNO"))
                painted << QString::number(grid->drawingRecNo());
            frame->DBGridEh1DrawColumnCell(grid, p, rect, dataCol, c, s);
        });
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QImage img(grid->size(), QImage::Format_ARGB32);
    grid->render(&img);
    painted.removeDuplicates();
    EXPECT_EQ(painted, (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(ds()->value(1, ds()->fieldIndex(QStringLiteral("L_BH"))).toInt(), 6) << "sorted descending";
}
