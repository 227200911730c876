#include "ColourBlock.h"

#include <QColor>
#include <gtest/gtest.h>

#ifndef _WIN32
#include "support/HostColourBlock.h"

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
    // Read back by a second mapping at the layout's own byte offsets, not at the host's constants.
    {
        testsupport::HostColourBlock reader(handle);
        ASSERT_TRUE(reader.ok());
        auto colour = [&reader](int offset) {
            quint32 c = 0;
            std::memcpy(&c, reader.view() + offset, 4);
            return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
        };
        using B = testsupport::HostColourBlock;
        EXPECT_EQ(colour(B::RowColor), QColor(Qt::white));
        const QColor alt = colour(B::AltRowColor);
        EXPECT_LT(alt.red(), alt.blue()); // pale blue-grey
        EXPECT_GT(alt.lightness(), 220);
        const QColor sel = colour(B::SelRowColor);
        EXPECT_GT(sel.blue(), sel.red());
        const QColor mark = colour(B::MarkColor);
        EXPECT_GT(mark.red(), mark.blue()); // warm pale yellow
        EXPECT_GT(mark.green(), mark.blue());
        const QColor state = colour(B::StateFontColor);
        EXPECT_GT(state.red(), 2 * state.blue()); // red-brown
        // Everything else stays zero.
        for (int offset = 0; offset < B::Size; offset += 4) {
            if (offset == B::RowColor || offset == B::AltRowColor || offset == B::SelRowColor ||
                offset == B::MarkColor || offset == B::StateFontColor)
                continue;
            quint32 word = 1;
            std::memcpy(&word, reader.view() + offset, 4);
            EXPECT_EQ(word, 0u) << "byte offset " << offset;
        }
    }

    block.release();
    EXPECT_LT(shm_open(("/" + implhost::ColourBlock::name(handle)).toUtf8().constData(), O_RDONLY, 0), 0);
#endif
}
