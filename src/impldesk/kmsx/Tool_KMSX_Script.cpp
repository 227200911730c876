#include "Tool_KMSX_Script.h"

#include "AnsiEncoder.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kmsx {
namespace {
// Empty line, insert line and the start of the values line: the same bytes for every row.
constexpr char RowStart[] =
    "\r\n"
    "insert into taccount_qn (VC_CODE, VC_NAME_QN, L_SCLB, L_ZQLB, L_ZQLBMX1, L_ZQLBMX2, L_ZTBH, L_MXBZ, "
    "VC_MXFS, L_ZDZJ, VC_CBDYGZ, VC_BZW, VC_JSBZ, C_DYJYRLX, L_DKFX, L_CBBZ, VC_SJCODE, VC_CBDYLX, VC_CBDYGL, "
    "VC_YWMS, VC_CBDYZYJ, L_QSSD, L_TZLX, VC_FZHS, VC_CBDYJZZB, VC_CPLXBZW, VC_JDFX, VC_CBDYLXSDS, "
    "VC_CBDYGZSDS, L_CCFL)\r\n"
    "values (";
constexpr char RowEnd[] = ");\r\n";
constexpr qsizetype FlushBytes = 256 * 1024;

template <qsizetype N>
void appendLiteral(QByteArray &out, const char (&s)[N])
{
    out.append(s, N - 1);
}

template <size_t N>
char *writeLiteral(char *w, const char (&s)[N])
{
    std::memcpy(w, s, N - 1);
    return w + N - 1;
}

// A plain decimal number (sign, digits, fraction, exponent): safe to write bare into SQL.
bool isPlainNumber(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    qsizetype digits = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 0x80)
        ++i, ++digits;
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'-' || t[i] == u'+'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9')
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

char *writeInteger(qint64 v, char *w)
{
    char buf[24];
    char *e = buf + sizeof buf;
    char *p = e;
    const bool negative = v < 0;
    quint64 u = negative ? quint64(0) - quint64(v) : quint64(v);
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative)
        *--p = '-';
    std::memcpy(w, p, size_t(e - p));
    return w + (e - p);
}
}  // namespace

const std::array<ScriptColumn, 30> &scriptColumns()
{
    using V = ScriptValue;
    static const std::array<ScriptColumn, 30> columns = {{
        {"VC_CODE", V::Text},      {"VC_NAME_QN", V::Text},   {"L_SCLB", V::Number},      {"L_ZQLB", V::Number},
        {"L_ZQLBMX1", V::Number},  {"L_ZQLBMX2", V::Number},  {"L_ZTBH", V::Number},      {"L_MXBZ", V::Number},
        {"VC_MXFS", V::Text},      {"L_ZDZJ", V::Number},     {"VC_CBDYGZ", V::Text},     {"VC_BZW", V::Text},
        {"VC_JSBZ", V::Text},      {"C_DYJYRLX", V::Text},    {"L_DKFX", V::Number},      {"L_CBBZ", V::Number},
        {"VC_SJCODE", V::Text},    {"VC_CBDYLX", V::Text},    {"VC_CBDYGL", V::Text},     {"VC_YWMS", V::Text},
        {"VC_CBDYZYJ", V::Text},   {"L_QSSD", V::Number},     {"L_TZLX", V::Number},      {"VC_FZHS", V::Text},
        {"VC_CBDYJZZB", V::Text},  {"VC_CPLXBZW", V::Text},   {"VC_JDFX", V::Text},       {"VC_CBDYLXSDS", V::Text},
        {"VC_CBDYGZSDS", V::Text}, {"L_CCFL", V::Number},
    }};
    return columns;
}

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

char *ScriptBuffer::ensure(char *w, size_t n)
{
    const size_t used = size_t(w - m_data);
    if (used + n > m_cap) {
        const size_t cap = std::max(used + n, m_cap * 2 + 4096);
        char *p = static_cast<char *>(std::realloc(m_data, cap));
        if (!p)
            throw std::bad_alloc();
        m_data = p;
        m_cap = cap;
    }
    return m_data + used;
}

