/*
 * Converts cell values between their text form and the stored form, and compares stored text. The
 * parsers trim blanks, require the rest of the text to be used up and report failure through
 * CellError: dates, times, integers and booleans end up in an int64, doubles in a double, and
 * decimals stay text in a normalized spelling. The formatters and escape writers fill buffers
 * supplied by the caller, add no terminator and return a length or the new end. Attribute decoding
 * turns escaped UTF-8 into UTF-16 or plain UTF-8. The functions share no mutable state, so the
 * order of calls is free.
 */
#include "CellCodec.h"

#include "Recordset.h"

#include <QChar>
#include <QDate>

#include <charconv>
#include <cmath>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
// Microsoft's compiler does not define __SSE2__ for x64, where SSE2 is part of the baseline, hence
// the second test above.
#define QNDATA_SSE2 1
#endif

namespace qnfa::detail {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Returns a view into the same memory, so the result lives only as long as the text behind s. Text
// of blanks alone becomes empty, which the callers then reject.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads exactly n digits at s[pos].
bool digits(std::string_view s, size_t &pos, int n, int &out)
{
    // Checked before any character is read; pos and out change only on success, so a failed call
    // leaves both as they were.
    if (pos + n > s.size()) return false;
    int v = 0;
    for (int i = 0; i < n; ++i) {
        char c = s[pos + i];
        if (!isDigit(c)) return false;
        v = v * 10 + (c - '0');
    }
    pos += n;
    out = v;
    return true;
}

// HH:mm[:ss[.fff...]] at s[pos]; msecs of the day.
bool parseTimePart(std::string_view s, size_t &pos, int64_t &ms)
{
    int h = 0, m = 0, sec = 0, milli = 0;
    if (!digits(s, pos, 2, h) || pos >= s.size() || s[pos] != ':') return false;
    ++pos;
    if (!digits(s, pos, 2, m)) return false;
    if (pos < s.size() && s[pos] == ':') {
        ++pos;
        if (!digits(s, pos, 2, sec)) return false;
        if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
            ++pos;
            int n = 0;
            while (pos < s.size() && isDigit(s[pos])) {
                // Digits after the third are read but dropped, so fractions are truncated, not
                // rounded: ".12345" gives 123.
                if (n < 3) milli = milli * 10 + (s[pos] - '0');
                ++n;
                ++pos;
            }
            if (n == 0) return false;
            // Pads short fractions to milliseconds: ".5" has milli 5 and n 1, and two rounds make
            // it 500.
            for (; n < 3; ++n)
                milli *= 10;
        }
    }
    if (h > 23 || m > 59 || sec > 59) return false;
    // 12:30:15.5 gives ((12 * 60 + 30) * 60 + 15) * 1000 + 500 = 45015500.
    ms = ((h * 60 + m) * 60 + sec) * 1000LL + milli;
    return true;
}

// Z, +hh:mm, -hh:mm, +hhmm or +hh: accepted and set aside (the value keeps its wall-clock time).
bool skipZone(std::string_view s, size_t &pos)
{
    // A missing zone is fine. The other accepted forms must also end exactly at the end of the
    // text, so this call doubles as the check for trailing characters in parseDate.
    if (pos == s.size()) return true;
    if (s[pos] == 'Z' || s[pos] == 'z') return ++pos == s.size();
    if (s[pos] != '+' && s[pos] != '-') return false;
    ++pos;
    int h = 0, m = 0;
    if (!digits(s, pos, 2, h)) return false;
    if (pos < s.size() && s[pos] == ':') ++pos;
    if (pos < s.size() && !digits(s, pos, 2, m)) return false;
    return pos == s.size() && h <= 23 && m <= 59;
}

// Strict yyyy-MM-dd with all digits present; "2024-2-3" fails because digits() wants exactly two.
// QDate rejects impossible days such as 02-30.
bool parseDatePart(std::string_view s, size_t &pos, int64_t &julian)
{
    int y = 0, mo = 0, d = 0;
    if (!digits(s, pos, 4, y) || pos >= s.size() || s[pos] != '-') return false;
    ++pos;
    if (!digits(s, pos, 2, mo) || pos >= s.size() || s[pos] != '-') return false;
    ++pos;
    if (!digits(s, pos, 2, d)) return false;
    if (y < 1 || !QDate::isValid(y, mo, d)) return false;
    julian = QDate(y, mo, d).toJulianDay();
    return true;
}

