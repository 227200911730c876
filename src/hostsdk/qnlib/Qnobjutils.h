#pragma once

#include "QnlibGlobal.h"

#include <QList>
#include <QVariant>

namespace qnlib {
// An ordered list of variants. IndexOf compares as keys do: numbers by value whatever their type,
// texts exactly, arrays (QVariantList) element by element, null equal to null only.
class QNLIB_EXPORT TVariantList
{
public:
    int Add(const QVariant &value);
    void Delete(int index);
    QVariant Get(int index) const;
    int IndexOf(const QVariant &value) const;
    void Clear();
    int Count() const { return int(m_items.size()); }
    const QList<QVariant> &items() const { return m_items; }
    static bool sameValue(const QVariant &a, const QVariant &b);
private:
    QList<QVariant> m_items;
};

// Sorts into ascending order of compare's sign (stable).
using ListSortCompare = int (*)(void *a, void *b);
QNLIB_EXPORT void doListSort(QList<void *> &list, ListSortCompare compare);
}  // namespace qnlib