void ScriptBuffer::append(const QByteArray &bytes)
{
    char *w = ensure(begin(), size_t(bytes.size()));
    std::memcpy(w, bytes.constData(), size_t(bytes.size()));
    setEnd(w + bytes.size());
}

ScriptRowWriter::ScriptRowWriter(const qnfa::Recordset &rs) : m_rs(rs)
{
    const auto &columns = scriptColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        Source &s = m_sources[i];
        s.kind = columns[i].kind;
        s.field = rs.isValid() ? rs.fieldIndex(QLatin1String(columns[i].name)) : -1;
        s.integer = s.field >= 0 && rs.field(s.field).isInteger();
    }
}

char *ScriptRowWriter::writeValue(const Source &s, int row, char *w, ScriptBuffer &out) const
{
    const AnsiEncoder &enc = AnsiEncoder::instance();
    if (s.integer) {
        // One read: an invalid value is a null cell.
        const QVariant v = m_rs.value(row, s.field);
        w = out.ensure(w, 24);
        if (!v.isValid())
            return s.kind == ScriptValue::Number ? writeLiteral(w, "null") : writeLiteral(w, "''");
        if (s.kind == ScriptValue::Text)
            *w++ = '\'';
        w = writeInteger(v.toLongLong(), w);
        if (s.kind == ScriptValue::Text)
            *w++ = '\'';
        return w;
    }
    // Text storage: a null cell reads as empty text, which is what both rules write for it.
    const QString t = s.field >= 0 ? m_rs.text(row, s.field) : QString();
    w = out.ensure(w, size_t(AnsiEncoder::maxBytes(t)) + 8);
    if (s.kind == ScriptValue::Number) {
        if (t.isEmpty())
            return writeLiteral(w, "null");
        if (isPlainNumber(t)) {
            for (const QChar c : t)
                *w++ = char(c.unicode());
            return w;
        }
        // Not a number: quoted, so that no stored text can become part of the statement.
    }
    *w++ = '\'';
    w = enc.write(t, w, true);
    *w++ = '\'';
    return w;
}

void ScriptRowWriter::appendRow(int row, ScriptBuffer &out) const
{
    char *w = out.ensure(out.begin(), sizeof RowStart + sizeof RowEnd + 2 * m_sources.size());
    w = writeLiteral(w, RowStart);
    for (size_t i = 0; i < m_sources.size(); ++i) {
        if (i) {
            w = out.ensure(w, 2);
            w = writeLiteral(w, ", ");
        }
        w = writeValue(m_sources[i], row, w, out);
    }
    w = out.ensure(w, sizeof RowEnd);
    w = writeLiteral(w, RowEnd);
    out.setEnd(w);
}

QByteArray buildScript(const QString &bookId, const qnfa::Recordset &rs)
{
    ScriptBuffer buffer;
    buffer.append(scriptHeader(bookId));
    const ScriptRowWriter writer(rs);
    const int rows = rs.isValid() ? rs.rowCount() : 0;
    for (int r = 0; r < rows; ++r)
        writer.appendRow(r, buffer);
    return QByteArray(buffer.data(), qsizetype(buffer.size()));
}

bool writeScriptFile(const QString &fileName, const QString &bookId, const qnfa::Recordset &rs, QString *error)
{
    QFile file(fileName);
    auto fail = [&] {
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return fail();
    ScriptBuffer chunk;
    chunk.append(scriptHeader(bookId));
    const ScriptRowWriter writer(rs);
    const int rows = rs.isValid() ? rs.rowCount() : 0;
    auto flush = [&] {
        const bool ok = file.write(chunk.data(), qint64(chunk.size())) == qint64(chunk.size());
        chunk.clear();
        return ok;
    };
    for (int r = 0; r < rows; ++r) {
        writer.appendRow(r, chunk);
        if (chunk.size() >= size_t(FlushBytes) && !flush())
            return fail();
    }
    if (chunk.size() && !flush())
        return fail();
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail();
    return true;
}

}  // namespace kmsx
