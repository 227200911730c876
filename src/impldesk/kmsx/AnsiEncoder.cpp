#include "AnsiEncoder.h"

#include <qnfa/Dllinterface.h>

#include <QString>
#include <QtEndian>

#include <cstring>

namespace {
constexpr char16_t SurrogateFirst = 0xD800;
constexpr char16_t SurrogateLast = 0xDFFF;

bool isSurrogate(char16_t c)
{
    return c >= SurrogateFirst && c <= SurrogateLast;
}

// Byte count of the ANSI sequence starting at p (1, 2 or 4): ASCII and code page 936's 0x80 (€)
// are one byte, GB18030's four-byte sequences have a digit second.
int sequenceLength(const uchar *p, const uchar *end)
{
    if (p[0] <= 0x80) return 1;
    if (end - p >= 4 && p[1] >= 0x30 && p[1] <= 0x39) return 4;
    return 2;
}

char *copyBytes(const QByteArray &b, char *w)
{
    std::memcpy(w, b.constData(), size_t(b.size()));
    return w + b.size();
}
} // namespace

const AnsiEncoder &AnsiEncoder::instance()
{
    static const AnsiEncoder encoder;
    return encoder;
}

AnsiEncoder::AnsiEncoder() : m_bytes(new uint32_t[0x10000]()), m_length(new uint8_t[0x10000]())
{
    // Every non-surrogate BMP code unit above ASCII, encoded in one call and cut into sequences.
    QString all;
    all.reserve(0x10000);
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        if (!isSurrogate(char16_t(c))) all.append(QChar(char16_t(c)));
    }
    const QByteArray bytes = qnfa::toAnsi(all);
    const uchar *p = reinterpret_cast<const uchar *>(bytes.constData());
    const uchar *end = p + bytes.size();
    for (char32_t c = 0; c < 0x80; ++c) {
        m_bytes[c] = uint32_t(c);
        m_length[c] = 1;
    }
    bool ok = true;
    for (char32_t c = 0x80; c <= 0xFFFF && ok; ++c) {
        if (isSurrogate(char16_t(c))) continue;
        if (p >= end) {
            ok = false;
            break;
        }
        const int n = sequenceLength(p, end);
        uint32_t packed = 0;
        for (int i = 0; i < n; ++i)
            packed |= uint32_t(p[i]) << (8 * i);
        m_bytes[c] = packed;
        m_length[c] = uint8_t(n);
        p += n;
    }
    // The cut must use every byte exactly; otherwise the codec is asked value by value.
    m_tableOk = ok && p == end;
}

char *AnsiEncoder::writeByCodec(QStringView text, char *w, bool doubleQuotes) const
{
    QString t = text.toString();
    if (doubleQuotes) t.replace(QLatin1Char('\''), QLatin1String("''"));
    const QByteArray b = qnfa::toAnsi(t);
    // No character needs more than four bytes; a codec that did is cut rather than overrun.
    return copyBytes(b.left(maxBytes(text)), w);
}

template <bool DoubleQuotes> char *AnsiEncoder::writeImpl(QStringView text, char *w) const
{
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    while (p < end) {
        const char16_t c = *p;
        if (c < 0x80) {
            if (DoubleQuotes && c == u'\'') *w++ = '\'';
            *w++ = char(c);
            ++p;
            continue;
        }
        if (isSurrogate(c)) {
            // Outside the BMP (or a lone surrogate): the codec decides, one pair at a time.
            const qsizetype n =
                (c < 0xDC00 && p + 1 < end && p[1] >= 0xDC00 && p[1] <= SurrogateLast) ? 2 : 1;
            w = writeByCodec(QStringView(p, n), w, false);
            p += n;
            continue;
        }
        // Up to four bytes at once: the room for this code unit holds four.
        const uint32_t packed = qToLittleEndian(m_bytes[c]);
        std::memcpy(w, &packed, 4);
        w += m_length[c];
        ++p;
    }
    return w;
}

char *AnsiEncoder::writeRest(QStringView text, char *w, bool doubleQuotes) const
{
    if (!m_tableOk) return writeByCodec(text, w, doubleQuotes);
    return doubleQuotes ? writeImpl<true>(text, w) : writeImpl<false>(text, w);
}

void AnsiEncoder::append(QStringView text, QByteArray &out) const
{
    const qsizetype start = out.size();
    out.resize(start + maxBytes(text));
    char *end = write(text, out.data() + start, false);
    out.resize(end - out.constData());
}

void AnsiEncoder::appendQuoted(QStringView text, QByteArray &out) const
{
    const qsizetype start = out.size();
    out.resize(start + maxBytes(text));
    char *end = write(text, out.data() + start, true);
    out.resize(end - out.constData());
}
