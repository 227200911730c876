/*
 * Checks the validation of an account form, given as a map from edit control names to their texts.
 * Each case takes a row that passes, replaces a few texts and hands it to CheckFields with the
 * book's level lengths. The result is either empty or a single failure with message, flags and the
 * control to focus, so cases with several bad fields also pin the order in which the fields are
 * looked at.
 */
#include "kmsx/Tool_KMSX_Edit.h"

#include <gtest/gtest.h>

using namespace Tool_KMSX_Edit;

namespace {
// The leading 0 is no usable code length: the messages list only 4, 6 and 8.
const QList<int> Levels422{0, 4, 6, 8};

// Starts from texts that pass with Levels422; insert() replaces the text of a key that is already
// there, so a change overrides the base value.
FieldTexts valid(const QHash<QString, QString> &changes = {})
{
    FieldTexts f{{"edtKMDM", "110201"}, {"edtKMMC", "股票投资"}, {"edtSJDM", "1102"}, {"edtDYLX", ""},
                 {"edtJZZB", ""},       {"edtDYGZ", "11020102"}, {"edtDYGL", ""},     {"edtDYZYJ", ""},
                 {"edtGZSDS", ""},      {"edtLXSDS", ""}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        f.insert(it.key(), it.value());
    return f;
}
} // namespace

TEST(KmsxChecks, AllowedLengthList)
{
    EXPECT_EQ(AllowedLengthList(Levels422), QStringLiteral("4、6、8"));
    EXPECT_EQ(AllowedLengthList({0, 4}), QStringLiteral("4"));
    EXPECT_EQ(AllowedLengthList({0}), QString());
}

TEST(KmsxChecks, EachCheckInOrderWithItsMessageAndFocus)
{
    struct Case
    {
        const char *what;
        QHash<QString, QString> changes;
        const char *message; // empty: passes
        int flags;
        const char *focus;
    };
    // Two characters of 科目 pass as a code because they take four bytes in the code page, and 4 is
    // an allowed length. Where a case breaks two or three fields, the expected message belongs to
    // the one checked first, for example edtJZZB before edtDYGL and edtLXSDS.
    const QList<Case> cases = {
        {"valid row", {}, "", 0, ""},
        {"codes of 4, 6 and 8 pass", {{"edtKMDM", "1102"}, {"edtSJDM", "0"}}, "", 0, ""},
        {"8 characters", {{"edtKMDM", "11020101"}}, "", 0, ""},
        {"empty code before anything", {{"edtKMDM", ""}, {"edtKMMC", ""}}, "请输入科目代码", 16, "edtKMDM"},
        {"code of 5", {{"edtKMDM", "11020"}}, "请将科目代码长度改为这几种情况：4、6、8", 48, "edtKMDM"},
        {"length counts code-page bytes", {{"edtKMDM", "科目"}}, "", 0, ""},
        {"code length before the name",
         {{"edtKMDM", "1"}, {"edtKMMC", ""}},
         "请将科目代码长度改为这几种情况：4、6、8",
         48,
         "edtKMDM"},
        {"empty name", {{"edtKMMC", ""}}, "请输入科目名称", 48, "edtKMMC"},
        {"parent 0 always passes", {{"edtSJDM", "0"}}, "", 0, ""},
        {"empty parent refused",
         {{"edtSJDM", ""}},
         "请将上级代码设为0，或将代码长度改为这几种情况：4、6、8",
         48,
         "edtSJDM"},
        {"parent of wrong length",
         {{"edtSJDM", "11"}},
         "请将上级代码设为0，或将代码长度改为这几种情况：4、6、8",
         48,
         "edtSJDM"},
        {"parent not compared with the code", {{"edtSJDM", "6011"}}, "", 0, ""},
        {"interest", {{"edtDYLX", "12"}}, "请将利息科目代码长度改为这几种情况：4、6、8", 48, "edtDYLX"},
        {"impairment",
         {{"edtJZZB", "12345"}},
         "请将减值准备科目代码长度改为这几种情况：4、6、8",
         48,
         "edtJZZB"},
        {"valuation", {{"edtDYGZ", "1"}}, "请将估值科目代码长度改为这几种情况：4、6、8", 48, "edtDYGZ"},
        {"dividend", {{"edtDYGL", "1234567"}}, "请将股利科目代码长度改为这几种情况：4、6、8", 48, "edtDYGL"},
        {"premium", {{"edtDYZYJ", "123"}}, "请将折溢价科目代码长度改为这几种情况：4、6、8", 48, "edtDYZYJ"},
        {"valuation tax",
         {{"edtGZSDS", "12"}},
         "请将估值所得税科目代码长度改为这几种情况：4、6、8",
         48,
         "edtGZSDS"},
        {"interest tax",
         {{"edtLXSDS", "12"}},
         "请将利息所得税科目代码长度改为这几种情况：4、6、8",
         48,
         "edtLXSDS"},
        {"first related account in order reported",
         {{"edtLXSDS", "1"}, {"edtJZZB", "1"}, {"edtDYGL", "1"}},
         "请将减值准备科目代码长度改为这几种情况：4、6、8",
         48,
         "edtJZZB"},
        {"related accounts of allowed lengths", {{"edtDYLX", "1204"}, {"edtGZSDS", "222102"}}, "", 0, ""},
    };
    for (const Case &c : cases) {
        const std::optional<CheckFailure> r = CheckFields(valid(c.changes), Levels422);
        // An empty message marks a case that must pass. The message of r is read only if r holds a
        // failure, since reading through an empty optional is undefined.
        if (!*c.message) {
            EXPECT_FALSE(r.has_value()) << c.what << ": " << (r ? r->message.toStdString() : "");
            continue;
        }
        // Stops the whole test rather than this case, because the lines below dereference r.
        ASSERT_TRUE(r.has_value()) << c.what;
        EXPECT_EQ(r->message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(r->flags, c.flags) << c.what;
        EXPECT_EQ(r->focus, QLatin1String(c.focus)) << c.what;
    }
}

TEST(KmsxChecks, SingleLevelAndNoLevels)
{
    // 110201 has six characters and {0, 4} allows only four, so the code itself is refused and the
    // list in the message has one entry without a separator.
    auto r = CheckFields(valid({{"edtKMDM", "110201"}, {"edtSJDM", "0"}, {"edtDYGZ", ""}}), {0, 4});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->message, QStringLiteral("请将科目代码长度改为这几种情况：4"));
    // Without the book's level table nothing can be measured, so nothing is saved.
    r = CheckFields(valid(), {0});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->focus, QStringLiteral("edtKMDM"));
    EXPECT_EQ(r->flags, 48);
}
