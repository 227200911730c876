/*
 * Sets out by example how two text helpers behave: qnStrReplace, whose flags select all
 * occurrences, any case and whole words, and StrToArray, which cuts a text at a separator.
 */
#include <qnlib/Qnstrutils.h>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qnlib;

namespace {
struct ReplaceCase
{
    const char *text, *oldText, *newText;
    int flags;
    const char *expected;
};

TEST(StrReplace, FlagsTable)
{
    const int all = rfReplaceAll | rfIgnoreCase | rfWholeWord;
    // For whole words, letters, digits and underscores count as part of a word, so :NAME is left
    // alone in :NAME2 and vvztbh in vvztbh_old, while a comma or bracket ends the word. An empty
    // search text matches nothing and returns the text unchanged.
    const ReplaceCase cases[] = {
        {"it's Bob's", "'", "''", rfReplaceAll, "it''s Bob''s"},
        {"a'b'c", "'", "''", 0, "a''b'c"}, // without ReplaceAll: the first only
        {"AbAbab", "ab", "x", rfReplaceAll, "AbAbx"},
        {"AbAbab", "ab", "x", rfReplaceAll | rfIgnoreCase, "xxx"},
        {"AbAbab", "ab", "x", rfIgnoreCase, "xAbab"},
        {"d=:NAME and e=:NAME2", ":NAME", "1", rfReplaceAll | rfWholeWord, "d=1 and e=:NAME2"},
        {"d=:name,:NAME)", ":NAME", "'x'", all, "d='x','x')"},
        {"where l_ztbh=vvztbh and vvztbh_old=1", "vvztbh", "7", all, "where l_ztbh=7 and vvztbh_old=1"},
        {"a_vvmake vvmake", "vvmake", "9", all, "a_vvmake 9"},
        {"xx", "x", "xx", rfReplaceAll, "xxxx"}, // the inserted text is not searched again
        {"abc", "", "z", rfReplaceAll, "abc"},
        {"", "a", "z", rfReplaceAll, ""},
        {"只有中文:参数", ":参数", "值", all, "只有中文:参数"}, // a CJK letter before it is part of a word
        {"(:参数)", ":参数", "值", all, "(值)"},
    };
    for (const ReplaceCase &c : cases)
        EXPECT_EQ(qnStrReplace(QString::fromUtf8(c.text), QString::fromUtf8(c.oldText),
                               QString::fromUtf8(c.newText), ReplaceFlags(c.flags)),
                  QString::fromUtf8(c.expected))
            << c.text << " / " << c.oldText << " / flags " << c.flags;
}

TEST(StrToArray, PiecesBetweenSeparators)
{
    EXPECT_EQ(StrToArray("a|b|c", "|"), QStringList({"a", "b", "c"}));
    // Empty pieces are kept, so three separators give four pieces. Only an empty text breaks that
    // rule and gives no piece at all.
    EXPECT_EQ(StrToArray("a||c|", "|"), QStringList({"a", "", "c", ""}));
    EXPECT_EQ(StrToArray("abc", "|"), QStringList({"abc"}));
    EXPECT_TRUE(StrToArray("", "|").isEmpty());
    // The separator is matched as a whole, not character by character, which would give an empty
    // piece in the middle.
    EXPECT_EQ(StrToArray("a::b", "::"), QStringList({"a", "b"}));
}
} // namespace