// Folds one UTF-16 unit. Surrogates come back unchanged, since half a pair has no case of its own;
// letters outside the BMP therefore compare case-sensitively.
char16_t foldCase(char16_t c)
{
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    if (QChar::isSurrogate(c)) return c;
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}

// The pieces of a decimal as views into the source text, which must outlive them. With the
// insignificant zeros cut off, equal numbers have equal pieces, and zero is the value with both
// pieces empty.
struct DecimalParts
{
    bool negative = false;
    std::u16string_view intDigits;  // without leading zeros
    std::u16string_view fracDigits; // without trailing zeros
    bool isZero() const { return intDigits.empty() && fracDigits.empty(); }
};

// Does not validate: it stops at the first character that does not fit and ignores the rest.
// "-007.50" gives negative, "7" and "5"; an exponent would be ignored, so the input should be in
// the form parseDecimal produces.
DecimalParts splitDecimal(std::u16string_view s)
{
    DecimalParts p;
    size_t i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) p.negative = s[i++] == u'-';
    size_t intBegin = i;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
        ++i;
    size_t intEnd = i;
    while (intBegin < intEnd && s[intBegin] == u'0')
        ++intBegin;
    p.intDigits = s.substr(intBegin, intEnd - intBegin);
    if (i < s.size() && s[i] == u'.') {
        size_t fracBegin = ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
            ++i;
        size_t fracEnd = i;
        while (fracEnd > fracBegin && s[fracEnd - 1] == u'0')
            --fracEnd;
        p.fracDigits = s.substr(fracBegin, fracEnd - fracBegin);
    }
    return p;
}

