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
    const NumKind ka = numKind(a), kb = numKind(b);
    if (ka != NumKind::None || kb != NumKind::None)
        return ka != NumKind::None && kb != NumKind::None && sameNumber(a, ka, b, kb);
    if (isText(a) || isText(b)) return isText(a) && isText(b) && a.toString() == b.toString();
    return a == b;
}

int TVariantList::Add(const QVariant &value)
{
    m_items.append(value);
    return int(m_items.size()) - 1;
}

void TVariantList::Delete(int index)
{
    if (index >= 0 && index < m_items.size()) m_items.removeAt(index);
}

QVariant TVariantList::Get(int index) const
{
    if (index < 0 || index >= m_items.size()) return QVariant();
    return m_items.at(index);
}

int TVariantList::IndexOf(const QVariant &value) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (sameValue(m_items.at(i), value)) return int(i);
    return -1;
}

void TVariantList::Clear()
{
    m_items.clear();
}

void doListSort(QList<void *> &list, ListSortCompare compare)
{
    if (!compare) return;
    std::stable_sort(list.begin(), list.end(), [compare](void *a, void *b) { return compare(a, b) < 0; });
}
} // namespace qnlib
