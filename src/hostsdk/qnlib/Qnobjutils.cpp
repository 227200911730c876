/*
 * Holds a list of variants that is searched by value through a hash index, and a stable sort for
 * pointer lists. A look-up hashes the sought value, walks the positions stored under that hash and
 * confirms each with the full comparison. Hash and comparison must therefore change together:
 * values that compare equal have to hash alike, or the look-up misses them. Appending extends an
 * index that is already built, while removing or clearing marks it stale, and the next look-up
 * rebuilds it.
 */
#include "Qnobjutils.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace qnlib {
namespace {
bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

enum class NumKind { None, Signed, Unsigned, Float };

NumKind numKind(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return NumKind::Signed;
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return NumKind::Unsigned;
    case QMetaType::Float:
    case QMetaType::Double:
        return NumKind::Float;
    default:
        return NumKind::None;
    }
}

bool sameNumber(const QVariant &a, NumKind ka, const QVariant &b, NumKind kb)
{
    if (ka == NumKind::Float || kb == NumKind::Float) return a.toDouble() == b.toDouble();
    if (ka == kb)
        return ka == NumKind::Signed ? a.toLongLong() == b.toLongLong() : a.toULongLong() == b.toULongLong();
    // For mixed signedness a negative value equals no unsigned one. Without the sv >= 0 test, -1
    // would be cast to 18446744073709551615 and match that number.
    const QVariant &s = ka == NumKind::Signed ? a : b;
    const QVariant &u = ka == NumKind::Signed ? b : a;
    const qlonglong sv = s.toLongLong();
    return sv >= 0 && quint64(sv) == u.toULongLong();
}

bool isText(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::QString || t == QMetaType::QByteArray || t == QMetaType::QChar;
}
} // namespace

bool TVariantList::sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an || bn) return an && bn;
    const bool al = a.typeId() == QMetaType::QVariantList, bl = b.typeId() == QMetaType::QVariantList;
    if (al || bl) {
        if (!(al && bl)) return false;
        const QVariantList la = a.toList(), lb = b.toList();
        if (la.size() != lb.size()) return false;
        for (qsizetype i = 0; i < la.size(); ++i)
            if (!sameValue(la.at(i), lb.at(i))) return false;
        return true;
    }
    // One number requires the other value to be a number too, so the integer 5 and the text "5"
    // differ, although QVariant could convert between them.
    const NumKind ka = numKind(a), kb = numKind(b);
    if (ka != NumKind::None || kb != NumKind::None)
        return ka != NumKind::None && kb != NumKind::None && sameNumber(a, ka, b, kb);
    if (isText(a) || isText(b)) return isText(a) && isText(b) && a.toString() == b.toString();
    return a == b;
}

size_t TVariantList::hashValue(const QVariant &v)
{
    if (isNullValue(v)) return 0x51ED;
    if (v.typeId() == QMetaType::QVariantList) {
        const QVariantList list = v.toList();
        // Seeded with the length and mixed in order: [1, 2] gives (2 * 31 + h(1)) * 31 + h(2), so
        // [2, 1] normally lands elsewhere.
        size_t h = size_t(list.size());
        for (const QVariant &e : list)
            h = h * 31 + hashValue(e);
        return h;
    }
    // Numbers meet by their double value: equal numbers of any kinds have equal doubles.
    if (numKind(v) != NumKind::None) {
        const double d = v.toDouble();
        // -0.0 equals 0.0 in sameNumber, so both take the hash of 0.0.
        return qHash(d == 0 ? 0.0 : d);
    }
    if (isText(v)) return qHash(v.toString());
    if (v.typeId() == QMetaType::QDateTime) return qHash(v.toDateTime().toMSecsSinceEpoch());
    if (v.typeId() == QMetaType::QDate) return qHash(v.toDate().toJulianDay());
    return size_t(v.typeId()); // compared in full among themselves
}

void TVariantList::buildIndex() const
{
    m_index.clear();
    m_index.reserve(m_items.size());
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_index.insert(hashValue(m_items.at(i)), int(i));
    m_indexed = true;
}

int TVariantList::Add(const QVariant &value)
{
    m_items.append(value);
    ++m_revision;
    const int at = int(m_items.size()) - 1;
    // Before the first look-up there is no index to keep up, so filling a list costs no hashing.
    if (m_indexed) m_index.insert(hashValue(value), at);
    return at;
}

void TVariantList::Delete(int index)
{
    if (index < 0 || index >= m_items.size()) return;
    m_items.removeAt(index);
    ++m_revision;
    m_indexed = false; // positions after it moved; rebuilt when next asked
}

QVariant TVariantList::Get(int index) const
{
    if (index < 0 || index >= m_items.size()) return QVariant();
    return m_items.at(index);
}

int TVariantList::IndexOf(const QVariant &value) const
{
    if (m_items.isEmpty()) return -1;
    if (!m_indexed) buildIndex();
    const size_t h = hashValue(value);
    int found = -1;
    // The hash keeps no useful order among equal keys, so every candidate is visited and the
    // smallest position wins: in [5, 7, 5.0] a search for 5 meets positions 0 and 2 and returns 0.
    for (auto it = m_index.constFind(h); it != m_index.cend() && it.key() == h; ++it)
        if ((found < 0 || it.value() < found) && sameValue(m_items.at(it.value()), value)) found = it.value();
    return found;
}

void TVariantList::Clear()
{
    m_items.clear();
    ++m_revision;
    m_index.clear();
    m_indexed = false;
}

void doListSort(QList<void *> &list, ListSortCompare compare)
{
    // Without a compare function the list keeps its order.
    if (!compare) return;
    std::stable_sort(list.begin(), list.end(), [compare](void *a, void *b) { return compare(a, b) < 0; });
}
} // namespace qnlib
