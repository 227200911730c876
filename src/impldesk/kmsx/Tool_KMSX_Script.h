#pragma once

#include "data/Recordset.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class AnsiEncoder;

// The SQL script of a book's account attributes: a comment with the select that shows the rows,
// a delete of the book's rows, then one insert per row with all thirty columns. Code page 936
// text (GB18030's four-byte sequences for what it lacks), CR LF line ends, no byte-order mark.
namespace kmsx {

enum class ScriptValue {
    Text,   // between single quotes, quotes doubled; null gives ''
    Number, // bare; null gives null
};

struct ScriptColumn
{
    const char *name;
    ScriptValue kind;
};

// The columns of the insert line, in order: the thirty columns of an account attribute.
const std::array<ScriptColumn, 30> &scriptColumns();
QStringList scriptColumnNames();

// Lines 1 to 5: the commented select, an empty line and the delete, each ended by CR LF.
QByteArray scriptHeader(const QString &bookId);

// A growable byte buffer written through raw pointers (the script is built a row at a time).
class ScriptBuffer
{
public:
    ScriptBuffer() = default;
    ScriptBuffer(const ScriptBuffer &) = delete;
    ScriptBuffer &operator=(const ScriptBuffer &) = delete;
    ~ScriptBuffer();

    // Room for n more bytes after w (a position inside the buffer, or begin()); returns where w is now.
    char *ensure(char *w, size_t n) { return size_t(w - m_data) + n <= m_cap ? w : grow(w, n); }
    char *begin() { return m_data + m_size; } // where the next bytes go
    void setEnd(char *w) { m_size = size_t(w - m_data); }
    const char *data() const { return m_data; }
    size_t size() const { return m_size; }
    void clear() { m_size = 0; }
    void append(const QByteArray &bytes);

private:
    char *grow(char *w, size_t n);
    char *m_data = nullptr;
    size_t m_size = 0;
    size_t m_cap = 0;
};

// Appends the three lines of one row (empty line, insert line, values line).
class ScriptRowWriter
{
public:
    // Columns are found by name (letter case ignored); a column the recordset lacks counts as null.
    explicit ScriptRowWriter(const qnfa::Recordset &rs);
    ~ScriptRowWriter();
    void appendRow(int row, ScriptBuffer &out) const { appendRows(row, 1, out); }
    void appendRows(int first, int count, ScriptBuffer &out) const;

private:
    // How a column's cells are written, from its rule and the recordset's storage of it.
    enum class Emit : uint8_t {
        Absent,     // the recordset lacks the column: null
        NumberInt,  // number rule, integer storage
        TextInt,    // text rule, integer storage
        NumberText, // number rule, text storage
        TextText,   // text rule, text storage
    };
    struct Source
    {
        int field = -1;
        ScriptValue kind = ScriptValue::Text;
        Emit how = Emit::Absent;
        bool direct = false; // text storage read without copies
    };
    static constexpr int BlockRows = 64;
    // Reads a block of rows column by column (the recordset's own order), then writes them row by row.
    void gather(int first, int count) const;
    char *writeCell(const Source &s, size_t cell, char *w) const;

    qnfa::Recordset m_rs;
    const AnsiEncoder &m_encoder;
    std::array<Source, 30> m_sources;
    // One block of cells, column by column (column c, row r at c * BlockRows + r).
    mutable std::vector<QStringView> m_texts;
    mutable std::vector<qint64> m_numbers;
    mutable std::unique_ptr<bool[]> m_nulls;
    mutable std::vector<QString> m_copies; // texts that could not be read in place
    mutable size_t m_blockUnits = 0;       // UTF-16 units of the block's texts
};

// The whole script for the recordset's rows, in their order.
QByteArray buildScript(const QString &bookId, const qnfa::Recordset &rs);

// True for a book id that may stand bare in the script: a whole number.
bool isScriptBookId(const QString &bookId);

// The first row (-1 for none) whose text written into the script holds U+0000.
int firstRowWithNulText(const qnfa::Recordset &rs);

// Creates (or empties) the file and writes the script into it as it is built. On failure returns
// false with the system's reason in *error; what was written before stays in the file. A book id
// that is no whole number, or a text holding U+0000 (which SQL tools take for the script's end), is
// refused before the file is touched, naming the row's account code.
bool writeScriptFile(const QString &fileName, const QString &bookId, const qnfa::Recordset &rs,
                     QString *error = nullptr);

} // namespace kmsx
