/*
 * Reads recordset XML into typed columns, by a quick path first and a full parse when that path
 * gives up. The quick path cuts the rows out of the text, lets pugixml parse what remains to get
 * the fields, then scans the rows from the raw bytes straight into the columns. When it meets a
 * form it does not handle, a fresh Reader parses the whole document and walks the tree. Both paths
 * share the field table and the general cell conversion, and both assign the caller's recordset
 * only as their last step, so a refused document leaves it as it was.
 */
#include "RecordsetXml.h"
#include "RecordsetXml_p.h"

#include "CellCodec.h"
#include "Recordset_p.h"

#include <pugixml.hpp>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
// With SSE2, scanRows compares names and short values 16 bytes at a time. Without it names are
// compared with memcmp, and values go through memchr and store.
#define QNDATA_SSE2 1
#endif

namespace qnfa {

using detail::CellError;
using detail::Column;
using detail::Storage;

namespace {

QString parseStatusText(pugi::xml_parse_status s)
{
    switch (s) {
    case pugi::status_unrecognized_tag:
        return QStringLiteral("无法识别的标记");
    case pugi::status_bad_pi:
        return QStringLiteral("处理指令或声明有误");
    case pugi::status_bad_comment:
        return QStringLiteral("注释有误");
    case pugi::status_bad_cdata:
        return QStringLiteral("CDATA 段有误");
    case pugi::status_bad_doctype:
        return QStringLiteral("文档类型声明有误");
    case pugi::status_bad_pcdata:
        return QStringLiteral("文本内容有误");
    case pugi::status_bad_start_element:
        return QStringLiteral("开始标记有误");
    case pugi::status_bad_attribute:
        return QStringLiteral("属性有误（缺少引号或等号，或文档不完整）");
    case pugi::status_bad_end_element:
        return QStringLiteral("结束标记有误");
    case pugi::status_end_element_mismatch:
        return QStringLiteral("开始标记与结束标记不匹配（文档可能不完整）");
    case pugi::status_no_document_element:
        return QStringLiteral("没有根元素");
    case pugi::status_out_of_memory:
        return QStringLiteral("内存不足");
    // Catches the statuses not listed, so every parse failure gets some message.
    default:
        return QStringLiteral("格式错误");
    }
}

// The texts are sentence endings, placed after the field name and value in the messages; None
// yields an empty string.
QString cellErrorText(CellError e)
{
    switch (e) {
    case CellError::NotInteger:
        return QStringLiteral("不是整数");
    case CellError::OutOfRange:
        return QStringLiteral("超出范围");
    case CellError::NotNumber:
        return QStringLiteral("不是数字");
    case CellError::NotBoolean:
        return QStringLiteral("不是逻辑值");
    case CellError::NotDate:
        return QStringLiteral("不是有效的日期");
    case CellError::NotTime:
        return QStringLiteral("不是有效的时间");
    case CellError::BadUtf8:
        return QStringLiteral("含有无效的 UTF-8 字节");
    case CellError::BadEntity:
        return QStringLiteral("含有无法识别的实体引用");
    case CellError::BadChar:
        return QStringLiteral("含有未写成字符引用的控制字符");
    case CellError::None:
        break;
    }
    return {};
}

QString shown(const char *s)
{
    QString v = QString::fromUtf8(s);
    // Cuts at 40 UTF-16 units so that a long value cannot swamp the message.
    return v.size() > 40 ? v.left(40) + QStringLiteral("…") : v;
}

// Both results count from 1, and offset must not exceed the length of the data. The column counts
// characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped, so the position after a
// two-byte letter at the start of a line is column 2.
void lineAndColumn(const char *data, size_t offset, int &line, int &column)
{
    line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (data[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    column = 1;
    for (size_t i = lineStart; i < offset; ++i)
        if ((static_cast<unsigned char>(data[i]) & 0xC0) != 0x80) ++column;
}

bool isSupportedType(int t)
{
    switch (t) {
    case DataType::Empty:
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::Single:
    case DataType::Double:
    case DataType::Currency:
    case DataType::Date:
    case DataType::BSTR:
    case DataType::Boolean:
    case DataType::Variant:
    case DataType::Decimal:
    case DataType::TinyInt:
    case DataType::UnsignedTinyInt:
    case DataType::UnsignedSmallInt:
    case DataType::UnsignedInt:
    case DataType::BigInt:
    case DataType::UnsignedBigInt:
    case DataType::Guid:
    case DataType::Binary:
    case DataType::Char:
    case DataType::WChar:
    case DataType::Numeric:
    case DataType::DBDate:
    case DataType::DBTime:
    case DataType::DBTimeStamp:
    case DataType::VarNumeric:
    case DataType::VarChar:
    case DataType::LongVarChar:
    case DataType::VarWChar:
    case DataType::LongVarWChar:
    case DataType::VarBinary:
    case DataType::LongVarBinary:
        return true;
    default:
        return false;
    }
}

// Folds only A to Z. Bytes of non-ASCII characters must match exactly, so accented letters that
// differ in case are different names.
bool asciiEqualCi(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isNameStart(unsigned char c)
{
    // Setting bit 0x20 folds upper case to lower, and the unsigned subtraction turns anything
    // below 'a' into a huge number, so one comparison tests both ends of the range. Bytes from
    // 0x80 up are accepted, which lets UTF-8 names through without decoding them.
    return unsigned((c | 0x20) - 'a') < 26u || c == '_' || c == ':' || c >= 0x80;
}
bool isNameChar(unsigned char c)
{
    return isNameStart(c) || unsigned(c - '0') < 10u || c == '-' || c == '.';
}

// Plain integers, the bulk of the numbers hosts send, without a detour; anything else returns false.
inline bool quickInteger(const char *p, size_t n, int64_t &out)
{
    const char *end = p + n;
    bool neg = n && *p == '-';
    p += neg;
    // Eighteen digits at most stay below 10^18 and so fit int64_t without an overflow check.
    // Longer numbers, an empty text and a lone minus sign return false, with out untouched, and
    // are left to the general parser.
    if (p == end || end - p > 18) return false;
    uint64_t v = 0;
    for (; p < end; ++p) {
        unsigned d = unsigned(*p - '0');
        if (d >= 10u) return false;
        v = v * 10 + d;
    }
    out = neg ? -int64_t(v) : int64_t(v);
    return true;
}

// The row attribute of a field, compared without a library call (names are short).
inline bool sameName(const char *a, const std::string &b)
{
    // Relies on b holding no NUL: then the terminator of a shorter a differs from b and ends the
    // loop before it reads beyond a. The last test rules out a longer name, such as "Idx" against
    // "Id".
    const size_t n = b.size();
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return a[n] == 0;
}

// Serves one attempt at one document. The field tables are appended to and not cleared, so a
// second attempt needs a new Reader.
class Reader
{
public:
    // Failed is final and comes with a message in error. Unusual is no verdict on the document,
    // only that the quick path cannot decide; error may then hold a leftover message that must not
    // be shown.
    enum class Outcome { Done, Failed, Unusual };
    QString error;

    // Rows scanned straight from the text, the rest of the document parsed by pugixml; Unusual when
    // the rows hold anything beyond plain ROW elements (then the whole document goes through pugixml).
    Outcome readFast(const char *data, size_t length, Recordset &out);
    bool readDom(const char *data, size_t length, Recordset &out);

private:
    // Runs parallel to m_attrNames and to the columns: one index means the same field in all of
    // them.
    QList<FieldDef> m_defs;
    std::vector<std::string> m_attrNames; // the row attribute of each field
    // The keys are views into the strings of m_attrNames, so that vector must not change once
    // readFields has filled this map.
    std::unordered_map<std::string_view, int> m_byAttr;
    // Holds the last row in which each field appeared, so a duplicate shows up as the current row
    // number and nothing has to be cleared between rows.
    std::vector<int> m_seenInRow;
    // Each row attribute name followed by '=', for a 16-byte compare; usable when it fits.
    struct NamePattern
    {
        // For the field "ID" the bytes are "ID=", mask is binary 111 and len is 2; the '=' is in
        // the mask but not in len.
        char bytes[16] = {};
        unsigned mask = 0;
        unsigned len = 0;
        bool usable = false;
    };
    std::vector<NamePattern> m_patterns;
    const char *m_safeEnd = nullptr; // the document's end: 16-byte loads stay before it
    // Reused for each decoded value to avoid allocations; a view of it holds only until the next
    // decode.
    std::string m_scratch;
    std::string m_decimal;

    // Returns false so that a caller can set the message and leave in one statement.
    bool fail(const QString &message)
    {
        error = message;
        return false;
    }
    bool parseFailure(const char *data, size_t length, const pugi::xml_parse_result &res);
    bool refuseNul(const char *data, size_t from, size_t to);
    bool readStructure(pugi::xml_node root, pugi::xml_node &rowdata);
    bool readFields(pugi::xml_node fields);
    bool readField(pugi::xml_node node, int index);
    int lookup(std::string_view name) const;
    void sizeArenas(RecordsetData &d, int rowsDone, int rows);
    bool storeCell(Column &c, int row, const char *v, size_t n, CellError &err);
    bool store(RecordsetData &d, int row, int field, const char *v, size_t n);
    bool duplicate(int row, int field);
    bool readRows(pugi::xml_node rowdata, RecordsetData &d);
    Outcome scanRows(const char *p, const char *end, RecordsetData &d);
};

bool Reader::parseFailure(const char *data, size_t length, const pugi::xml_parse_result &res)
{
    int line = 0, column = 0;
    // The offset is capped because lineAndColumn reads every byte before it.
    lineAndColumn(data, std::min(size_t(res.offset), length), line, column);
    return fail(QStringLiteral("记录集 XML 格式错误（第 %1 行第 %2 列）：%3")
                    .arg(line)
                    .arg(column)
                    .arg(parseStatusText(res.status)));
}

bool Reader::readStructure(pugi::xml_node root, pugi::xml_node &rowdata)
{
    if (std::strcmp(root.name(), "RECORDSET") != 0)
        return fail(QStringLiteral("记录集 XML 的根元素是 <%1>，应为 <RECORDSET>")
                        .arg(QString::fromUtf8(root.name())));
    // pugixml lets text or further elements stand beside the root; a well-formed document has none,
    // and a second recordset glued on would otherwise be dropped without a word.
    for (pugi::xml_node n = root.parent().first_child(); n; n = n.next_sibling())
        if (n != root && (n.type() == pugi::node_element || n.type() == pugi::node_pcdata ||
                          n.type() == pugi::node_cdata))
            return fail(QStringLiteral("记录集 XML 格式错误：根元素 <RECORDSET> 之外还有内容"));
    pugi::xml_node fields;
    // The two elements may come in either order, each at most once: a second one fails its test
    // and falls into the error branch. The caller must pass rowdata empty. It stays empty when the
    // element is absent, which readDom accepts as no rows.
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        if (!fields && std::strcmp(n.name(), "FIELDS") == 0)
            fields = n;
        else if (!rowdata && std::strcmp(n.name(), "ROWDATA") == 0)
            rowdata = n;
        else
            return fail(
                QStringLiteral("<RECORDSET> 中出现未知或重复的元素 <%1>").arg(QString::fromUtf8(n.name())));
    }
    if (!fields) return fail(QStringLiteral("记录集 XML 缺少字段定义 <FIELDS>"));
    return readFields(fields);
}

// No XML document holds a NUL character, raw; pugixml would take one for the end of its text, and
// the row scanner and the full parse would then see different documents. Looks at [from, to).
bool Reader::refuseNul(const char *data, size_t from, size_t to)
{
    // True here means refused, the reverse of the other methods that report an error. The search
    // starts at from, but the position in the message is counted from the start of the document.
    const void *nul = std::memchr(data + from, 0, to - from);
    if (!nul) return false;
    int line = 0, column = 0;
    lineAndColumn(data, size_t(static_cast<const char *>(nul) - data), line, column);
    fail(QStringLiteral("记录集 XML 格式错误（第 %1 行第 %2 列）：含有 NUL 字符").arg(line).arg(column));
    return true;
}

bool Reader::readDom(const char *data, size_t length, Recordset &out)
{
    if (refuseNul(data, 0, length)) return false;
    pugi::xml_document doc;
    // Minimal parsing: entity references and white space in values are decoded while storing cells.
    // As a fragment, and with character data, so that text beside the root element stays in the
    // tree and is refused.
    pugi::xml_parse_result res = doc.load_buffer(
        data, length, pugi::parse_minimal | pugi::parse_cdata | pugi::parse_fragment, pugi::encoding_utf8);
    // Parsed as a fragment, a document without any element still counts as a success, so the
    // missing root is turned into an error by hand, placed at the end of the text.
    if (res && !doc.document_element()) {
        res.status = pugi::status_no_document_element;
        res.offset = ptrdiff_t(length);
    }
    if (!res) return parseFailure(data, length, res);
    pugi::xml_node rowdata;
    if (!readStructure(doc.document_element(), rowdata)) return false;
    auto d = std::make_unique<RecordsetData>(m_defs);
    if (rowdata && !readRows(rowdata, *d)) return false;
    for (auto &c : d->cols)
        c.shrinkToFit();
    // Reached only when every row is stored; the ownership of the data passes to the recordset.
    out = RecordsetData::wrap(d.release());
    return true;
}

Reader::Outcome Reader::readFast(const char *data, size_t length, Recordset &out)
{
    const std::string_view doc(data, length);
    // The tags are found by plain text search, so the cut is only a guess until the remaining text
    // has been parsed and checked below.
    const size_t open = doc.find("<ROWDATA");
    if (open == std::string_view::npos || open + 8 >= length) return Outcome::Unusual;
    const size_t tagEnd = doc.find('>', open);
    // Leaves a self-closed <ROWDATA/> and longer names that merely begin with ROWDATA to the full
    // parse.
    if (tagEnd == std::string_view::npos || doc[tagEnd - 1] == '/' ||
        !(doc[open + 8] == '>' || isBlank(doc[open + 8])))
        return Outcome::Unusual;
    const size_t close = doc.rfind("</ROWDATA");
    if (close == std::string_view::npos || close <= tagEnd) return Outcome::Unusual;
    // Outside the rows; inside them a NUL is refused in a value and sends anything else to pugixml.
    if (refuseNul(data, 0, tagEnd + 1) || refuseNul(data, close, length)) return Outcome::Failed;

    // The document without its rows, for pugixml.
    std::string head;
    head.reserve(tagEnd + 1 + (length - close));
    // The result ends the opening tag and goes straight on with the closing one, as in
    // <ROWDATA></ROWDATA>, so pugixml sees an element without content.
    head.append(data, tagEnd + 1).append(data + close, length - close);
    pugi::xml_document hdoc;
    // Parses inside the buffer of head, which must outlive hdoc; being declared first, it does. A
    // failure is not reported from here, because its offset would refer to the shortened text: the
    // full parse finds the error again with the right position.
    if (!hdoc.load_buffer_inplace(head.data(), head.size(),
                                  pugi::parse_minimal | pugi::parse_cdata | pugi::parse_fragment,
                                  pugi::encoding_utf8))
        return Outcome::Unusual;
    pugi::xml_node rowdata;
    // A structural error also goes to the full parse instead of being reported here. Any child
    // left in ROWDATA shows that the cut did not fit the document.
    if (!readStructure(hdoc.document_element(), rowdata) || !rowdata || rowdata.first_child())
        return Outcome::Unusual;

    auto d = std::make_unique<RecordsetData>(m_defs);
    // Set to the end of the document, not of the rows, so that 16-byte loads still work in the
    // last rows, where they may run into the closing tags.
    m_safeEnd = data + length;
    Outcome o = scanRows(data + tagEnd + 1, data + close, *d);
    if (o != Outcome::Done) return o;
    for (auto &c : d->cols)
        c.shrinkToFit();
    out = RecordsetData::wrap(d.release());
    return Outcome::Done;
}

bool Reader::readFields(pugi::xml_node fields)
{
    int index = 0;
    for (pugi::xml_node n = fields.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        if (std::strcmp(n.name(), "FIELD") != 0)
            return fail(QStringLiteral("<FIELDS> 中出现未知元素 <%1>").arg(QString::fromUtf8(n.name())));
        // Counted up before the call, so messages number the fields from 1.
        if (!readField(n, ++index)) return false;
    }
    m_byAttr.reserve(m_attrNames.size());
    for (size_t i = 0; i < m_attrNames.size(); ++i) {
        // Only an exact repeat is refused. "Id" and "ID" may stand side by side, because lookup
        // tries the exact name first.
        if (!m_byAttr.emplace(m_attrNames[i], int(i)).second)
            return fail(QStringLiteral("字段名 %1 重复").arg(QString::fromUtf8(m_attrNames[i].c_str())));
    }
    // -1 equals no row number, so no field counts as seen when row 0 begins.
    m_seenInRow.assign(m_attrNames.size(), -1);
    m_patterns.resize(m_attrNames.size());
    for (size_t i = 0; i < m_attrNames.size(); ++i) {
        const std::string &n = m_attrNames[i];
        // Only XML names: the pattern must not match text that is no attribute ("a=b=").
        bool name = !n.empty() && isNameStart(static_cast<unsigned char>(n[0]));
        for (char ch : n)
            name = name && isNameChar(static_cast<unsigned char>(ch));
        // The name and its '=' must fit 16 bytes, so names up to 15 bytes get a pattern; longer
        // ones are found through lookup.
        if (!name || n.size() + 1 > 16) continue;
        std::memcpy(m_patterns[i].bytes, n.data(), n.size());
        m_patterns[i].bytes[n.size()] = '=';
        // One bit for each byte that must match, '=' included: a name of 2 bytes gives binary 111,
        // one of 15 bytes gives 0xFFFF.
        m_patterns[i].mask = (1u << (n.size() + 1)) - 1;
        m_patterns[i].len = unsigned(n.size());
        m_patterns[i].usable = true;
    }
    return true;
}

bool Reader::readField(pugi::xml_node node, int index)
{
    FieldDef f;
    std::string attrName;
    bool hasName = false, hasType = false;
    CellError err = CellError::None;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char *name = a.name();
        if (!detail::decodeAttributeUtf8(a.value(), std::strlen(a.value()), m_scratch, err))
            return fail(QStringLiteral("字段定义第 %1 项：属性 %2 %3")
                            .arg(index)
                            .arg(QString::fromUtf8(name), cellErrorText(err)));
        if (std::strcmp(name, "Name") == 0) {
            f.name = QString::fromUtf8(m_scratch.data(), qsizetype(m_scratch.size()));
            // Attr overwrites while Name only fills an empty slot, so a non-empty Attr wins
            // whichever of the two comes first.
            if (attrName.empty()) attrName = m_scratch;
            hasName = true;
            continue;
        }
        if (std::strcmp(name, "Attr") == 0) {
            attrName = m_scratch;
            continue;
        }
        int64_t v = 0;
        bool known = true;
        // Runs for unknown attributes as well; its error counts only when known stays true, so a
        // host may add attributes with any text.
        CellError e = detail::parseInteger(m_scratch, v);
        if (std::strcmp(name, "DataType") == 0) {
            // If the number does not parse, hasType stays false, the test of the type is passed
            // over, and the common check at the end of the loop reports the value.
            hasType = e == CellError::None;
            f.dataType = int(v);
            // The range is tested before the cast, since narrowing could turn a wrong value into a
            // valid code: 4294967299 would become 3.
            if (hasType && (v < 0 || v > 0xFFFF || !isSupportedType(int(v))))
                return fail(QStringLiteral("字段定义第 %1 项：数据类型 %2 不受支持")
                                .arg(index)
                                .arg(shown(m_scratch.c_str())));
        } else if (std::strcmp(name, "Option") == 0) {
            if (e == CellError::None && (v < 0 || v > 0xFFFFFFFFLL)) e = CellError::OutOfRange;
            f.attributes = quint32(v);
        } else if (std::strcmp(name, "Size") == 0 || std::strcmp(name, "Precision") == 0 ||
                   std::strcmp(name, "NumScale") == 0) {
            // -1 is the one negative value let through. The first letter then picks the member: S
            // for size, P for precision, otherwise the scale.
            if (e == CellError::None && (v < -1 || v > 0x7FFFFFFF)) e = CellError::OutOfRange;
            (name[0] == 'S' ? f.size : name[0] == 'P' ? f.precision : f.numericScale) = int(v);
        } else {
            known = false; // other attributes are kept for later use by the host and ignored here
        }
        if (known && e != CellError::None)
            return fail(QStringLiteral("字段定义第 %1 项：属性 %2 的值 \"%3\" 不是整数")
                            .arg(index)
                            .arg(QString::fromUtf8(name), shown(m_scratch.c_str())));
    }
    if (!hasName || f.name.isEmpty())
        return fail(QStringLiteral("字段定义第 %1 项缺少字段名 Name").arg(index));
    if (!hasType)
        return fail(QStringLiteral("字段定义第 %1 项（%2）缺少数据类型 DataType").arg(index).arg(f.name));
    // Both lists grow together, and only after all checks have passed, which keeps their indices
    // in step.
    m_defs.append(f);
    m_attrNames.push_back(std::move(attrName));
    return true;
}

// Tries the exact name, then searches without regard to ASCII case and takes the first match: with
// fields "ID" and "Id", the attribute "id" goes to "ID". Returns -1 when nothing fits.
int Reader::lookup(std::string_view name) const
{
    auto it = m_byAttr.find(name);
    if (it != m_byAttr.end()) return it->second;
    for (size_t i = 0; i < m_attrNames.size(); ++i)
        if (asciiEqualCi(m_attrNames[i], name)) return int(i);
    return -1;
}

// Sizes the text arenas from what the first rows needed.
void Reader::sizeArenas(RecordsetData &d, int rowsDone, int rows)
{
    // Scales the use so far to all rows, plus a tenth and 64. If 256 rows took 2560 characters,
    // 10000 rows reserve about 110064. rowsDone must not be 0.
    for (auto &c : d.cols)
        if (c.isArena()) c.arena.reserve(size_t(double(c.arena.size()) / rowsDone * rows * 1.1) + 64);
}

// Converts one raw attribute value into the cell and sets its null flag. On failure it returns
// false with the reason in err, and the whole read is then given up, so a half-written cell does
// not matter.
bool Reader::storeCell(Column &c, int row, const char *v, size_t n, CellError &err)
{
    // Text returns before the test for blanks, so an empty or blank value stays text here, while
    // in the other kinds it means null.
    if (c.kind == Storage::Text) {
        // Room for n units is enough, because neither UTF-8 nor an entity reference decodes to
        // more UTF-16 units than it has bytes. Only the m units produced are committed, and the
        // offset has to be read before that.
        qsizetype m = detail::decodeAttribute(v, n, c.arena.grow(n), err);
        if (m < 0) return false;
        c.spans[size_t(row)] = {uint32_t(c.arena.size()), uint32_t(m)};
        c.arena.commit(size_t(m));
        c.nulls.reset(size_t(row));
        return true;
    }
    if (c.kind == Storage::Int && quickInteger(v, n, c.ints[size_t(row)])) {
        // A Boolean may arrive as any number; 5 and -1 are both stored as 1.
        if (c.dataType == DataType::Boolean) c.ints[size_t(row)] = c.ints[size_t(row)] != 0;
        c.nulls.reset(size_t(row));
        return true;
    }
    std::string_view s(v, n);
    // Most values have no entity reference and are parsed where they stand; otherwise s refers to
    // m_scratch.
    if (std::memchr(v, '&', n)) {
        if (!detail::decodeAttributeUtf8(v, n, m_scratch, err)) return false;
        s = m_scratch;
    }
    if (s.find_first_not_of(" \t\r\n") == std::string_view::npos) { // empty: null
        c.nulls.set(size_t(row));
        return true;
    }
    switch (c.kind) {
    case Storage::Int:
        err = c.dataType == DataType::Boolean ? detail::parseBoolean(s, c.ints[size_t(row)])
                                              : detail::parseInteger(s, c.ints[size_t(row)]);
        break;
    case Storage::Float:
        err = detail::parseDouble(s, c.floats[size_t(row)]);
        break;
    case Storage::Date:
        err = detail::parseDate(s, c.dataType, c.ints[size_t(row)]);
        break;
    // Decimals are kept as text: parseDecimal leaves its result in m_decimal, and each char is
    // widened to a UTF-16 unit in the arena.
    case Storage::Decimal: {
        err = detail::parseDecimal(s, m_decimal);
        if (err != CellError::None) break;
        char16_t *dst = c.arena.grow(m_decimal.size());
        std::copy(m_decimal.begin(), m_decimal.end(), dst);
        c.spans[size_t(row)] = {uint32_t(c.arena.size()), uint32_t(m_decimal.size())};
        c.arena.commit(m_decimal.size());
        break;
    }
    // Text cells have returned above; the case is there to complete the switch.
    case Storage::Text:
        break;
    }
    if (err != CellError::None) return false;
    // Must come after the error check, so that a cell counts as given only once its value is
    // stored.
    c.nulls.reset(size_t(row));
    return true;
}

// One attribute of a row into its cell (the caller has seen to duplicates).
bool Reader::store(RecordsetData &d, int row, int f, const char *v, size_t n)
{
    CellError err = CellError::None;
    if (storeCell(d.cols[size_t(f)], row, v, n, err)) return true;
    // Built from pointer and length because a value from scanRows has no terminator, which shown()
    // would need. The message quotes the raw text, with entity references as written.
    QString value = QString::fromUtf8(v, qsizetype(n));
    if (value.size() > 40) value = value.left(40) + QStringLiteral("…");
    return fail(QStringLiteral("第%1行: 字段 %2 的值 \"%3\" %4")
                    .arg(row + 1)
                    .arg(m_defs[f].name, value, cellErrorText(err)));
}

bool Reader::duplicate(int row, int f)
{
    return fail(QStringLiteral("第%1行: 字段 %2 出现了两次").arg(row + 1).arg(m_defs[f].name));
}

bool Reader::readRows(pugi::xml_node rowdata, RecordsetData &d)
{
    // The rows are counted in a first pass so that the columns are sized once. Unlike scanRows,
    // nothing here marks left-out cells afterwards; they keep the state resizeRows gives them.
    int rows = 0;
    for (pugi::xml_node n = rowdata.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        if (std::strcmp(n.name(), "ROW") != 0)
            return fail(QStringLiteral("<ROWDATA> 中出现未知元素 <%1>").arg(QString::fromUtf8(n.name())));
        ++rows;
    }
    d.resizeRows(rows);

    const int nf = int(m_attrNames.size());
    constexpr int SampleRows = 256;
    int row = 0;
    for (pugi::xml_node n = rowdata.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        // Up to 512 rows the arenas simply grow; beyond that, the first 256 rows serve as the
        // sample.
        if (row == SampleRows && rows > SampleRows * 2) sizeArenas(d, row, rows);
        int expected = 0;
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            const char *name = a.name();
            int f;
            // Attributes mostly follow the field order, so the next field is tried before the map.
            // With fields A, B, C and a row giving A and C, C fails against B, is found by lookup,
            // and expected moves to 3.
            if (expected < nf && sameName(name, m_attrNames[size_t(expected)]))
                f = expected;
            else if ((f = lookup(name)) < 0)
                return fail(
                    QStringLiteral("第%1行: 没有名为 %2 的字段").arg(row + 1).arg(QString::fromUtf8(name)));
            expected = f + 1;
            if (m_seenInRow[size_t(f)] == row) return duplicate(row, f);
            m_seenInRow[size_t(f)] = row;
            const char *v = a.value();
            if (!store(d, row, f, v, std::strlen(v))) return false;
        }
        ++row;
    }
    return true;
}

// The rows between <ROWDATA ...> and </ROWDATA>: blanks, comments and ROW elements with attributes,
// written <ROW .../> or <ROW ...></ROW>. Anything else is left to pugixml (Unusual).
Reader::Outcome Reader::scanRows(const char *p, const char *end, RecordsetData &d)
{
    using O = Outcome;
    // The three helpers share p with the main loop: two of them move it, startsWith only looks.
    auto skipBlanks = [&] {
        while (p < end && isBlank(*p))
            ++p;
    };
    auto startsWith = [&](const char *lit, size_t n) {
        return size_t(end - p) >= n && std::memcmp(p, lit, n) == 0;
    };
    auto skipComment = [&] {
        std::string_view rest(p + 4, size_t(end - p - 4));
        size_t e = rest.find("-->");
        // A comment that does not end within the rows, or one holding a NUL, is left to the full
        // parse, which reports it with its position.
        if (e == std::string_view::npos || rest.substr(0, e).find('\0') != std::string_view::npos) return false;
        p += 4 + e + 3;
        return true;
    };

    // Rows are sized from the bytes the first rows take, and grown should the guess be short.
    const char *const begin = p;
    // Guesses 32 bytes a row, up to 1024 rows: 3200 bytes give 101. The + 1 keeps the capacity
    // above 0, so the average further down does not divide by row 0.
    int capacity = int(std::min<size_t>(size_t(end - p) / 32 + 1, 1024));
    // Cells start as given; those a row leaves out become null when the row ends.
    d.resizeRows(capacity, false);
    // Up to 64 fields, the fields of a row fit one 64-bit mask; with more, m_seenInRow does the
    // same work.
    const bool narrow = m_attrNames.size() <= 64;
    // Three fields give binary 111. Exactly 64 fields need the other branch, since a shift by 64
    // is undefined.
    const uint64_t all = m_attrNames.size() >= 64 ? ~uint64_t(0) : (uint64_t(1) << m_attrNames.size()) - 1;

    const int nf = int(m_attrNames.size());
    constexpr int SampleRows = 256;
    int row = 0;
    for (;;) {
        skipBlanks();
        if (p == end) break;
        if (startsWith("<!--", 4)) {
            if (!skipComment()) return O::Unusual;
            continue;
        }
        // Longer names such as <ROWX also match here; they fail below, where an attribute must be
        // preceded by a blank.
        if (!startsWith("<ROW", 4)) return O::Unusual;
        if (row == SampleRows || row == capacity) {
            const double perRow = double(p - begin) / row;
            // The average row so far is applied to the bytes left, plus 5 percent and 16. After
            // 256 rows of 100 bytes with 1000000 bytes to go, that is 256 + 10500 + 16 = 10772.
            // The cap keeps the result within int.
            const int guess =
                int(std::min<double>(double(row) + double(end - p) / perRow * 1.05 + 16, INT_MAX / 2));
            // Guarantees progress when the estimate is too low: at least a quarter and 16 more
            // rows, so a full table always grows.
            const int grown = std::max(guess, row + row / 4 + 16);
            if (row == SampleRows) sizeArenas(d, row, grown);
            // New rows again start as given, which the short-value code below relies on.
            if (grown > capacity) d.resizeRows(capacity = grown, false);
        }
        p += 4;
        int expected = 0;
        uint64_t seen = 0; // the fields this row gave, when there are at most 64
        for (;;) {
            const char *before = p;
            skipBlanks();
            if (p == end) return O::Unusual;
            if (*p == '/') {
                if (end - p < 2 || p[1] != '>') return O::Unusual;
                p += 2;
                break;
            }
            if (*p == '>') {
                ++p;
                // This is the form <ROW ...></ROW>; text or elements inside it make the document
                // Unusual.
                for (;;) { // only blanks and comments before </ROW>
                    skipBlanks();
                    if (startsWith("<!--", 4)) {
                        if (!skipComment()) return O::Unusual;
                        continue;
                    }
                    // </ROWX> passes this test too, but is stopped by the demand for '>' after the
                    // blanks.
                    if (!startsWith("</ROW", 5)) return O::Unusual;
                    p += 5;
                    skipBlanks();
                    if (p == end || *p != '>') return O::Unusual;
                    ++p;
                    break;
                }
                break;
            }
            if (p == before) return O::Unusual; // attributes are separated by blanks
            // The name: most often the field after the previous one (or the one after that, past a null).
            int f = -1;
            size_t nameLen = 0;
#ifdef QNDATA_SSE2
            if (m_safeEnd - p >= 16) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                // Tries at most three fields: with expected = 1 and five fields, these are 1, 2
                // and 3. So up to two left-out fields cost no lookup.
                const int last = std::min(nf, expected + 3);
                for (int k = expected; k < last; ++k) {
                    const NamePattern &pat = m_patterns[size_t(k)];
                    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pat.bytes));
                    // All bytes under the mask must match, '=' among them, so "ID" does not match
                    // "ID2=". A match cannot run past the rows, as a '<' stands at their end and
                    // no pattern contains one. A name with a blank before '=' is read by the code
                    // below.
                    if (pat.usable &&
                        (unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & pat.mask) == pat.mask) {
                        f = k;
                        nameLen = pat.len;
                        break;
                    }
                }
            }
#else
            for (int k = expected; k < nf && k < expected + 3; ++k) {
                const std::string &e = m_attrNames[size_t(k)];
                if (m_patterns[size_t(k)].usable && size_t(end - p) > e.size() &&
                    std::memcmp(p, e.data(), e.size()) == 0 && p[e.size()] == '=') {
                    f = k;
                    nameLen = e.size();
                    break;
                }
            }
#endif
            // Reads the whole name and searches all fields. An unknown name is a final error,
            // because the full parse would refuse it as well.
            if (f < 0) {
                const char *q = p;
                if (!isNameStart(static_cast<unsigned char>(*q))) return O::Unusual;
                while (++q < end && isNameChar(static_cast<unsigned char>(*q))) {
                }
                nameLen = size_t(q - p);
                f = lookup(std::string_view(p, nameLen));
                if (f < 0) {
                    fail(QStringLiteral("第%1行: 没有名为 %2 的字段")
                             .arg(row + 1)
                             .arg(QString::fromUtf8(p, qsizetype(nameLen))));
                    return O::Failed;
                }
            }
            // Tested before the value is stored, so the second occurrence is reported instead of
            // overwriting the first.
            if (narrow ? (seen >> f) & 1 : m_seenInRow[size_t(f)] == row) {
                duplicate(row, f);
                return O::Failed;
            }
            if (narrow)
                seen |= uint64_t(1) << f;
            else
                m_seenInRow[size_t(f)] = row;
            p += nameLen;
            skipBlanks();
            if (p == end || *p != '=') return O::Unusual;
            ++p;
            skipBlanks();
            if (p == end || (*p != '"' && *p != '\'')) return O::Unusual;
            const char quote = *p++;
            const char *v = p;
            const char *ve = nullptr;
            // Set before the value is handled, since the shortcuts below continue directly with
            // the next attribute.
            expected = f + 1;
#ifdef QNDATA_SSE2
            // Short values: one load finds the closing quote and tells plain ASCII text apart.
            if (m_safeEnd - v >= 16) {
                __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(v));
                // Bit k is set where byte k is the quote, so the lowest set bit is the length of
                // the value: 42" gives 2. With no bit set, the value is longer than this load and
                // memchr takes over.
                unsigned q = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(quote))));
                if (q) {
                    const unsigned n = unsigned(std::countr_zero(q));
                    ve = v + n;
                    // The load may reach beyond the rows, so a quote found there does not close
                    // this value.
                    if (ve >= end) return O::Unusual;
                    // The comparison is signed, so bytes from 0x80 up are negative and count as
                    // special together with control characters and '&'. The mask drops whatever
                    // follows the value; n is at most 15, so the shift is in range.
                    const unsigned special =
                        unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(x, _mm_set1_epi8(0x20)),
                                                                _mm_cmpeq_epi8(x, _mm_set1_epi8('&'))))) &
                        ((1u << n) - 1);
                    Column &c = d.cols[size_t(f)];
                    // The null flag needs no change because the row started as given. Booleans are
                    // left to storeCell, which reduces them to 0 or 1, and so are empty values,
                    // which quickInteger rejects.
                    if (!special && c.kind == Storage::Int && c.dataType != DataType::Boolean &&
                        quickInteger(v, n, c.ints[size_t(row)])) {
                        p = ve + 1;
                        continue;
                    }
                    if (!special && c.kind == Storage::Text) {
                        // Room for 16 units is needed although only n are committed, because the
                        // two stores write all 16; the next text overwrites the surplus.
                        char16_t *dst = c.arena.grow(16);
                        const __m128i zero = _mm_setzero_si128();
                        // Interleaving with zero bytes widens each ASCII byte to one UTF-16 unit,
                        // eight per store.
                        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_unpacklo_epi8(x, zero));
                        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 8), _mm_unpackhi_epi8(x, zero));
                        c.spans[size_t(row)] = {uint32_t(c.arena.size()), n};
                        c.arena.commit(n);
                        p = ve + 1;
                        continue;
                    }
                }
            }
