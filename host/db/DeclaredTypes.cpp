/*
 * Turns a column's declared type text into a ColumnInfo: the kind comes from substrings of the
 * name, size and scale from the numbers in parentheses. Nothing is reported as an error; a name
 * that matches no test counts as Numeric.
 */
#include "DeclaredTypes.h"

namespace implhost::db {

namespace {
DeclaredKind kindOfTypeName(const QByteArray &decl)
{
    // The first match wins, so order matters: DATETIME contains DATE and must be tested before it.
    const QByteArray t = decl.toUpper();
    if (t.isEmpty()) return DeclaredKind::Unknown;
    if (t.contains("BOOL")) return DeclaredKind::Boolean;
    if (t.contains("INT")) return DeclaredKind::Integer;
    if (t.contains("CHAR") || t.contains("CLOB") || t.contains("TEXT")) return DeclaredKind::Text;
    if (t.contains("BLOB")) return DeclaredKind::Blob;
    if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB")) return DeclaredKind::Real;
    if (t.contains("DATETIME") || t.contains("TIMESTAMP")) return DeclaredKind::DateTime;
    if (t.contains("DATE")) return DeclaredKind::Date;
    return DeclaredKind::Numeric;
}

// The first one or two numbers in parentheses: "(20)", "( 18 , 2 )".
void declSizes(const QByteArray &decl, int &size, int &scale)
{
    // Set first, so that each early return leaves "none declared". The outputs change only once
    // every part has parsed: VARCHAR(20) gives 20 and -1, NUMERIC( 18 , 2 ) gives 18 and 2, but
    // (18,x) stays 0 and -1.
    size = 0;
    scale = -1;
    const qsizetype open = decl.indexOf('(');
    if (open < 0) return;
    const qsizetype close = decl.indexOf(')', open);
    if (close < 0) return;
    const QList<QByteArray> parts = decl.mid(open + 1, close - open - 1).split(',');
    if (parts.isEmpty() || parts.size() > 2) return;
    bool ok = false;
    const int first = parts.at(0).trimmed().toInt(&ok);
    if (!ok) return;
    int second = -1;
    if (parts.size() == 2) {
        second = parts.at(1).trimmed().toInt(&ok);
        if (!ok) return;
    }
    size = first;
    scale = second;
}
} // namespace

ColumnInfo columnInfoForTypeName(const QString &name, const QByteArray &typeName)
{
    ColumnInfo c;
    c.name = name;
    c.kind = kindOfTypeName(typeName);
    c.typeName = typeName;
    declSizes(typeName, c.size, c.scale);
    return c;
}

} // namespace implhost::db