// Compares the digits themselves, so precision is not limited by a double. Without leading zeros,
// the longer integer part is the larger number, and parts of equal length order numerically when
// compared as text.
int compareMagnitude(const DecimalParts &a, const DecimalParts &b)
{
    if (a.intDigits.size() != b.intDigits.size()) return a.intDigits.size() < b.intDigits.size() ? -1 : 1;
    if (int c = a.intDigits.compare(b.intDigits)) return c < 0 ? -1 : 1;
    // Fractions line up at the decimal point, with missing places read as 0: "05" against "5" is
    // decided at the first place, 0 < 5.
    size_t n = std::max(a.fracDigits.size(), b.fracDigits.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t x = i < a.fracDigits.size() ? a.fracDigits[i] : u'0';
        char16_t y = i < b.fracDigits.size() ? b.fracDigits[i] : u'0';
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Sequence length by lead byte, or 0 when the byte cannot start a multi-byte sequence. 0xC0 and
// 0xC1 would only encode ASCII in an overlong form, and from 0xF5 on the value would exceed
// U+10FFFF.
int utf8Length(unsigned char c)
{
    if (c < 0xC2) return 0;
    if (c < 0xE0) return 2;
    if (c < 0xF0) return 3;
    if (c < 0xF5) return 4;
    return 0;
}

// A multi-byte UTF-8 sequence at s[i]; false when malformed.
bool decodeUtf8(const unsigned char *s, size_t n, size_t &i, char32_t &cp)
{
    int len = utf8Length(s[i]);
    if (len == 0 || n - i < size_t(len)) return false; // a NUL ends the text: no continuation byte
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t v = s[i] & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        unsigned char c = s[i + k];
        if ((c & 0xC0) != 0x80) return false;
        v = (v << 6) | (c & 0x3F);
    }
    // Refuses overlong three- and four-byte forms, values past U+10FFFF and encoded surrogates.
    // Overlong two-byte forms never get here, as utf8Length returns 0 for them.
    if ((len == 3 && v < 0x800) || (len == 4 && (v < 0x10000 || v > 0x10FFFF)) ||
        (v >= 0xD800 && v <= 0xDFFF))
        return false;
    i += len;
    cp = v;
    return true;
}

// An entity reference starting at s[i] == '&'; advances past the ';'.
bool decodeEntity(const char *s, size_t n, size_t &i, char32_t &cp)
{
    size_t j = i + 1;
    size_t end = j;
    // The search for ';' gives up after 12 characters, so a stray '&' does not scan the whole
    // text. The longest name needed without zero padding is "#x10FFFF", with 8.
    while (end < n && end - j < 12 && s[end] != ';' && s[end] != '\0')
        ++end;
    if (end >= n || s[end] != ';') return false;
    std::string_view name(s + j, end - j);
    if (name == "lt")
        cp = '<';
    else if (name == "gt")
        cp = '>';
    else if (name == "amp")
        cp = '&';
    else if (name == "quot")
        cp = '"';
    else if (name == "apos")
        cp = '\'';
    else if (name.size() >= 2 && name[0] == '#') {
        bool hex = name[1] == 'x';
        std::string_view num = name.substr(hex ? 2 : 1);
        uint32_t v = 0;
        auto r = std::from_chars(num.data(), num.data() + num.size(), v, hex ? 16 : 10);
        // The number must fill the whole name: "#x41" gives 'A', while "#12a" stops at the 'a' and
        // fails. Overflow of uint32_t is caught through r.ec.
        if (num.empty() || r.ec != std::errc() || r.ptr != num.data() + num.size()) return false;
        // &#0; too: the writer sends every control character as a reference, U+0000 included.
        if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
        cp = v;
    } else {
        return false;
    }
    i = end + 1;
    return true;
}

// Writes one to four bytes and returns the new end. The caller provides the room and passes a
// valid code point; nothing is checked here.
char *putUtf8(char *p, char32_t cp)
{
    if (cp < 0x80) {
        *p++ = char(cp);
    } else if (cp < 0x800) {
        *p++ = char(0xC0 | (cp >> 6));
        *p++ = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *p++ = char(0xE0 | (cp >> 12));
        *p++ = char(0x80 | ((cp >> 6) & 0x3F));
        *p++ = char(0x80 | (cp & 0x3F));
    } else {
        *p++ = char(0xF0 | (cp >> 18));
        *p++ = char(0x80 | ((cp >> 12) & 0x3F));
        *p++ = char(0x80 | ((cp >> 6) & 0x3F));
        *p++ = char(0x80 | (cp & 0x3F));
    }
    return p;
}

// Writes at most 6 bytes, the length of "&quot;", which sets the worst-case growth for both
// writeEscapedUtf8 overloads.
char *putEscapedAscii(char *p, char c)
{
    switch (c) {
    case '&':
        std::memcpy(p, "&amp;", 5);
        return p + 5;
    case '<':
        std::memcpy(p, "&lt;", 4);
        return p + 4;
    case '>':
        std::memcpy(p, "&gt;", 4);
        return p + 4;
    case '"':
        std::memcpy(p, "&quot;", 6);
        return p + 6;
    default:
        break;
    }
    // The cast matters where char is signed: a byte from 0x80 up would otherwise be negative and
    // pass for a control character.
    if (static_cast<unsigned char>(c) < 0x20) {
        *p++ = '&';
        *p++ = '#';
        // Values below 0x20 have at most two decimal digits, so three places suffice. A line feed
        // becomes "&#10;", which the decoders return as a real line feed, whereas a literal one
        // would be read back as a blank.
        p = std::to_chars(p, p + 3, int(c)).ptr;
        *p++ = ';';
        return p;
    }
    *p++ = c;
    return p;
}

bool needsEscape(unsigned char c)
{
    return c < 0x20 || c == '&' || c == '<' || c == '>' || c == '"';
}

} // namespace

// Accumulates the magnitude unsigned and applies the sign last, because the most negative int64
// has no positive counterpart. out is written only on success.
CellError parseInteger(std::string_view s, int64_t &out)
{
    s = trimmed(s);
    bool neg = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return CellError::NotInteger;
    uint64_t v = 0;
    for (char c : s) {
        if (!isDigit(c)) return CellError::NotInteger;
        // Tested before multiplying, with room for the largest digit, so v * 10 + 9 cannot wrap
        // around.
        if (v > (std::numeric_limits<uint64_t>::max() - 9) / 10) return CellError::OutOfRange;
        v = v * 10 + uint64_t(c - '0');
    }
    if (neg) {
        // The negative side reaches one further, to 9223372036854775808. Negating in unsigned
        // arithmetic avoids the signed overflow that -int64_t(v) would hit there.
        if (v > uint64_t(std::numeric_limits<int64_t>::max()) + 1) return CellError::OutOfRange;
        out = int64_t(0 - v);
    } else {
        if (v > uint64_t(std::numeric_limits<int64_t>::max())) return CellError::OutOfRange;
        out = int64_t(v);
    }
    return CellError::None;
}

