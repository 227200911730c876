/*
 * Turns an executed statement into a typed Recordset in two stages. readRows drains the statement
 * into memory, then buildRecordset settles one field definition per column by looking at the
 * declared type and at the column's values. Only after that are the cells converted and stored,
 * because a value in the last row can still change the type of its column. The two stages share
 * nothing but the ColumnRows passed between them.
 */
#include "RecordsetOracle.h"

#include <QDateTime>
#include <QRegularExpression>
#include <limits>

// How the reference host turned rows into recordsets before it streamed them: every value read
// into a QVariant, each column's type settled over all its values, then a Recordset. Kept here as
// the reference the streaming writer must match byte for byte.
namespace oracle {

namespace {
using namespace qnfa;

enum class Kind { Integer, Real, Numeric, Text, Blob, Boolean, Date, DateTime, Unknown };

// SQLite's affinity rules, plus the date and boolean names hosts declare.
Kind kindOfDeclType(const QByteArray &decl)
{
    const QByteArray t = decl.toUpper();
    if (t.isEmpty()) return Kind::Unknown;
    if (t.contains("BOOL")) return Kind::Boolean;
    // The order of these tests decides names that match more than one of them: INT comes before
    // CHAR, so a declared "CHARINT" is Integer, as in SQLite's own rules.
    if (t.contains("INT")) return Kind::Integer;
    if (t.contains("CHAR") || t.contains("CLOB") || t.contains("TEXT")) return Kind::Text;
    if (t.contains("BLOB")) return Kind::Blob;
    if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB")) return Kind::Real;
    // Must come before the DATE test, since "DATETIME" contains "DATE" and would otherwise lose
    // its time of day.
    if (t.contains("DATETIME") || t.contains("TIMESTAMP")) return Kind::DateTime;
    if (t.contains("DATE")) return Kind::Date;
    // NUMERIC and DECIMAL end here, and so does any other name that matched nothing above.
    return Kind::Numeric;
}

// The numbers in "VARCHAR(20)" or "DECIMAL(18,2)".
QList<int> declSizes(const QByteArray &decl)
{
    QList<int> out;
    // The second number is optional: "DECIMAL(18, 2)" gives 18 and 2, "VARCHAR(20)" gives 20
    // alone, and a declaration without parentheses gives an empty list.
    static const QRegularExpression re(QStringLiteral("\\((\\s*\\d+\\s*)(?:,(\\s*\\d+\\s*))?\\)"));
    const auto m = re.match(QString::fromUtf8(decl));
    if (m.hasMatch()) {
        out << m.captured(1).trimmed().toInt();
        if (!m.captured(2).isEmpty()) out << m.captured(2).trimmed().toInt();
    }
    return out;
}

// Returns an invalid QDateTime for text that is no date, which settleKind relies on to detect
// misfits. A date without a time becomes midnight.
QDateTime parseDateTime(const QString &s)
{
    QString t = s.trimmed();
    // ISO parsing is given a T between date and time, so "2024-03-01 09:30:00" becomes
    // "2024-03-01T09:30:00". The size check keeps at(10) in range for a bare date of ten
    // characters.
    if (t.size() > 10 && t.at(10) == QLatin1Char(' ')) t[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

bool isInteger(const QVariant &v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
}
bool isReal(const QVariant &v)
{
    return v.typeId() == QMetaType::Double;
}
bool isBlob(const QVariant &v)
{
    return v.typeId() == QMetaType::QByteArray;
}

// The column's kind after looking at its values: a value that does not fit moves the column to a
// wider kind (text at worst), so every stored value reaches the recordset.
Kind settleKind(Kind declared, const QList<QVariantList> &rows, int col, bool &wide)
{
    bool anyInt = false, anyReal = false, anyText = false, anyBlob = false, badDate = false,
         badDateTime = false;
    wide = false;
    for (const QVariantList &row : rows) {
        const QVariant &v = row.at(col);
        // Nulls have no say in the type, so a column of nulls is settled by its declaration alone.
        if (v.isNull()) continue;
        if (isInteger(v)) {
            anyInt = true;
            const qlonglong n = v.toLongLong();
            // One value outside 32 bits is enough, for example 5000000000. The flag matters only
            // if the column ends up as Integer.
            if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()) wide = true;
        } else if (isReal(v)) {
            anyReal = true;
        } else if (isBlob(v)) {
            anyBlob = true;
        } else {
            anyText = true;
            // In a DATE column "2024-03-02 10:00:00" sets only badDate, which widens the column to
            // DateTime. "tomorrow" sets both flags, which makes it text.
            if (declared == Kind::Date || declared == Kind::DateTime) {
                const QDateTime dt = parseDateTime(v.toString());
                if (!dt.isValid())
                    badDate = badDateTime = true;
                else if (dt.time() != QTime(0, 0))
                    badDate = true;
            }
        }
    }
    // Blobs override the declaration: alone they make even an INTEGER column a Blob, and mixed
    // with other values they make it Text.
    if (anyBlob) return (anyInt || anyReal || anyText) ? Kind::Text : Kind::Blob;
    switch (declared) {
    case Kind::Text:
        return Kind::Text;
    case Kind::Blob:
        // No blob was seen if this point is reached, so a declared BLOB column that is empty, all
        // null or holds other values becomes text.
        return Kind::Text;
    case Kind::Integer:
    case Kind::Boolean:
        // Text is tested before real because it can also hold the numbers: 'x1', 3 and 4.5
        // together give Text, while 3 and 4.5 give Real.
        if (anyText) return Kind::Text;
        if (anyReal) return Kind::Real;
        if (declared == Kind::Boolean) {
            // Only integers and nulls are left here. A single 2 turns the Boolean column into
            // Integer, so that the number is kept.
            for (const QVariantList &row : rows) {
                const QVariant &v = row.at(col);
                if (!v.isNull() && v.toLongLong() != 0 && v.toLongLong() != 1) return Kind::Integer;
            }
        }
        return declared;
    case Kind::Real:
        return anyText ? Kind::Text : Kind::Real;
    case Kind::Numeric:
        return anyText ? Kind::Text : Kind::Numeric;
    case Kind::Date:
        // Numbers are not read as dates: 20240301 stored as an integer makes the column text.
        if (anyInt || anyReal || badDateTime) return Kind::Text;
        return badDate ? Kind::DateTime : Kind::Date;
    case Kind::DateTime:
        return (anyInt || anyReal || badDateTime) ? Kind::Text : Kind::DateTime;
    // Expressions have no declared type, so the widest value seen decides, and a column without
    // values is text.
    case Kind::Unknown:
        if (anyText) return Kind::Text;
        if (anyReal) return Kind::Real;
        if (anyInt) return Kind::Integer;
        return Kind::Text;
    }
    return Kind::Text;
}

FieldDef fieldFor(const QString &name, const QByteArray &decl, const QList<QVariantList> &rows, int col)
{
    FieldDef f;
    f.name = name;
    bool wide = false;
    const Kind kind = settleKind(kindOfDeclType(decl), rows, col, wide);
    const QList<int> sizes = declSizes(decl);
    switch (kind) {
    case Kind::Integer:
        f.dataType = wide ? DataType::BigInt : DataType::Integer;
        f.size = wide ? 8 : 4;
        f.precision = wide ? 19 : 10;
        break;
    case Kind::Boolean:
        f.dataType = DataType::Boolean;
        f.size = 2;
        break;
    case Kind::Real:
        f.dataType = DataType::Double;
        f.size = 8;
        f.precision = 15;
        break;
    case Kind::Numeric:
        f.dataType = DataType::Numeric;
        f.size = 19;
        // NUMERIC(18,2) gives precision 18 and scale 2, and NUMERIC(18) gives scale 0. Without
        // sizes both keep the defaults of FieldDef.
        if (!sizes.isEmpty()) {
            f.precision = sizes.value(0);
            f.numericScale = sizes.value(1, 0);
        }
        break;
    case Kind::Date:
        f.dataType = DataType::DBDate;
        f.size = 6;
        break;
    case Kind::DateTime:
        f.dataType = DataType::DBTimeStamp;
        f.size = 16;
        break;
    case Kind::Blob:
        f.dataType = DataType::VarBinary;
        break;
    case Kind::Text:
    case Kind::Unknown: {
        f.dataType = DataType::VarWChar;
        int longest = 0;
        for (const QVariantList &row : rows) {
            if (!row.at(col).isNull()) longest = std::max<int>(longest, int(row.at(col).toString().size()));
        }
        // The declared length is a minimum, not a limit: VARCHAR(20) stays 20 for short values but
        // grows to 25 if one has 25 characters. The 1 keeps the size above zero when there are no
        // values or only empty strings.
        f.size = std::max(sizes.value(0, 0), std::max(longest, 1));
        break;
    }
    }
    return f;
}

QVariant valueFor(const FieldDef &f, const QVariant &v)
{
    // Dropping the time loses nothing, since settleKind leaves a column as Date only if its values
    // all fall on midnight.
    if (f.dataType == DataType::DBDate) return parseDateTime(v.toString()).date();
    if (f.dataType == DataType::DBTimeStamp || f.dataType == DataType::Date)
        return parseDateTime(v.toString());
    // Numbers in a text column become strings here, but a blob is passed on as bytes.
    if (f.isText() && !isBlob(v)) return v.toString();
    return v;
}

void put(Recordset &rs, int row, int field, const QVariant &v)
{
    if (v.isNull()) return;
    const QVariant value = valueFor(rs.field(field), v);
    // If the field refuses the typed value, the original one is stored as text instead.
    if (rs.setValue(row, field, value)) return;
    rs.setText(row, field, v.toString());
}
} // namespace

Recordset buildRecordset(const ColumnRows &data)
{
    QList<FieldDef> fields;
    // A missing declared type reads as empty through value(c), which means Unknown.
    for (int c = 0; c < data.names.size(); ++c)
        fields << fieldFor(data.names.at(c), data.declTypes.value(c), data.rows, c);
    Recordset rs(fields);
    rs.reserve(int(data.rows.size()));
    for (const QVariantList &values : data.rows) {
        const int row = rs.appendRow();
        // Each row must hold at least one value per field, as readRows ensures, because at(c) does
        // not tolerate a short row.
        for (int c = 0; c < fields.size(); ++c)
            put(rs, row, c, values.at(c));
    }
    return rs;
}

// The statement must have been executed already, and its rows are used up by the reading.
ColumnRows readRows(implhost::db::Statement &st)
{
    ColumnRows data;
    for (int c = 0; c < st.columnCount(); ++c) {
        data.names << st.column(c).name;
        data.declTypes << st.column(c).typeName;
    }
    while (st.next()) {
        QVariantList row;
        for (int c = 0; c < st.columnCount(); ++c)
            row << st.value(c);
        data.rows << row;
    }
    return data;
}

} // namespace oracle