#endif
            // A quote already found by the load is reused. If there is none up to the end of the
            // rows, the full parse decides what is wrong.
            if (!ve) ve = static_cast<const char *>(std::memchr(p, quote, size_t(end - p)));
            if (!ve) return O::Unusual;
            p = ve + 1;
            if (!store(d, row, f, v, size_t(ve - v))) return O::Failed;
        }
        if (narrow) {
            // With 4 fields and seen = 0101, missing is 1010: fields 1 and 3 become null. Each
            // round clears the lowest set bit, so the loop runs once for each left-out field.
            for (uint64_t missing = all & ~seen; missing; missing &= missing - 1)
                d.cols[size_t(std::countr_zero(missing))].nulls.set(size_t(row));
        } else {
            for (size_t f = 0; f < m_attrNames.size(); ++f)
                if (m_seenInRow[f] != row) d.cols[f].nulls.set(size_t(row));
        }
        ++row;
    }
    // Cuts off the rows that were sized in advance but not filled.
    d.truncateRows(row);
    return O::Done;
}

} // namespace

// Tries the quick path and falls back to the full parse only on Unusual; a Failed result is
// reported at once. On success *error is cleared, so an old message does not linger.
bool readRecordsetXml(const char *utf8, qsizetype length, Recordset &out, QString *error)
{
    auto refuse = [&](const QString &message) {
        if (error) *error = message;
        return false;
    };
    if (!utf8 || length <= 0) return refuse(QStringLiteral("记录集 XML 为空"));
    if (length > MaxRecordsetXmlBytes)
        return refuse(
            QStringLiteral("记录集 XML 过大：%1 字节，上限为 %2 字节").arg(length).arg(MaxRecordsetXmlBytes));
    try {
        Reader fast;
        Reader::Outcome o = fast.readFast(utf8, size_t(length), out);
        if (o == Reader::Outcome::Failed) return refuse(fast.error);
        if (o == Reader::Outcome::Unusual) {
            // A new Reader is needed because the first may already hold the fields, which would
            // then be added a second time.
            Reader dom;
            if (!dom.readDom(utf8, size_t(length), out)) return refuse(dom.error);
        }
    } catch (const std::bad_alloc &) {
        return refuse(QStringLiteral("读取记录集 XML 时内存不足"));
    }
    if (error) error->clear();
    return true;
}

