#pragma once

#include <QByteArray>
#include <QStringView>

#include <cstdint>
#include <cstring>
#include <memory>

// Text to the system's ANSI code page (GB18030: the same bytes as GBK for every GBK character) for
// files written in bulk. Gives the bytes qnfa::toAnsi gives, from a table built once from the same
// codec, so that a long script does not pay a codec call per value.
class AnsiEncoder
{
public:
    static const AnsiEncoder &instance();

    // Appends the bytes of text to out.
    void append(QStringView text, QByteArray &out) const;
    // Appends text with every single quote doubled (an SQL string literal's body).
    void appendQuoted(QStringView text, QByteArray &out) const;

    // The raw form for bulk writers: writes the bytes at w, which must have room for
    // maxBytes(text) of them, and returns the end of what was written.
    static qsizetype maxBytes(QStringView text) { return text.size() * 4; }
    char *write(QStringView text, char *w, bool doubleQuotes) const
    {
        // Plain ASCII, the usual case for codes and flag strings, is copied here.
        const char16_t *p = text.utf16();
        const char16_t *end = p + text.size();
        while (end - p >= 4) {  // four code units at a time while they are ASCII and no quote
            uint64_t x;
            std::memcpy(&x, p, 8);
            const uint64_t q = x ^ 0x0027002700270027ULL;
            if ((x & 0xFF80FF80FF80FF80ULL) || ((q - 0x0001000100010001ULL) & ~q & 0x8000800080008000ULL))
                break;
            w[0] = char(x), w[1] = char(x >> 16), w[2] = char(x >> 32), w[3] = char(x >> 48);
            w += 4, p += 4;
        }
        while (p < end && *p < 0x80 && *p != u'\'')
            *w++ = char(*p++);
        return p == end ? w : writeRest(QStringView(p, end), w, doubleQuotes);
    }

private:
    AnsiEncoder();
    char *writeRest(QStringView text, char *w, bool doubleQuotes) const;
    template <bool DoubleQuotes>
    char *writeImpl(QStringView text, char *w) const;
    char *writeByCodec(QStringView text, char *w, bool doubleQuotes) const;

    // Bytes of each BMP code unit that is not a surrogate: up to 4, first byte lowest.
    std::unique_ptr<uint32_t[]> m_bytes;
    std::unique_ptr<uint8_t[]> m_length;
    bool m_tableOk = false;
};
