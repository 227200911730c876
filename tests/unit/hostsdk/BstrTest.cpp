/*
 * Checks how BSTR strings lie in memory and how the Sys functions treat embedded zeros, empty text
 * and null.
 */
#include <qnfa/Bstr.h>

#include <cstring>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qnfa;

namespace {
TEST(Bstr, LayoutIsLengthPrefixedAndTerminated)
{
    const char16_t text[] = u"ZZGS转账";
    BSTR b = SysAllocString(text);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 6u);
    quint32 prefix;
    // The length sits in the four bytes before the pointer; six UTF-16 units of two bytes each
    // give 12.
    std::memcpy(&prefix, reinterpret_cast<const char *>(b) - 4, 4);
    EXPECT_EQ(prefix, 12u) << "the prefix counts bytes";
    EXPECT_EQ(b[6], 0);
    EXPECT_EQ(std::memcmp(b, text, 12), 0);
    SysFreeString(b);
}

TEST(Bstr, LengthFormKeepsEmbeddedZerosAndNullEdges)
{
    const char16_t text[] = {u'a', 0, u'b'};
    // The explicit length matters: a copy that stopped at the first zero would lose the b.
    BSTR b = SysAllocStringLen(text, 3);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(b[2], u'b');
    EXPECT_EQ(b[3], 0);
    SysFreeString(b);

    BSTR zeroed = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(SysStringLen(zeroed), 4u);
    SysFreeString(zeroed);

    // An empty text still gets an allocated string, while a null source gives a null pointer;
    // SysStringLen returns 0 for both.
    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);

    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr); // allowed
}
} // namespace