CellError parseBoolean(std::string_view s, int64_t &out)
{
    s = trimmed(s);
    auto is = [&](std::string_view word) {
        if (s.size() != word.size()) return false;
        // Setting bit 0x20 lowers ASCII capitals, so "TRUE" and "True" match as well.
        for (size_t i = 0; i < s.size(); ++i)
            if ((s[i] | 0x20) != word[i]) return false;
        return true;
    };
    if (is("true")) {
        out = 1;
        return CellError::None;
    }
    if (is("false")) {
        out = 0;
        return CellError::None;
    }
    int64_t v = 0;
    if (parseInteger(s, v) != CellError::None) return CellError::NotBoolean;
    // Any nonzero integer counts as true and is stored as 1: "-1" and "2" both give 1. An integer
    // too large for int64 is reported as NotBoolean.
    out = v != 0;
    return CellError::None;
}

CellError parseDouble(std::string_view s, double &out)
{
    s = trimmed(s);
    // std::from_chars accepts a leading '-' but no '+'. It also ignores the locale, so the decimal
    // separator is a point everywhere.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return CellError::NotNumber;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    if (r.ec == std::errc::result_out_of_range) return CellError::OutOfRange;
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return CellError::NotNumber;
    return CellError::None;
}

// Normalizes by moving digits as text, so no precision is lost. "007.50" becomes "7.50", keeping
// its trailing zero, while a nonzero exponent is expanded and trailing fraction zeros are dropped.
// On failure out keeps its old content.
CellError parseDecimal(std::string_view s, std::string &out)
{
    s = trimmed(s);
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    size_t intBegin = i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    std::string_view intPart = s.substr(intBegin, i - intBegin);
    std::string_view fracPart;
    if (i < s.size() && s[i] == '.') {
        size_t fracBegin = ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        fracPart = s.substr(fracBegin, i - fracBegin);
    }
    // One side of the point may be empty, as in ".5" or "5.", but not both.
    if (intPart.empty() && fracPart.empty()) return CellError::NotNumber;
    int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        std::string_view e = s.substr(i);
        if (e.empty() || parseInteger(e, exponent) != CellError::None) return CellError::NotNumber;
        // Bounds the zeros that the expansion below may have to insert.
        if (exponent > 1000 || exponent < -1000) return CellError::OutOfRange;
        i = s.size();
    }
    if (i != s.size()) return CellError::NotNumber;

    // out is cleared here while intPart and fracPart still point into s, so s must not refer to
    // out's own text.
    std::string &digitsText = out; // integer digits then fraction digits, decimal point placed after
    digitsText.clear();
    if (neg) digitsText.push_back('-');
    size_t signLen = digitsText.size();
    if (exponent == 0) {
        digitsText.append(intPart);
        size_t lead = signLen;
        // Stops before the last character, so "000" keeps one zero. If there were no integer
        // digits, a 0 is added below and ".5" becomes "0.5".
        while (lead + 1 < digitsText.size() && digitsText[lead] == '0')
            ++lead;
        digitsText.erase(signLen, lead - signLen);
        if (digitsText.size() == signLen) digitsText.push_back('0');
        if (!fracPart.empty()) {
            digitsText.push_back('.');
            digitsText.append(fracPart);
        }
    } else {
        std::string all(intPart);
        all.append(fracPart);
        // "1.25e3": the digits are "125" and point is 4, so one zero is appended, giving "1250".
        int64_t point = int64_t(intPart.size()) + exponent; // digits before the decimal point
        if (point <= 0) {
            // "1.5e-3": point is -2, so three zeros go in front of "15". With point set to 1,
            // "00015" splits into "0" and "0015", giving "0.0015".
            all.insert(0, size_t(-point) + 1, '0');
            point = 1;
        } else if (point > int64_t(all.size())) {
            all.append(size_t(point - int64_t(all.size())), '0');
        }
        std::string ip = all.substr(0, size_t(point));
        std::string fp = all.substr(size_t(point));
        size_t lead = 0;
        while (lead + 1 < ip.size() && ip[lead] == '0')
            ++lead;
        digitsText.append(ip, lead);
        while (!fp.empty() && fp.back() == '0')
            fp.pop_back();
        if (!fp.empty()) {
            digitsText.push_back('.');
            digitsText.append(fp);
        }
    }
    // No sign on zero.
    if (neg && digitsText.find_first_not_of("0.", signLen) == std::string::npos) digitsText.erase(0, 1);
    return CellError::None;
}

