/*
 * Checks the shared memory block of colours that a host process writes and the library reads, with
 * the test in the host's part. The name and colour conversions need no mapping; the fixture tests
 * map a block under a handle of their own and compare what the readers return. The mapping is
 * process-wide state, and a second MapColourBlock does nothing while one is held, so the fixture
 * unmaps after each test. The last test runs in a child process, because it is about what a
 * process end leaves behind.
 */
#include "ShmHelpers.h"
#include "qnPubUtils.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <system_error>

using namespace qnPubUtils;

namespace {
class PubColourBlock : public testing::Test
{
protected:
    // Runs after a failed assertion too; a mapping left over would turn the next test's
    // MapColourBlock into a no-op.
    void TearDown() override { UnmapColourBlock(); }
};

TEST(PubColourBlockName, DecimalHandleWithoutPadding)
{
    EXPECT_EQ(ColourBlockName(1234), "GlobalMemoryVariantOf1234");
    EXPECT_EQ(ColourBlockName(7), "GlobalMemoryVariantOf7");
    // 2^33 needs more than 32 bits: a handle cut to 32 bits would give a name ending in 0.
    EXPECT_EQ(ColourBlockName(qintptr(1) << 33), "GlobalMemoryVariantOf8589934592");
}

TEST(PubTColor, BgrWordsBecomeColours)
{
    // The low byte is red: 0x00332211 splits into red 0x11, green 0x22 and blue 0x33.
    EXPECT_EQ(fromTColor(0x00332211), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(fromTColor(0), QColor(Qt::black));
    EXPECT_EQ(fromTColor(0x00FFFFFF), QColor(Qt::white));
    EXPECT_TRUE(fromTColor(0xFF000005).isValid()) << "a system colour maps onto the palette";
}

TEST_F(PubColourBlock, UnmappedReadsBlack)
{
    EXPECT_FALSE(ColourBlockMapped());
    EXPECT_EQ(ReadColour(RowColorOffset), 0u);
    EXPECT_EQ(RowColor(), QColor(Qt::black));
}

TEST_F(PubColourBlock, ReadsWhatTheHostWritesAtTheMomentOfTheCall)
{
    const qintptr handle = shmtest::uniqueHandle(1);
    testsupport::HostColourBlock host(handle, shmtest::createdByTheHost());
    ASSERT_TRUE(host.ok());
    host.write(testsupport::HostColourBlock::RowColor, 0x00332211);
    host.write(testsupport::HostColourBlock::AltRowColor, 0x00F0F0F0);
    host.write(testsupport::HostColourBlock::SelRowColor, 0x00FF0000);
    host.write(testsupport::HostColourBlock::MarkColor, 0x0000FF00);
    host.write(testsupport::HostColourBlock::StateFontColor, 0x000000FF);
    MapColourBlock(handle);
    ASSERT_TRUE(ColourBlockMapped());
    EXPECT_EQ(RowColor(), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(AltRowColor(), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(SelRowColor(), QColor(0, 0, 0xFF));
    EXPECT_EQ(MarkColor(), QColor(0, 0xFF, 0));
    EXPECT_EQ(StateFontColor(), QColor(0xFF, 0, 0));
    host.write(testsupport::HostColourBlock::RowColor, 0x00010203);
    EXPECT_EQ(RowColor(), QColor(3, 2, 1)) << "nothing is cached";
    EXPECT_EQ(ReadColour(350), 0u) << "past the block";
    // Offsets outside the block or not on a word boundary (257 is 64 * 4 + 1) read as 0, just as
    // an unmapped block does.
    EXPECT_EQ(ReadColour(-4), 0u);
    EXPECT_EQ(ReadColour(257), 0u) << "unaligned";
    EXPECT_EQ(host.view()[0], 0) << "the library writes nothing";
}

TEST_F(PubColourBlock, MappedOncePerProcess)
{
    const qintptr first = shmtest::uniqueHandle(2), second = shmtest::uniqueHandle(3);
    // POSIX shared memory outlives its process, so both names are cleared first; otherwise a
    // leftover could decide the exists() checks.
    shmtest::remove(first);
    shmtest::remove(second);
    MapColourBlock(first); // none there: created, zeroed
    ASSERT_TRUE(ColourBlockMapped());
    EXPECT_TRUE(shmtest::exists(first));
    EXPECT_EQ(RowColor(), QColor(Qt::black));
    MapColourBlock(second);
    EXPECT_FALSE(shmtest::exists(second)) << "the second call does nothing";
    UnmapColourBlock();
    EXPECT_FALSE(ColourBlockMapped());
    EXPECT_FALSE(shmtest::exists(first)) << "a block the library created goes with it";
    UnmapColourBlock(); // twice is fine
}

TEST_F(PubColourBlock, HostBlockOutlivesTheLibrary)
{
    const qintptr handle = shmtest::uniqueHandle(4);
    testsupport::HostColourBlock host(handle, shmtest::createdByTheHost());
    MapColourBlock(handle);
    UnmapColourBlock();
    EXPECT_TRUE(shmtest::exists(handle)) << "the host's block is the host's";
}

TEST_F(PubColourBlock, UnusableBlockRaisesTheSystemError)
{
    const qintptr handle = shmtest::uniqueHandle(5);
    // A block of size 0 can be opened but has no bytes to map.
    testsupport::HostColourBlock empty(handle, shmtest::createdByTheHost(), 0);
    ASSERT_TRUE(empty.ok());
    try {
        MapColourBlock(handle);
        FAIL() << "no error";
    } catch (const std::system_error &e) {
        EXPECT_EQ(e.code().value(), EINVAL);
        EXPECT_NE(std::string(e.what()).find("GlobalMemoryVariantOf"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(std::system_category().message(EINVAL)), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(ColourBlockMapped());
}
} // namespace

namespace {
TEST(PubColourBlockExit, ABlockTheLibraryCreatedGoesWhenTheProcessEnds)
{
    const qintptr handle = shmtest::uniqueHandle(6);
    shmtest::remove(handle);
    // Exit code 0 proves that the block existed just before the exit. Without it, the check below
    // would also pass if nothing had ever been mapped.
    EXPECT_EXIT(
        {
            MapColourBlock(handle);
            std::exit(shmtest::exists(handle) ? 0 : 3);  // mapped, never unmapped
        },
        testing::ExitedWithCode(0), "");
    EXPECT_FALSE(shmtest::exists(handle));
}
}  // namespace
