#include "ColourBlock.h"

#include <QColor>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

// The block the plug-in maps: named after the handle, 0x00BBGGRR at the agreed offsets.
TEST(ColourBlock, SchemeIsReadableByAnotherMappingOfTheName)
{
    implhost::ColourBlock block;
    const qintptr handle = 7000000 + getpid() % 100000;
    QString error;
    ASSERT_TRUE(block.create(handle, &error)) << error.toStdString();
    EXPECT_EQ(implhost::ColourBlock::name(handle).toStdString(),
              "GlobalMemoryVariantOf" + std::to_string(handle));
    block.writeDefaultScheme();

#ifndef _WIN32
    const int fd = shm_open(("/" + implhost::ColourBlock::name(handle)).toUtf8().constData(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    void *view = mmap(nullptr, implhost::ColourBlock::Size, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    ASSERT_NE(view, MAP_FAILED);
    auto colour = [view](int offset) {
        const quint32 c = *reinterpret_cast<const quint32 *>(static_cast<const char *>(view) + offset);
        return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
    };
    EXPECT_EQ(colour(implhost::ColourBlock::RowColor), QColor(Qt::white));
    const QColor alt = colour(implhost::ColourBlock::AltRowColor);
    EXPECT_LT(alt.red(), alt.blue()); // pale blue-grey
    EXPECT_GT(alt.lightness(), 220);
    const QColor sel = colour(implhost::ColourBlock::SelRowColor);
    EXPECT_GT(sel.blue(), sel.red());
    const QColor mark = colour(implhost::ColourBlock::MarkColor);
    EXPECT_GT(mark.red(), mark.blue()); // warm pale yellow
    EXPECT_GT(mark.green(), mark.blue());
    const QColor state = colour(implhost::ColourBlock::StateFontColor);
    EXPECT_GT(state.red(), 2 * state.blue());           // red-brown
    EXPECT_EQ(*static_cast<const quint32 *>(view), 0u); // the rest stays zero
    munmap(view, implhost::ColourBlock::Size);

    block.release();
    EXPECT_LT(shm_open(("/" + implhost::ColourBlock::name(handle)).toUtf8().constData(), O_RDONLY, 0), 0);
#endif
}
