/*
 * Derives for each field an attribute name that can be written in XML and differs from those of
 * the fields before it. Characters that do not fit are escaped first, then a number is added while
 * the result is taken or empty.
 */
#include "RecordsetXmlNames_p.h"

#include <QSet>

namespace qnfa::detail {

namespace {
bool isNameStart(char16_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
bool isNameChar(char16_t c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A row attribute name for a field name that is no XML name ("sum(x)", "1", "a b"): each offending
// character becomes _xHHHH_.
QString attributeNameFor(const QString &name)
{
    // A digit is allowed except in first place, so "1" becomes "_x0031_" while "a1" stays.
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char16_t c = name.at(i).unicode();
        if (i == 0 ? isNameStart(c) : isNameChar(c))
            out.append(QChar(c));
        else
            out.append(QString::asprintf("_x%04X_", uint(c)));
    }
    return out;
}
} // namespace

void rowAttributeNames(const QStringList &names, std::vector<std::string> &attrs,
                       std::vector<bool> &explicitAttr)
{
    attrs.assign(size_t(names.size()), std::string());
    explicitAttr.assign(size_t(names.size()), false);
    QSet<QString> used;
    for (qsizetype f = 0; f < names.size(); ++f) {
        const QString &name = names.at(f);
        QString attr = attributeNameFor(name);
        QString unique = attr;
        // Two fields named "a b" get "a_x0020_b" and "a_x0020_b_2"; an empty name gets "_2".
        for (int k = 2; used.contains(unique) || unique.isEmpty(); ++k)
            unique = attr + QLatin1Char('_') + QString::number(k);
        used.insert(unique);
        explicitAttr[size_t(f)] = unique != name;
        attrs[size_t(f)] = unique.toStdString();
    }
}

} // namespace qnfa::detail