// Except for DBTime, the result counts milliseconds from Julian day 0, not from 1970. DBTime holds
// milliseconds of the day and also takes a bare time; from a full timestamp it keeps only the
// time, and DBDate only the day. The part that is dropped must still be valid.
CellError parseDate(std::string_view s, int dataType, int64_t &out)
{
    s = trimmed(s);
    const CellError bad = dataType == DataType::DBTime ? CellError::NotTime : CellError::NotDate;
    size_t pos = 0;
    // A colon in third place tells a bare time from a date, whose first four characters are
    // digits.
    if (dataType == DataType::DBTime && s.size() >= 3 && s[2] == ':') {
        int64_t ms = 0;
        if (!parseTimePart(s, pos, ms) || !skipZone(s, pos)) return bad;
        out = ms;
        return CellError::None;
    }
    int64_t julian = 0, ms = 0;
    if (!parseDatePart(s, pos, julian)) return bad;
    if (pos < s.size() && (s[pos] == 'T' || s[pos] == 't' || s[pos] == ' ')) {
        ++pos;
        if (!parseTimePart(s, pos, ms)) return bad;
    }
    if (!skipZone(s, pos)) return bad;
    if (dataType == DataType::DBTime)
        out = ms;
    else if (dataType == DataType::DBDate)
        out = julian * MsecsPerDay;
    else
        out = julian * MsecsPerDay + ms;
    return CellError::None;
}

// buf must have room for 40 characters, as it must for formatDouble.
int formatInteger(int64_t v, char *buf)
{
    return int(std::to_chars(buf, buf + 40, v).ptr - buf);
}

// to_chars without a precision gives the shortest text that reads back as the same double; it may
// use an exponent, which formatDecimalDouble has parseDecimal expand.
int formatDouble(double v, char *buf)
{
    return int(std::to_chars(buf, buf + 40, v).ptr - buf);
}

bool formatDecimalDouble(double v, std::string &out)
{
    // Infinity and NaN have no decimal spelling; out is left untouched for them.
    if (!std::isfinite(v)) return false;
    char buf[40];
    int n = formatDouble(v, buf);
    return parseDecimal(std::string_view(buf, size_t(n)), out) == CellError::None;
}

// The reverse of parseDate for the same dataType. The longest result, with date, time and
// milliseconds, takes 23 characters.
int formatDate(int64_t v, int dataType, char *buf)
{
    auto two = [](char *p, int x) {
        p[0] = char('0' + x / 10);
        p[1] = char('0' + x % 10);
    };
    // Rounds toward minus infinity, since plain division rounds toward zero and would leave a
    // negative time of day. For v = -1 the day is -1 and ms is the last millisecond of that day.
    int64_t julian = v >= 0 ? v / MsecsPerDay : -((-v + MsecsPerDay - 1) / MsecsPerDay);
    int ms = int(v - julian * MsecsPerDay);
    char *p = buf;
    if (dataType != DataType::DBTime) {
        int y = 0, m = 0, d = 0;
        QDate::fromJulianDay(julian).getDate(&y, &m, &d);
        p[0] = char('0' + (y / 1000) % 10);
        p[1] = char('0' + (y / 100) % 10);
        two(p + 2, y % 100);
        p[4] = '-';
        two(p + 5, m);
        p[7] = '-';
        two(p + 8, d);
        p += 10;
        if (dataType == DataType::DBDate) return int(p - buf);
        *p++ = 'T';
    }
    int secs = ms / 1000;
    two(p, secs / 3600);
    p[2] = ':';
    two(p + 3, secs / 60 % 60);
    p[5] = ':';
    two(p + 6, secs % 60);
    p += 8;
    // Milliseconds appear only when nonzero, and then with all three digits: 5 is written ".005".
    if (int milli = ms % 1000) {
        p[0] = '.';
        p[1] = char('0' + milli / 100);
        two(p + 2, milli % 100);
        p += 4;
    }
    return int(p - buf);
}

