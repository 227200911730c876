/*
 * Turns the account attributes of one book into an SQL script that deletes the book's rows in
 * taccount_qn and inserts them again from a recordset. ScriptRowWriter settles once, in its
 * constructor, how each column is written. appendRows then works in blocks: gather reads the cells
 * column by column and adds up the text lengths, room for the whole block is reserved, and
 * writeCell writes row by row without further bounds checks. buildScript keeps the result in
 * memory, while writeScriptFile first checks the book id and the texts and then writes the file in
 * chunks.
 */
#include "Tool_KMSX_Script.h"

#include "AnsiEncoder.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace kmsx {
namespace {
// Empty line, insert line and the start of the values line: the same bytes for every row.
constexpr char RowStart[] =
    "\r\n"
    "insert into taccount_qn (VC_CODE, VC_NAME_QN, L_SCLB, L_ZQLB, L_ZQLBMX1, L_ZQLBMX2, L_ZTBH, L_MXBZ, "
    "VC_MXFS, L_ZDZJ, VC_CBDYGZ, VC_BZW, VC_JSBZ, C_DYJYRLX, L_DKFX, L_CBBZ, VC_SJCODE, VC_CBDYLX, "
    "VC_CBDYGL, "
    "VC_YWMS, VC_CBDYZYJ, L_QSSD, L_TZLX, VC_FZHS, VC_CBDYJZZB, VC_CPLXBZW, VC_JDFX, VC_CBDYLXSDS, "
    "VC_CBDYGZSDS, L_CCFL)\r\n"
    "values (";
constexpr char RowEnd[] = ");\r\n";
// Once the pending chunk holds this much, writeScriptFile hands it to the file.
constexpr qsizetype FlushBytes = 256 * 1024;

// N counts the literal's closing zero byte, which must not get into the script; writeLiteral drops
// it in the same way.
template <qsizetype N> void appendLiteral(QByteArray &out, const char (&s)[N])
{
    out.append(s, N - 1);
}

template <size_t N> char *writeLiteral(char *w, const char (&s)[N])
{
    std::memcpy(w, s, N - 1);
    return w + N - 1;
}

// A plain decimal number (sign, digits, fraction, exponent): safe to write bare into SQL.
bool isPlainNumber(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'-' || t[i] == u'+')) ++i;
    qsizetype digits = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 0x80)
        ++i, ++digits;
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9')
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'-' || t[i] == u'+')) ++i;
        qsizetype expDigits = 0;
        while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9')
            ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == n;
}

// Returns the position after the last digit. The longest result has 20 characters, a sign and 19
// digits, so it fits both buf and the 24 bytes appendRows allows for a number.
char *writeInteger(qint64 v, char *w)
{
    if (v >= 0 && v < 10) { // flags and small codes, most of the numbers of a book
        *w = char('0' + v);
        return w + 1;
    }
    char buf[24];
    char *e = buf + sizeof buf;
    char *p = e;
    const bool negative = v < 0;
    // The subtraction is done unsigned because the smallest qint64 has no positive counterpart.
    // For -305, u is 305; the loop stores 5, 0, 3 from the back and the sign goes in front.
    quint64 u = negative ? quint64(0) - quint64(v) : quint64(v);
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative) *--p = '-';
    std::memcpy(w, p, size_t(e - p));
    return w + (e - p);
}
} // namespace

// The order must match the column list in RowStart, because the values are written in this order
// and the insert pairs them by position. The kind decides how an empty cell looks: null for
// Number, '' for Text.
const std::array<ScriptColumn, 30> &scriptColumns()
{
    using V = ScriptValue;
    static const std::array<ScriptColumn, 30> columns = {{
        {"VC_CODE", V::Text},      {"VC_NAME_QN", V::Text},   {"L_SCLB", V::Number},
        {"L_ZQLB", V::Number},     {"L_ZQLBMX1", V::Number},  {"L_ZQLBMX2", V::Number},
        {"L_ZTBH", V::Number},     {"L_MXBZ", V::Number},     {"VC_MXFS", V::Text},
        {"L_ZDZJ", V::Number},     {"VC_CBDYGZ", V::Text},    {"VC_BZW", V::Text},
        {"VC_JSBZ", V::Text},      {"C_DYJYRLX", V::Text},    {"L_DKFX", V::Number},
        {"L_CBBZ", V::Number},     {"VC_SJCODE", V::Text},    {"VC_CBDYLX", V::Text},
        {"VC_CBDYGL", V::Text},    {"VC_YWMS", V::Text},      {"VC_CBDYZYJ", V::Text},
        {"L_QSSD", V::Number},     {"L_TZLX", V::Number},     {"VC_FZHS", V::Text},
        {"VC_CBDYJZZB", V::Text},  {"VC_CPLXBZW", V::Text},   {"VC_JDFX", V::Text},
        {"VC_CBDYLXSDS", V::Text}, {"VC_CBDYGZSDS", V::Text}, {"L_CCFL", V::Number},
    }};
    return columns;
}

