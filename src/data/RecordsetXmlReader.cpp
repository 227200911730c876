#include "RecordsetXml.h"

#include "CellCodec.h"
#include "Recordset_p.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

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
    default:
        return QStringLiteral("格式错误");
    }
}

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
    case CellError::None:
        break;
    }
    return {};
}

QString shown(const char *s)
{
    QString v = QString::fromUtf8(s);
    return v.size() > 40 ? v.left(40) + QStringLiteral("…") : v;
}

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

class Reader
{
public:
    QString error;

    bool read(const char *data, size_t length, Recordset &out);

private:
    QList<FieldDef> m_defs;
    std::vector<std::string> m_attrNames; // the row attribute of each field
    std::unordered_map<std::string_view, int> m_byAttr;
    std::string m_scratch;
    std::string m_decimal;
    std::u16string m_wide;

    bool fail(const QString &message)
    {
        error = message;
        return false;
    }
    bool readFields(pugi::xml_node fields);
    bool readField(pugi::xml_node node, int index);
    int lookup(const char *name) const;
    bool readRows(pugi::xml_node rowdata, RecordsetData &d);
    bool storeCell(Column &c, int row, const char *v, CellError &err);
};

bool Reader::read(const char *data, size_t length, Recordset &out)
{
    pugi::xml_document doc;
    // Minimal parsing: entity references and white space in values are decoded while storing cells.
    pugi::xml_parse_result res = doc.load_buffer(data, length, pugi::parse_minimal, pugi::encoding_utf8);
    if (!res) {
        int line = 0, column = 0;
        lineAndColumn(data, std::min(size_t(res.offset), length), line, column);
        return fail(QStringLiteral("记录集 XML 格式错误（第 %1 行第 %2 列）：%3")
                        .arg(line)
                        .arg(column)
                        .arg(parseStatusText(res.status)));
    }
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "RECORDSET") != 0)
        return fail(QStringLiteral("记录集 XML 的根元素是 <%1>，应为 <RECORDSET>")
                        .arg(QString::fromUtf8(root.name())));

    pugi::xml_node fields, rowdata;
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
    if (!readFields(fields)) return false;

    auto d = std::make_unique<RecordsetData>(m_defs);
    if (rowdata && !readRows(rowdata, *d)) return false;
    for (auto &c : d->cols)
        c.shrinkToFit();
    out = RecordsetData::wrap(d.release());
    return true;
}