int compareDecimal(std::u16string_view a, std::u16string_view b)
{
    DecimalParts x = splitDecimal(a), y = splitDecimal(b);
    // A negative zero counts as plain zero, so "-0.00" equals "0". Among two negatives the larger
    // magnitude is the smaller number, hence the flipped result below.
    bool xn = x.negative && !x.isZero(), yn = y.negative && !y.isZero();
    if (xn != yn) return xn ? -1 : 1;
    int c = compareMagnitude(x, y);
    return xn ? -c : c;
}

double decimalToDouble(std::u16string_view s)
{
    char buf[128];
    std::string big;
    char *p = buf;
    // Texts of 128 characters or more go to a heap string; shorter ones need no allocation.
    if (s.size() >= sizeof buf) {
        big.resize(s.size());
        p = big.data();
    }
    // from_chars needs char input. A non-ASCII unit becomes '?', which ends the number there; if
    // nothing can be read, v stays 0.
    for (size_t i = 0; i < s.size(); ++i)
        p[i] = s[i] < 0x80 ? char(s[i]) : '?';
    double v = 0;
    std::string_view t(p, s.size());
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

// Orders by UTF-16 unit, without locale rules; when one text is a prefix of the other, the shorter
// comes first. With ci each unit is folded on its own, so the lengths stay comparable.
int compareText(std::u16string_view a, std::u16string_view b, bool ci)
{
    size_t n = std::min(a.size(), b.size());
    if (!ci) {
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    } else {
        for (size_t i = 0; i < n; ++i) {
            char16_t x = a[i], y = b[i];
            if (x == y) continue;
            x = foldCase(x);
            y = foldCase(y);
            if (x != y) return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool startsWithText(std::u16string_view s, std::u16string_view prefix, bool ci)
{
    return s.size() >= prefix.size() && compareText(s.substr(0, prefix.size()), prefix, ci) == 0;
}

// Matches the whole of s; '*' and '%' each stand for any run, even an empty one, and all other
// characters stand for themselves. It works without recursion by remembering only the latest star:
// on a mismatch that star takes one more unit of s. For "abcbd" and "a*bd" the first 'b' fails at
// 'c', then the star grows to "bc" and the rest fits.
bool likeMatch(std::u16string_view s, std::u16string_view p, bool ci)
{
    size_t si = 0, pi = 0, starP = std::u16string_view::npos, starS = 0;
    auto isStar = [](char16_t c) { return c == u'*' || c == u'%'; };
    while (si < s.size()) {
        if (pi < p.size() && isStar(p[pi])) {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() && (ci ? foldCase(p[pi]) == foldCase(s[si]) : p[pi] == s[si])) {
            ++pi;
            ++si;
        } else if (starP != std::u16string_view::npos) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // Once s is used up, leftover stars match nothing; any other leftover in the pattern is a
    // mismatch.
    while (pi < p.size() && isStar(p[pi]))
        ++pi;
    return pi == p.size();
}

// Returns the number of units written, or -1 with err set. out needs room for n units: no input
// form yields more units than it has bytes, as a four-byte sequence gives two and the shortest
// reference gives one. After a failure out may be partly filled.
qsizetype decodeAttribute(const char *s, size_t n, char16_t *out, CellError &err)
{
    const auto *u = reinterpret_cast<const unsigned char *>(s);
    char16_t *o = out;
    size_t i = 0;
    while (i < n) {
#ifdef QNDATA_SSE2
        // Sixteen plain ASCII bytes at a time.
        while (n - i >= 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + i));
            // The comparison is signed, so bytes from 0x80 up are negative and count as special
            // too. One test thus finds control characters and non-ASCII; '&' needs its own.
            const __m128i special =
                _mm_or_si128(_mm_cmplt_epi8(x, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(x, _mm_set1_epi8('&')));
            if (_mm_movemask_epi8(special)) break;
            const __m128i zero = _mm_setzero_si128();
            // Interleaving with zero bytes widens each ASCII byte to a UTF-16 unit, low byte first
            // as x86 stores it.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_unpacklo_epi8(x, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 8), _mm_unpackhi_epi8(x, zero));
            o += 16;
            i += 16;
        }
        // The block loop may have consumed everything, and u[i] below would then read past the
        // end.
        if (i >= n) break;
#endif
        // The common cases: plain ASCII, and three-byte sequences (Chinese).
        unsigned char c = u[i];
        if (c >= 0x20 && c < 0x80 && c != '&') {
            *o++ = c;
            ++i;
            continue;
        }
        // A truncated or broken sequence fails this test and falls through to decodeUtf8, which
        // reports it.
        if ((c & 0xF0) == 0xE0 && n - i >= 3 && (u[i + 1] & 0xC0) == 0x80 && (u[i + 2] & 0xC0) == 0x80) {
            const char16_t w = char16_t(((c & 0x0F) << 12) | ((u[i + 1] & 0x3F) << 6) | (u[i + 2] & 0x3F));
            // The same overlong and surrogate limits as in decodeUtf8, which this shortcut
            // bypasses.
            if (w < 0x800 || (w >= 0xD800 && w <= 0xDFFF)) {
                err = CellError::BadUtf8;
                return -1;
            }
            *o++ = w;
            i += 3;
            continue;
        }
        char32_t cp;
        if (c == '&') {
            if (!decodeEntity(s, n, i, cp)) {
                err = CellError::BadEntity;
                return -1;
            }
        } else if (c < 0x80) {
            // Literal tab, CR and LF in an attribute value read as one blank each (CR LF as one);
            // other control characters are no XML characters unless written as references.
            if (c < 0x20 && !isBlank(char(c))) {
                err = CellError::BadChar;
                return -1;
            }
            cp = (c == '\t' || c == '\n' || c == '\r') ? U' ' : char32_t(c);
            if (c == '\r' && i + 1 < n && u[i + 1] == '\n') ++i;
            ++i;
        } else if (!decodeUtf8(u, n, i, cp)) {
            err = CellError::BadUtf8;
            return -1;
        }
        // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            *o++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *o++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            *o++ = char16_t(cp);
        }
    }
    return o - out;
}

// Follows the same blank and reference rules as decodeAttribute, but multi-byte characters are
// already in the target encoding and pass through byte by byte. On failure out holds the text
// decoded so far.
bool decodeAttributeUtf8(const char *s, size_t n, std::string &out, CellError &err)
{
    out.clear();
    size_t i = 0;
    while (i < n) {
        char c = s[i];
        if (c == '&') {
            char32_t cp;
            if (!decodeEntity(s, n, i, cp)) {
                err = CellError::BadEntity;
                return false;
            }
            char buf[4];
            out.append(buf, size_t(putUtf8(buf, cp) - buf));
        } else if (static_cast<unsigned char>(c) < 0x20 && !isBlank(c)) {
            err = CellError::BadChar;
            return false;
        } else {
            out.push_back(isBlank(c) ? ' ' : c);
            if (c == '\r' && i + 1 < n && s[i + 1] == '\n') ++i; // CR LF is one line end
            ++i;
        }
    }
    return true;
}

// p needs room for 6 bytes per unit of s, the case of a text made up of quotes; other units take 5
// bytes or fewer.
char *writeEscapedUtf8(char *p, std::u16string_view s)
{
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        char16_t c = s[i];
        if (c < 0x80) {
            if (needsEscape(uint8_t(c)))
                p = putEscapedAscii(p, char(c));
            else
                *p++ = char(c);
        } else if (c < 0xD800 || c > 0xDFFF) {
            p = putUtf8(p, c);
        } else if (c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // Joins the pair into one code point and skips the second half; encoding the halves
            // separately would give bytes that decodeUtf8 rejects.
            p = putUtf8(p, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else {
            p = putUtf8(p, 0xFFFD); // a lone surrogate cannot travel in UTF-8
        }
    }
    return p;
}

// For text already in UTF-8: bytes from 0x80 up never need escaping and are copied as they are.
// The room needed is again 6 bytes per input byte.
char *writeEscapedUtf8(char *p, std::string_view s)
{
    for (char c : s) {
        if (needsEscape(uint8_t(c)))
            p = putEscapedAscii(p, c);
        else
            *p++ = c;
    }
    return p;
}

} // namespace qnfa::detail