QStringList scriptColumnNames()
{
    QStringList names;
    for (const ScriptColumn &c : scriptColumns())
        names << QString::fromLatin1(c.name);
    return names;
}

// The book id goes into the statement bare, without quotes, so it has to be a plain integer;
// writeScriptFile checks that with isScriptBookId beforehand. The select stands inside an SQL
// comment and does not run.
QByteArray scriptHeader(const QString &bookId)
{
    const AnsiEncoder &enc = AnsiEncoder::instance();
    QByteArray out;
    appendLiteral(out, "/*\r\n");
    appendLiteral(out, "select * from taccount_qn where l_ztbh = ");
    enc.append(bookId, out);
    appendLiteral(out, " order by l_ztbh,vc_code;\r\n");
    appendLiteral(out, "*/\r\n");
    appendLiteral(out, "\r\n");
    appendLiteral(out, "DELETE from taccount_qn where l_ztbh = ");
    enc.append(bookId, out);
    appendLiteral(out, " ;\r\n");
    return out;
}

ScriptBuffer::~ScriptBuffer()
{
    std::free(m_data);
}

// Makes room for n more bytes after w and keeps the bytes before it. The block may move, so the
// caller must go on with the returned pointer and drop older ones. Capacity at least doubles,
// which keeps repeated appends cheap: an empty buffer asked for 100 bytes gets 4096.
char *ScriptBuffer::grow(char *w, size_t n)
{
    const size_t used = size_t(w - m_data);
    const size_t cap = std::max(used + n, m_cap * 2 + 4096);
    char *p = static_cast<char *>(std::realloc(m_data, cap));
    // m_data is still the old block here, so the destructor frees it after the exception.
    if (!p) throw std::bad_alloc();
    m_data = p;
    m_cap = cap;
    return m_data + used;
}

void ScriptBuffer::append(const QByteArray &bytes)
{
    char *w = ensure(begin(), size_t(bytes.size()));
    std::memcpy(w, bytes.constData(), size_t(bytes.size()));
    setEnd(w + bytes.size());
}

ScriptRowWriter::ScriptRowWriter(const qnfa::Recordset &rs)
    : m_rs(rs), m_encoder(AnsiEncoder::instance()), m_texts(size_t(BlockRows) * 30),
      m_numbers(size_t(BlockRows) * 30), m_nulls(new bool[size_t(BlockRows) * 30]())
{
    // Looking up the fields here spares a search by name for every cell. A column the recordset
    // lacks becomes Absent and is written as null or ''. An integer field under a Text column
    // becomes TextInt, so 1002 is written as '1002'.
    const auto &columns = scriptColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        Source &s = m_sources[i];
        s.kind = columns[i].kind;
        s.field = rs.isValid() ? rs.fieldIndex(QLatin1String(columns[i].name)) : -1;
        const bool number = s.kind == ScriptValue::Number;
        if (s.field < 0) {
            s.how = Emit::Absent;
        } else if (rs.field(s.field).isInteger()) {
            s.how = number ? Emit::NumberInt : Emit::TextInt;
        } else {
            s.how = number ? Emit::NumberText : Emit::TextText;
            s.direct = rs.field(s.field).isText() || rs.field(s.field).isDecimal();
        }
    }
    m_copies.reserve(size_t(BlockRows) * 30); // views into it stay valid for a block
}

ScriptRowWriter::~ScriptRowWriter() = default;

