// Rows are painted in the host's colours, read from the shared colour block at paint time.
#include "ListFrameFixture.h"

#include "qnPubUtils.h"

#include <qnlib/Application.h>

#include <QImage>
#include <QTest>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

using fixture::ListFrameTest;

namespace {
// The host's side of the colour block: a second mapping of the same name.
class HostColours
{
public:
    HostColours()
    {
        const qintptr handle = qnlib::Application::instance()->handle();
        qnPubUtils::MapColourBlock(handle);
        const QByteArray name = '/' + qnPubUtils::ColourBlockName(handle).toUtf8();
        m_fd = ::shm_open(name.constData(), O_RDWR, 0);
        if (m_fd >= 0)
            m_view = static_cast<unsigned char *>(
                ::mmap(nullptr, 352, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0));
    }
    ~HostColours()
    {
        if (m_view && m_view != MAP_FAILED) ::munmap(m_view, 352);
        if (m_fd >= 0) ::close(m_fd);
    }
    bool ok() const { return m_view && m_view != MAP_FAILED; }
    void set(int offset, QColor c) // the block holds 0x00BBGGRR
    {
        const quint32 v = quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
        memcpy(m_view + offset, &v, 4);
    }

private:
    int m_fd = -1;
    unsigned char *m_view = nullptr;
};

QColor pixelIn(const QImage &img, const QRect &cell)
{
    return img.pixelColor(cell.right() - 6, cell.center().y());
}
} // namespace

TEST_F(ListFrameTest, RowColoursComeFromTheHostAtPaintTime)
{
    HostColours host;
    ASSERT_TRUE(host.ok());
    const QColor row(0xFF, 0xFF, 0xF0), alt(0xE8, 0xF4, 0xE8), sel(0x99, 0xCC, 0xFF);
    host.set(qnPubUtils::RowColorOffset, row);
    host.set(qnPubUtils::AltRowColorOffset, alt);
    host.set(qnPubUtils::SelRowColorOffset, sel);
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
    host.set(qnPubUtils::AltRowColorOffset, alt2); // the host changes its scheme
    img = render();
    EXPECT_EQ(pixelIn(img, r2), alt2);
    EXPECT_EQ(pixelIn(img, r3), row);
    EXPECT_EQ(pixelIn(img, r4), sel);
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
