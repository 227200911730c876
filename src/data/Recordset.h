#pragma once

#include "DataGlobal.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

namespace qnfa {

// ADO data type codes, as they travel in the recordset XML (DataType attribute).
namespace DataType {
enum : int {
    Empty = 0,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    BSTR = 8,
    Boolean = 11,
    Variant = 12,
    Decimal = 14,
    TinyInt = 16,
    UnsignedTinyInt = 17,
    UnsignedSmallInt = 18,
    UnsignedInt = 19,
    BigInt = 20,
    UnsignedBigInt = 21,
    Guid = 72,
    Binary = 128,
    Char = 129,
    WChar = 130,
    Numeric = 131,
    DBDate = 133,
    DBTime = 134,
    DBTimeStamp = 135,
    VarNumeric = 139,
    VarChar = 200,
    LongVarChar = 201,
    VarWChar = 202,
    LongVarWChar = 203,
    VarBinary = 204,
    LongVarBinary = 205
};
}

// ADO field attribute flags (Option attribute). Hidden is ours: a column the host sends but does not show.
namespace FieldAttr {
enum : quint32 {
    Updatable = 0x4,
    UnknownUpdatable = 0x8,
    Fixed = 0x10,
    IsNullable = 0x20,
    MayBeNull = 0x40,
    Long = 0x80,
    RowID = 0x100,
    KeyColumn = 0x8000,
    Hidden = 0x00100000
};
}

struct QNDATA_EXPORT FieldDef
{
    QString name;
    int dataType = DataType::VarWChar;
    quint32 attributes = FieldAttr::IsNullable | FieldAttr::MayBeNull;
    int size = 0;
    int precision = 255;
    int numericScale = 255;

    bool isHidden() const { return attributes & FieldAttr::Hidden; }
    bool isInteger() const; // SmallInt, Integer, TinyInt, BigInt, Boolean and the unsigned kinds
    bool isFloat() const;   // Single, Double
    bool isDecimal() const; // Currency, Decimal, Numeric, VarNumeric: exact, kept as text
    bool isBcd() const;     // what a dataset shows as a BCD field: Currency, Decimal, Numeric, VarNumeric
    bool isDate() const;    // Date, DBDate, DBTime, DBTimeStamp
    bool isText() const;    // everything else
};

class RecordsetData;

// Rows held column by column. A Recordset is a handle: copies share the same rows (like an ADO
// recordset object and its clones); use copy() for an independent deep copy.
// Null is a state of its own: value() gives an invalid QVariant, text() an empty string, isNull() true.
// Integer columns (Boolean too, as 1/0) give qlonglong, float columns double, decimal columns double
// from value() and their exact decimal text from text(), dates QDateTime (QDate for DBDate, QTime for
// DBTime), text columns QString. Storage: text and decimal cells in one UTF-16 arena per column,
// integers and dates (milliseconds) in 64-bit arrays, floats in doubles, a null bitmap per column.
class QNDATA_EXPORT Recordset
{
public:
    Recordset(); // empty, no fields: isValid() false
    explicit Recordset(const QList<FieldDef> &fields);
    Recordset(const Recordset &) = default;
    Recordset &operator=(const Recordset &) = default;
    ~Recordset();

    bool isValid() const; // has field definitions (a recordset came back)
    Recordset copy() const;
    bool sharesWith(const Recordset &other) const;

    int fieldCount() const;
    const FieldDef &field(int index) const;
    QList<FieldDef> fields() const;
    int fieldIndex(const QString &name) const; // case-insensitive; -1 when missing

    int rowCount() const;
    bool isNull(int row, int field) const;
    QVariant value(int row, int field) const;
    QString text(int row, int field) const; // canonical text: integers in decimal, decimals exact, dates ISO
    // Fast comparison of two rows of one column with the sort's ordering (nulls first); no allocation.
    int compare(int rowA, int rowB, int field, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

    // Editing. setValue converts to the column's type; returns false (and changes nothing) when it cannot.
    int appendRow(); // all null; returns its row number
    void removeRow(int row);
    void removeRows(QList<int> rows); // several at once, in one pass over the columns
    bool setValue(int row, int field, const QVariant &value);
    // Parses the text as the column's type (the forms of docs/recordset-xml.md); in a column that is
    // no text column an empty text sets null.
    bool setText(int row, int field, QStringView text);
    void setNull(int row, int field);
    void reserve(int rows);

    // Bytes held for the rows (payload and indexes), for memory measurements.
    qsizetype memoryUsage() const;

    // Monotonic number that changes whenever rows are added, removed or edited.
    quint64 revision() const;

    // Stable row identities (what dataset bookmarks hold): a row keeps its id while rows before it
    // come and go. Ids grow with the row number; rowOfId is a binary search.
    qint64 rowId(int row) const;  // -1 outside
    int rowOfId(qint64 id) const; // -1 when the row is gone

    // Bulk reads of one field over count rows from firstRow, without copies (exports walking every
    // cell). textViews: the texts of a text or decimal field (FieldDef::isText / isDecimal), valid
    // until the recordset changes; a null cell gives an empty view. integerValues: the values of an
    // integer field, nulls[i] set for a null cell. Both return false, and write nothing, for a field
    // of another kind or rows outside the recordset.
    bool textViews(int field, int firstRow, int count, QStringView *out) const;
    bool integerValues(int field, int firstRow, int count, qint64 *values, bool *nulls) const;
    // dateValues: the cells of a date field as julian day * 86,400,000 + milliseconds of the day
    // (a DBTime field: milliseconds of the day), nulls[i] set for a null cell.
    bool dateValues(int field, int firstRow, int count, qint64 *values, bool *nulls) const;

private:
    explicit Recordset(QSharedPointer<RecordsetData> d);
    QSharedPointer<RecordsetData> d;
    friend class RecordsetData;
};

} // namespace qnfa