// Loads count rows, at most BlockRows, into the block arrays, where a cell lies at column *
// BlockRows + row. The arrays are overwritten on each call although the method is const, so one
// writer must not serve two threads at once.
void ScriptRowWriter::gather(int first, int count) const
{
    m_copies.clear();
    m_blockUnits = 0;
    for (size_t col = 0; col < m_sources.size(); ++col) {
        const Source &s = m_sources[col];
        const size_t at = col * BlockRows;
        QStringView *texts = m_texts.data() + at;
        switch (s.how) {
        case Emit::Absent:
            break;
        case Emit::NumberInt:
        case Emit::TextInt:
            m_rs.integerValues(s.field, first, count, m_numbers.data() + at, m_nulls.get() + at);
            break;
        case Emit::NumberText:
        case Emit::TextText:
            // A null cell reads as empty text, which is what both rules write for it.
            if (!s.direct || !m_rs.textViews(s.field, first, count, texts)) {
                // Without direct views the texts are fetched one by one, and m_copies keeps them
                // alive for the views.
                for (int r = 0; r < count; ++r) {
                    m_copies.push_back(m_rs.text(first + r, s.field));
                    texts[r] = m_copies.back();
                }
            }
            // Only texts are counted, in UTF-16 units; integers and absent cells fit into the
            // fixed CellBytes of appendRows.
            for (int r = 0; r < count; ++r)
                m_blockUnits += size_t(texts[r].size());
            break;
        }
    }
}

// The caller has made room for the cell. Inlined into the row loop: it runs for every cell.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline char *
ScriptRowWriter::writeCell(const Source &s, size_t cell, char *w) const
{
    switch (s.how) {
    case Emit::Absent:
        return s.kind == ScriptValue::Number ? writeLiteral(w, "null") : writeLiteral(w, "''");
    case Emit::NumberInt:
        return m_nulls[cell] ? writeLiteral(w, "null") : writeInteger(m_numbers[cell], w);
    case Emit::TextInt:
        if (m_nulls[cell]) return writeLiteral(w, "''");
        *w++ = '\'';
        w = writeInteger(m_numbers[cell], w);
        *w++ = '\'';
        return w;
    case Emit::NumberText: {
        const QStringView t = m_texts[cell];
        if (t.isEmpty()) return writeLiteral(w, "null");
        // A number stored as text goes out bare: "12.5" becomes 12.5. Its characters are ASCII, so
        // the cast loses nothing.
        if (isPlainNumber(t)) {
            for (const QChar ch : t)
                *w++ = char(ch.unicode());
            return w;
        }
        break; // not a number: quoted, so that no stored text can become part of the statement
    }
    case Emit::TextText:
        break;
    }
    *w++ = '\'';
    w = m_encoder.write(m_texts[cell], w, true);
    *w++ = '\'';
    return w;
}

void ScriptRowWriter::appendRows(int first, int count, ScriptBuffer &out) const
{
    constexpr size_t CellBytes = 24 + 2; // a number or the quotes of a text, and its separator
    // The fixed share of a row: both literals and 26 bytes for each of the 30 cells.
    constexpr size_t RowBytes = sizeof RowStart + sizeof RowEnd + CellBytes * 30;
    const size_t columns = m_sources.size();
    for (int block = 0; block < count; block += BlockRows) {
        const int n = std::min(BlockRows, count - block);
        gather(first + block, n);
        // Text gets 4 bytes per UTF-16 unit on top of the fixed share, so a block with 100 units
        // reserves 400 more. The encoder must stay within that bound, as nothing checks it while
        // writing.
        char *w = out.ensure(out.begin(), RowBytes * size_t(n) + 4 * m_blockUnits); // room for the block
        for (int r = 0; r < n; ++r) {
            w = writeLiteral(w, RowStart);
            // The first cell stands outside the loop because it has no separator before it.
            w = writeCell(m_sources[0], size_t(r), w);
            for (size_t c = 1; c < columns; ++c) {
                w = writeLiteral(w, ", ");
                w = writeCell(m_sources[c], c * BlockRows + size_t(r), w);
            }
            w = writeLiteral(w, RowEnd);
        }
        out.setEnd(w);
    }
}

QByteArray buildScript(const QString &bookId, const qnfa::Recordset &rs)
{
    ScriptBuffer buffer;
    buffer.append(scriptHeader(bookId));
    const ScriptRowWriter writer(rs);
    const int rows = rs.isValid() ? rs.rowCount() : 0;
    writer.appendRows(0, rows, buffer);
    return QByteArray(buffer.data(), qsizetype(buffer.size()));
}

