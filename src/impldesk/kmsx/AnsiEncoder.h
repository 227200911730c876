#pragma once

#include <QByteArray>
#include <QStringView>

#include <cstdint>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Text to the system's ANSI code page (qnfa::toAnsi: code page 936, GB18030's four-byte sequences for
// the characters it lacks) for files written in bulk. Gives the bytes qnfa::toAnsi gives, from a table built
// once from the same codec, so that a long script does not pay a codec call per value.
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
        // Plain ASCII without quotes, the usual case for codes and flag strings, is copied here four
        // code units at a time (the last four overlapping the ones before).
        const char16_t *p = text.utf16();
        const qsizetype n = text.size();
        if (n >= 4) {
            qsizetype i = 0;
            for (;; i += 4) {
                if (i > n - 4) i = n - 4;
                if (!narrow4(p + i, w + i)) break;
                if (i == n - 4) return w + n;
            }
            return writeRest(text, w, doubleQuotes); // from the start: nothing has been taken yet
        }
        for (qsizetype i = 0; i < n; ++i) {
            if (p[i] >= 0x80 || p[i] == u'\'') return writeRest(text, w, doubleQuotes);
            w[i] = char(p[i]);
        }
        return w + n;
    }

private:
    AnsiEncoder();
    // Four ASCII code units, none a quote, as four bytes; false (nothing written) otherwise.
    static bool narrow4(const char16_t *p, char *w)
    {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        uint64_t x;
        std::memcpy(&x, p, 8);
        const uint64_t q = x ^ 0x0027002700270027ULL;
        if ((x & 0xFF80FF80FF80FF80ULL) || ((q - 0x0001000100010001ULL) & ~q & 0x8000800080008000ULL))
            return false;
#if defined(__SSE2__)
        const __m128i v = _mm_cvtsi64_si128(qint64(x));
        const uint32_t b = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
#else
        const uint32_t b =
            uint32_t((x & 0xFF) | ((x >> 8) & 0xFF00) | ((x >> 16) & 0xFF0000) | ((x >> 24) & 0xFF000000));
#endif
        std::memcpy(w, &b, 4);
        return true;
#else
        for (int i = 0; i < 4; ++i)
            if (p[i] >= 0x80 || p[i] == u'\'') return false;
        for (int i = 0; i < 4; ++i)
            w[i] = char(p[i]);
        return true;
#endif
    }
    char *writeRest(QStringView text, char *w, bool doubleQuotes) const;
    template <bool DoubleQuotes> char *writeImpl(QStringView text, char *w) const;
    char *writeByCodec(QStringView text, char *w, bool doubleQuotes) const;

    // Bytes of each BMP code unit that is not a surrogate: up to 4, first byte lowest.
    std::unique_ptr<uint32_t[]> m_bytes;
    std::unique_ptr<uint8_t[]> m_length;
    bool m_tableOk = false;
};