namespace detail {

// Runs just the path asked for, without the fallback, so the two can be told apart: NotScanned
// means the quick path left the document undecided. Empty and oversized input goes to the public
// function and gets the same messages there.
XmlReadOutcome readRecordsetXmlPath(XmlReadPath path, const char *utf8, qsizetype length, Recordset &out,
                                    QString *error)
{
    if (!utf8 || length <= 0 || length > MaxRecordsetXmlBytes)
        return readRecordsetXml(utf8, length, out, error) ? XmlReadOutcome::Accepted
                                                          : XmlReadOutcome::Refused;
    QString why;
    // Starts as Refused so that running out of memory, which skips the assignments below, is
    // reported as a refusal.
    XmlReadOutcome o = XmlReadOutcome::Refused;
    try {
        Reader reader;
        if (path == XmlReadPath::Full) {
            o = reader.readDom(utf8, size_t(length), out) ? XmlReadOutcome::Accepted
                                                          : XmlReadOutcome::Refused;
        } else {
            switch (reader.readFast(utf8, size_t(length), out)) {
            case Reader::Outcome::Done:
                o = XmlReadOutcome::Accepted;
                break;
            case Reader::Outcome::Failed:
                o = XmlReadOutcome::Refused;
                break;
            case Reader::Outcome::Unusual:
                o = XmlReadOutcome::NotScanned;
                break;
            }
        }
        why = reader.error;
    } catch (const std::bad_alloc &) {
        why = QStringLiteral("读取记录集 XML 时内存不足");
    }
    // The reader may hold a message even for NotScanned, since readFast turns a structural error
    // into Unusual; only a refusal passes it on.
    if (error) *error = o == XmlReadOutcome::Refused ? why : QString();
    return o;
}

} // namespace detail

bool readRecordsetXml(const QString &xml, Recordset &out, QString *error)
{
    // The empty literal is not read: the callee refuses the length before it looks at any byte.
    if (xml.size() > MaxRecordsetXmlBytes) // its UTF-8 is at least as long: refused before converting
        return readRecordsetXml("", xml.size(), out, error);
    const QByteArray utf8 = xml.toUtf8();
    return readRecordsetXml(utf8.constData(), utf8.size(), out, error);
}

} // namespace qnfa