// toLongLong alone would also accept surrounding blanks and a plus sign, yet the text enters the
// SQL exactly as given. "12" and "-3" pass; "", " 12", "+12" and "1.5" do not.
bool isScriptBookId(const QString &bookId)
{
    bool ok = false;
    bookId.toLongLong(&ok);
    return ok && bookId == bookId.trimmed() && !bookId.startsWith(QLatin1Char('+'));
}

// Returns the smallest row index with a U+0000 in one of the script's text-read columns, or -1.
// The scan runs column by column: after a hit in row 300, the remaining columns are searched only
// in rows 0 to 299, so a later hit is an earlier row.
int firstRowWithNulText(const qnfa::Recordset &rs)
{
    if (!rs.isValid()) return -1;
    const int rows = rs.rowCount();
    constexpr int Block = 256;
    std::vector<QStringView> views(static_cast<size_t>(Block));
    int found = -1;
    for (const ScriptColumn &c : scriptColumns()) {
        const int field = rs.fieldIndex(QLatin1String(c.name));
        // Integer cells are written as digits; every other storage goes through its text.
        if (field < 0 || rs.field(field).isInteger()) continue;
        const bool direct = rs.field(field).isText() || rs.field(field).isDecimal();
        const int end = found < 0 ? rows : found; // only an earlier row can change the answer
        for (int first = 0; first < end; first += Block) {
            const int n = std::min(Block, end - first);
            int hit = -1;
            if (direct && rs.textViews(field, first, n, views.data())) {
                for (int r = 0; r < n && hit < 0; ++r)
                    if (views[size_t(r)].contains(QChar(0))) hit = first + r;
            } else {
                for (int r = 0; r < n && hit < 0; ++r)
                    if (rs.text(first + r, field).contains(QChar(0))) hit = first + r;
            }
            if (hit >= 0) {
                found = hit;
                break;
            }
        }
    }
    return found;
}

bool writeScriptFile(const QString &fileName, const QString &bookId, const qnfa::Recordset &rs,
                     QString *error)
{
    if (!isScriptBookId(bookId)) {
        if (error) *error = QStringLiteral("账套编号“%1”不是整数").arg(bookId);
        return false;
    }
    // SQL tools read a script's statements as C strings: a U+0000 inside a quoted text would end
    // the script there, after its delete has run. Such a book is refused before the file is touched.
    if (const int row = firstRowWithNulText(rs); row >= 0) {
        const int codeField = rs.fieldIndex(QStringLiteral("VC_CODE"));
        // The code itself may hold the zero character, so it is shown as \0 in the message.
        const QString code = codeField >= 0 ? rs.text(row, codeField) : QString();
        if (error)
            *error = QStringLiteral("科目“%1”的文字含有空字符 (U+0000)，SQL 脚本无法写出它，未导出。")
                         .arg(QString(code).replace(QChar(0), QStringLiteral("\\0")));
        return false;
    }
    QFile file(fileName);
    auto fail = [&] {
        if (error) *error = file.errorString();
        return false;
    };
    // Opening truncates an existing file, which is why both checks come first. The file is
    // unbuffered because chunk already collects the output.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) return fail();
    ScriptBuffer chunk;
    chunk.append(scriptHeader(bookId));
    const ScriptRowWriter writer(rs);
    const int rows = rs.isValid() ? rs.rowCount() : 0;
    auto flush = [&] {
        // A short write counts as a failure. The chunk is emptied afterwards so that the next rows
        // do not repeat what was written.
        const bool ok = file.write(chunk.data(), qint64(chunk.size())) == qint64(chunk.size());
        chunk.clear();
        return ok;
    };
    constexpr int RowsPerPass = 256;
    // The size is tested once per 256 rows, so a chunk may exceed FlushBytes by the rows of one
    // pass.
    for (int r = 0; r < rows; r += RowsPerPass) {
        writer.appendRows(r, std::min(RowsPerPass, rows - r), chunk);
        if (chunk.size() >= size_t(FlushBytes) && !flush()) return fail();
    }
    // Writes what stayed below the threshold; for a book without rows that is the header alone.
    if (chunk.size() && !flush()) return fail();
    file.close();
    // Closing can fail too, so success is reported only after the error state has been read.
    if (file.error() != QFileDevice::NoError) return fail();
    return true;
}

} // namespace kmsx
