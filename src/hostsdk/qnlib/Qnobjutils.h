#pragma once

#include "QnlibGlobal.h"

#include <QList>
#include <QMultiHash>
#include <QVariant>

namespace qnlib {
// An ordered list of variants. IndexOf compares as keys do: numbers by value whatever their type,
// texts exactly, arrays (QVariantList) element by element, null equal to null only. IndexOf is a
// hash look-up (lists paint a row by asking whether its key is held), the index built on first use.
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
    quint64 Revision() const { return m_revision; } // changes with every Add, Delete and Clear
    static bool sameValue(const QVariant &a, const QVariant &b);
    // Equal for values that sameValue finds equal.
    static size_t hashValue(const QVariant &value);

private:
    void buildIndex() const;
    QList<QVariant> m_items;
    mutable QMultiHash<size_t, int> m_index; // hashValue -> positions; valid while m_indexed
    mutable bool m_indexed = false;
    quint64 m_revision = 0;
};

// Sorts into ascending order of compare's sign (stable).
using ListSortCompare = int (*)(void *a, void *b);
QNLIB_EXPORT void doListSort(QList<void *> &list, ListSortCompare compare);
} // namespace qnlib
