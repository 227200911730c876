#pragma once

// Conversions between cell storage and text, shared by the recordset, its XML reader and writer, and
// the dataset's filter and locate. Plain C++ on byte and UTF-16 ranges: no allocation per cell.

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace qnfa::detail {

enum class CellError {
    None,
    NotInteger,
    OutOfRange,
    NotNumber,
    NotBoolean,
    NotDate,
    NotTime,
    BadUtf8,
    BadEntity,
    BadChar // a raw control character that XML does not allow (it travels as &#N;)
};

// Number and date texts (ASCII; surrounding blanks are ignored).
CellError parseInteger(std::string_view s, int64_t &out);
CellError parseBoolean(std::string_view s, int64_t &out); // true/false (any case) or an integer
CellError parseDouble(std::string_view s, double &out);
// Exact decimal text, canonical: no '+', no superfluous leading zeros, exponents written out.
CellError parseDecimal(std::string_view s, std::string &canonical);
// Dates as julianDay * 86400000 + msecs of the day; times (DBTime) as msecs of the day.
CellError parseDate(std::string_view s, int dataType, int64_t &out);

constexpr int64_t MsecsPerDay = 86400000;

// Formatting into a buffer of at least 40 chars; returns the length.
int formatInteger(int64_t v, char *buf);
int formatDouble(double v, char *buf);                // shortest text that reads back to the same double
bool formatDecimalDouble(double v, std::string &out); // canonical decimal text; false for inf/nan
int formatDate(int64_t v, int dataType, char *buf);

// Value comparisons of canonical decimal texts; allocation-free.
int compareDecimal(std::u16string_view a, std::u16string_view b);
double decimalToDouble(std::u16string_view s);

// Ordinal or case-insensitive comparison of UTF-16 text.
int compareText(std::u16string_view a, std::u16string_view b, bool caseInsensitive);
bool startsWithText(std::u16string_view s, std::u16string_view prefix, bool caseInsensitive);
// '*' and '%' match any run of characters.
bool likeMatch(std::u16string_view s, std::u16string_view pattern, bool caseInsensitive);

// XML attribute text (UTF-8, entity references, literal tabs and line ends normalised to blanks as XML
// requires) into UTF-16. Control characters come only as character references: &#0; to &#31; read
// back as those characters, and a raw control byte other than tab, CR and LF is refused (BadChar). `out`
// needs room for n units. Returns the units written or -1 (with err set).
qsizetype decodeAttribute(const char *s, size_t n, char16_t *out, CellError &err);
// The same into UTF-8, for the rare number or date text that holds an entity reference.
bool decodeAttributeUtf8(const char *s, size_t n, std::string &out, CellError &err);

// UTF-16 into UTF-8, escaped for a double-quoted XML attribute (& < > " tab CR LF and other controls).
// `p` needs room for 6 bytes per unit (EscapedUtf8Max). Returns the end of what was written.
constexpr size_t EscapedUtf8Max = 6;
char *writeEscapedUtf8(char *p, std::u16string_view s);
char *writeEscapedUtf8(char *p, std::string_view utf8);

inline std::u16string_view u16(const QString &s)
{
    return {reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size())};
}
inline std::u16string_view u16(QStringView s)
{
    return {reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size())};
}
inline QString toQString(std::u16string_view s)
{
    return QString(reinterpret_cast<const QChar *>(s.data()), qsizetype(s.size()));
}

} // namespace qnfa::detail
