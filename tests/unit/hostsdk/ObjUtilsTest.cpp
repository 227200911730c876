/*
 * Pins down when TVariantList takes two variants for the same value, and what rests on that rule.
 * sameValue decides it, hashValue has to agree with it, and IndexOf gives the first position
 * holding an equal value. The list tests then shift positions with Add, Delete and Clear to show
 * that look-ups follow. The last test checks that doListSort keeps items with equal keys in their
 * incoming order.
 */
#include <qnlib/Qnobjutils.h>

#include <QDateTime>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using qnlib::TVariantList;

namespace {
struct SameCase
{
    const char *what;
    QVariant a, b;
    bool same;
};

TEST(VariantList, SameValueTable)
{
    // Array elements follow the same number rule as single values, so this key equals {int 1, 7.0,
    // "0"} although the types differ. One different element or a shorter array makes it another
    // key.
    const QVariantList key1{qlonglong(1), qlonglong(7), QStringLiteral("0")};
    // The row with -1 guards the sign: cast to unsigned, the longlong -1 becomes exactly
    // ~quint64(0), so a comparison by cast would call them equal.
    const SameCase cases[] = {
        {"int and longlong", QVariant(int(5)), QVariant(qlonglong(5)), true},
        {"uint and int", QVariant(uint(5)), QVariant(int(5)), true},
        {"double and int", QVariant(5.0), QVariant(int(5)), true},
        {"double fraction", QVariant(5.5), QVariant(int(5)), false},
        {"negative signed vs huge unsigned", QVariant(qlonglong(-1)), QVariant(~quint64(0)), false},
        {"text exact", QVariant(QStringLiteral("ZZGS")), QVariant(QStringLiteral("ZZGS")), true},
        {"text case matters", QVariant(QStringLiteral("zzgs")), QVariant(QStringLiteral("ZZGS")), false},
        {"text is not a number", QVariant(QStringLiteral("5")), QVariant(int(5)), false},
        {"null and null", QVariant(), QVariant(), true},
        {"null and a null string", QVariant(), QVariant(QString()), false}, // text, if empty
        {"null and empty strings", QVariant(QString()), QVariant(QStringLiteral("")), true},
        {"null and zero", QVariant(), QVariant(0), false},
        {"empty text and null", QVariant(QStringLiteral("")), QVariant(), false},
        {"arrays by element", QVariant(key1), QVariant(QVariantList{int(1), 7.0, QStringLiteral("0")}), true},
        {"arrays differ in one", QVariant(key1), QVariant(QVariantList{1, 7, QStringLiteral("1")}), false},
        {"arrays differ in length", QVariant(key1), QVariant(QVariantList{1, 7}), false},
        {"array and scalar", QVariant(key1), QVariant(1), false},
        {"dates", QVariant(QDateTime(QDate(2024, 1, 2), QTime(0, 0))),
         QVariant(QDateTime(QDate(2024, 1, 2), QTime(0, 0))), true},
    };
    for (const SameCase &c : cases) {
        EXPECT_EQ(TVariantList::sameValue(c.a, c.b), c.same) << c.what;
        EXPECT_EQ(TVariantList::sameValue(c.b, c.a), c.same) << c.what << " (swapped)";
        // The look-up finds by hash: equal values must hash alike, or IndexOf would miss them.
        if (c.same) EXPECT_EQ(TVariantList::hashValue(c.a), TVariantList::hashValue(c.b)) << c.what;
        // A fresh list for each row, so a match can only be at position 0.
        TVariantList list;
        list.Add(c.a);
        EXPECT_EQ(list.IndexOf(c.b), c.same ? 0 : -1) << c.what;
    }
}

TEST(VariantList, IndexOfStaysRightThroughAddsAndDeletes)
{
    TVariantList list;
    // The third element repeats every seven rows: 500 gives K3, since 500 - 497 = 3, and so does
    // 10. The text alone does not identify a row; the second element does.
    for (int i = 0; i < 1000; ++i)
        list.Add(QVariantList{qlonglong(1), qlonglong(i), QStringLiteral("K%1").arg(i % 7)});
    EXPECT_EQ(list.IndexOf(QVariantList{1, 500.0, QStringLiteral("K3")}), 500);
    list.Delete(10);
    // Everything behind the deleted row moves up by one. The list was already searched before the
    // delete, so positions remembered from that search would now be wrong.
    EXPECT_EQ(list.IndexOf(QVariantList{1, 500, QStringLiteral("K3")}), 499);
    EXPECT_EQ(list.IndexOf(QVariantList{1, 10, QStringLiteral("K3")}), -1);
    list.Add(QVariantList{1, 10, QStringLiteral("K3")});
    // 999 rows were left after the delete, so the new one lands at position 999, not in the gap at
    // 10.
    EXPECT_EQ(list.IndexOf(QVariantList{1, 10, QStringLiteral("K3")}), 999);
    list.Add(QVariantList{1, 20, QStringLiteral("K6")}); // a duplicate: the first position is found
    EXPECT_EQ(list.IndexOf(QVariantList{1, 20, QStringLiteral("K6")}), 19);
}

TEST(VariantList, AddGetDeleteIndexOf)
{
    TVariantList list;
    EXPECT_EQ(list.Add(qlonglong(3)), 0);
    EXPECT_EQ(list.Add(QVariantList{1, 2, "A"}), 1);
    EXPECT_EQ(list.Add(QVariant()), 2);
    EXPECT_EQ(list.Add(3), 3); // duplicates are kept
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.IndexOf(3.0), 0);
    EXPECT_EQ(list.IndexOf(QVariantList{qlonglong(1), qlonglong(2), "A"}), 1);
    EXPECT_EQ(list.IndexOf(QVariant()), 2);
    EXPECT_EQ(list.IndexOf(4), -1);
    list.Delete(0);
    // The first 3 is gone and the later one has moved from position 3 to 2.
    EXPECT_EQ(list.IndexOf(3), 2);
    list.Delete(99); // out of range: nothing
    EXPECT_EQ(list.Count(), 3);
    // An invalid variant is also a value the list can hold, as added above, so the result alone
    // does not tell a stored null from a position out of range.
    EXPECT_FALSE(list.Get(99).isValid());
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.IndexOf(3), -1);
}

struct Item
{
    int key;
    int order;
};

// Looks at the key alone: items with the same key compare as 0, and their order is left to the
// sort.
int byKey(void *a, void *b)
{
    return static_cast<Item *>(a)->key - static_cast<Item *>(b)->key;
}

TEST(ListSort, AscendingAndStable)
{
    // The second number is the incoming position. Key 1 stands at 1, 3 and 5, key 2 at 2, key 3 at
    // 0 and 4, which read in turn give the expected order. The list holds pointers into this
    // array, so the sort moves pointers and not items.
    Item items[] = {{3, 0}, {1, 1}, {2, 2}, {1, 3}, {3, 4}, {1, 5}};
    QList<void *> list;
    for (Item &i : items)
        list.append(&i);
    qnlib::doListSort(list, byKey);
    QList<int> orders;
    for (void *p : list)
        orders.append(static_cast<Item *>(p)->order);
    EXPECT_EQ(orders, QList<int>({1, 3, 5, 2, 0, 4}));
}
} // namespace