bool Reader::readFields(pugi::xml_node fields)
{
    int index = 0;
    for (pugi::xml_node n = fields.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        if (std::strcmp(n.name(), "FIELD") != 0)
            return fail(QStringLiteral("<FIELDS> 中出现未知元素 <%1>").arg(QString::fromUtf8(n.name())));
        if (!readField(n, ++index)) return false;
    }
    m_byAttr.reserve(m_attrNames.size());
    for (size_t i = 0; i < m_attrNames.size(); ++i) {
        if (!m_byAttr.emplace(m_attrNames[i], int(i)).second)
            return fail(QStringLiteral("字段名 %1 重复").arg(QString::fromUtf8(m_attrNames[i].c_str())));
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
        CellError e = detail::parseInteger(m_scratch, v);
        if (std::strcmp(name, "DataType") == 0) {
            hasType = e == CellError::None;
            f.dataType = int(v);
            if (hasType && (v < 0 || v > 0xFFFF || !isSupportedType(int(v))))
                return fail(QStringLiteral("字段定义第 %1 项：数据类型 %2 不受支持")
                                .arg(index)
                                .arg(shown(m_scratch.c_str())));
        } else if (std::strcmp(name, "Option") == 0) {
            if (e == CellError::None && (v < 0 || v > 0xFFFFFFFFLL)) e = CellError::OutOfRange;
            f.attributes = quint32(v);
        } else if (std::strcmp(name, "Size") == 0 || std::strcmp(name, "Precision") == 0 ||
                   std::strcmp(name, "NumScale") == 0) {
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
    m_defs.append(f);
    m_attrNames.push_back(std::move(attrName));
    return true;
}

int Reader::lookup(const char *name) const
{
    auto it = m_byAttr.find(std::string_view(name));
    if (it != m_byAttr.end()) return it->second;
    for (size_t i = 0; i < m_attrNames.size(); ++i)
        if (asciiEqualCi(m_attrNames[i], name)) return int(i);
    return -1;
}

// Plain integers, the bulk of the numbers hosts send, without a detour; anything else returns false.
static inline bool quickInteger(const char *p, int64_t &out)
{
    bool neg = *p == '-';
    p += neg;
    uint64_t v = 0;
    int n = 0;
    for (; unsigned(*p - '0') < 10u; ++p, ++n)
        v = v * 10 + unsigned(*p - '0');
    if (*p || n == 0 || n > 18) return false;
    out = neg ? -int64_t(v) : int64_t(v);
    return true;
}

bool Reader::storeCell(Column &c, int row, const char *v, CellError &err)
{
    if (c.kind == Storage::Text) {
        if (c.arena.room() < 256) c.arena.grow(4096);
        qsizetype m = detail::decodeAttribute(v, c.arena.data() + c.arena.size(), c.arena.room(), err);
        if (m == -2) {
            const size_t n = std::strlen(v);
            m = detail::decodeAttribute(v, c.arena.grow(n), n, err);
        }
        if (m < 0) return false;
        c.offs[size_t(row)] = uint32_t(c.arena.size());
        c.lens[size_t(row)] = uint32_t(m);
        c.arena.commit(size_t(m));
        c.nulls.reset(size_t(row));
        return true;
    }
    if (c.kind == Storage::Int && quickInteger(v, c.ints[size_t(row)])) {
        if (c.dataType == DataType::Boolean) c.ints[size_t(row)] = c.ints[size_t(row)] != 0;
        c.nulls.reset(size_t(row));
        return true;
    }
    const size_t n = std::strlen(v);
    std::string_view s(v, n);
    if (std::memchr(v, '&', n)) {
        if (!detail::decodeAttributeUtf8(v, n, m_scratch, err)) return false;
        s = m_scratch;
    }
    if (s.find_first_not_of(" \t\r\n") == std::string_view::npos) return true; // empty: null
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
    case Storage::Decimal: {
        err = detail::parseDecimal(s, m_decimal);
        if (err != CellError::None) break;
        char16_t *dst = c.arena.grow(m_decimal.size());
        std::copy(m_decimal.begin(), m_decimal.end(), dst);
        c.offs[size_t(row)] = uint32_t(c.arena.size());
        c.lens[size_t(row)] = uint32_t(m_decimal.size());
        c.arena.commit(m_decimal.size());
        break;
    }
    case Storage::Text:
        break;
    }
    if (err != CellError::None) return false;
    c.nulls.reset(size_t(row));
    return true;
}

// The row attribute of a field, compared without a library call (names are short).
static inline bool sameName(const char *a, const std::string &b)
{
    const size_t n = b.size();
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return a[n] == 0;
}

bool Reader::readRows(pugi::xml_node rowdata, RecordsetData &d)
{
    int rows = 0;
    for (pugi::xml_node n = rowdata.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        if (std::strcmp(n.name(), "ROW") != 0)
            return fail(QStringLiteral("<ROWDATA> 中出现未知元素 <%1>").arg(QString::fromUtf8(n.name())));
        ++rows;
    }
    d.resizeRows(rows);

    const int nf = int(m_attrNames.size());
    std::vector<int> seenInRow(size_t(nf), -1);
    constexpr int SampleRows = 256;
    int row = 0;
    for (pugi::xml_node n = rowdata.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        if (row == SampleRows && rows > SampleRows * 2) {
            // Size the text arenas from what the first rows needed.
            for (auto &c : d.cols)
                if (c.isArena())
                    c.arena.reserve(size_t(double(c.arena.size()) / SampleRows * rows * 1.1) + 64);
        }
        int expected = 0;
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            const char *name = a.name();
            int f;
            if (expected < nf && sameName(name, m_attrNames[size_t(expected)]))
                f = expected;
            else if ((f = lookup(name)) < 0)
                return fail(
                    QStringLiteral("第%1行: 没有名为 %2 的字段").arg(row + 1).arg(QString::fromUtf8(name)));
            expected = f + 1;
            if (seenInRow[size_t(f)] == row)
                return fail(QStringLiteral("第%1行: 字段 %2 出现了两次").arg(row + 1).arg(m_defs[f].name));
            seenInRow[size_t(f)] = row;
            CellError err = CellError::None;
            if (!storeCell(d.cols[size_t(f)], row, a.value(), err))
                return fail(QStringLiteral("第%1行: 字段 %2 的值 \"%3\" %4")
                                .arg(row + 1)
                                .arg(m_defs[f].name, shown(a.value()), cellErrorText(err)));
        }
        ++row;
    }
    return true;
}

} // namespace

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
        Reader reader;
        if (!reader.read(utf8, size_t(length), out)) return refuse(reader.error);
    } catch (const std::bad_alloc &) {
        return refuse(QStringLiteral("读取记录集 XML 时内存不足"));
    }
    if (error) error->clear();
    return true;
}

bool readRecordsetXml(const QString &xml, Recordset &out, QString *error)
{
    if (xml.size() > MaxRecordsetXmlBytes) // its UTF-8 is at least as long: refused before converting
        return readRecordsetXml("", xml.size(), out, error);
    const QByteArray utf8 = xml.toUtf8();
    return readRecordsetXml(utf8.constData(), utf8.size(), out, error);
}

} // namespace qnfa
