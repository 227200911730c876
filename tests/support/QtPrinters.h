/*
 * GoogleTest finds these PrintTo overloads by argument-dependent lookup, which is why they sit in
 * the global namespace beside the Qt types.
 */
#pragma once

// Readable Qt values in GoogleTest failure messages.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << "QByteArray(\"" << b.toStdString() << "\")";
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l.at(i).toStdString() << '"';
    *os << '}';
}
inline void PrintTo(const QVariant &v, std::ostream *os)
{
    // typeName() is null for an invalid variant, and a null char pointer must not be streamed.
    if (!v.isValid())
        *os << "QVariant(invalid)";
    else
        *os << "QVariant(" << v.typeName() << ", \"" << v.toString().toStdString() << "\")";
}
