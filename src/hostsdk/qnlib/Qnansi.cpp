/*
 * Converts text between UTF-16 and code page 936, with GB18030 four-byte sequences for what the
 * code page lacks. Writing takes ASCII directly, surrogates through the GB18030 codec and the rest
 * from a table built once. Reading scans for four-byte sequences and hands the stretches between
 * them to the code page 936 codec, so both directions depend on telling the two kinds of code
 * apart by their bytes. When a codec is absent each direction has a fallback instead of failing.
 */
#include "Qnansi.h"

#include <QStringDecoder>
#include <QTextCodec>

#include <cstdint>
#include <cstring>
#include <memory>

namespace qnlib {
namespace {

QTextCodec *cp936Codec()
{
    // The first name Qt knows wins; the result is null when it knows none, and callers must check
    // for that.
    for (const char *name : {"windows-936", "CP936", "GBK"})
        if (QTextCodec *c = QTextCodec::codecForName(name)) return c;
    return nullptr;
}

QTextCodec *gb18030Codec()
{
    static QTextCodec *codec = QTextCodec::codecForName("GB18030");
    return codec;
}

// The bytes of every BMP code unit that is not a surrogate, built once: code page 936 where it has
// the character, GB18030 otherwise. Up to four bytes, the first lowest.
class AnsiTable
{
public:
    static const AnsiTable &instance()
    {
        static const AnsiTable table;
        return table;
    }
    uint32_t bytes(char16_t c) const { return m_bytes[c]; }
    int length(char16_t c) const { return m_length[c]; }

private:
    AnsiTable() : m_bytes(new uint32_t[0x10000]()), m_length(new uint8_t[0x10000]())
    {
        QTextCodec *cp936 = cp936Codec();
        QTextCodec *gb18030 = gb18030Codec();
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            // Surrogates keep length 0 here, since toAnsi() handles them before it consults the
            // table.
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            const QChar ch = QChar(char16_t(c));
            QByteArray b;
            if (c < 0x80) {
                b = QByteArray(1, char(c));
            } else {
                // The state counts characters the codec cannot encode. Such a character, or one
                // that comes out empty or longer than two bytes, is no code page 936 character and
                // goes to GB18030.
                QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
                if (cp936) b = cp936->fromUnicode(&ch, 1, &state);
                if (!cp936 || state.invalidChars > 0 || b.isEmpty() || b.size() > 2)
                    b = gb18030 ? gb18030->fromUnicode(&ch, 1) : QByteArray("?");
            }
            // For example D6 D0 is stored as 0xD0D6 with length 2; toAnsi() shifts the bytes out
            // again, lowest first.
            uint32_t packed = 0;
            for (qsizetype i = 0; i < b.size() && i < 4; ++i)
                packed |= uint32_t(uchar(b.at(i))) << (8 * i);
            m_bytes[c] = packed;
            m_length[c] = uint8_t(qMin<qsizetype>(b.size(), 4));
        }
    }
    std::unique_ptr<uint32_t[]> m_bytes;
    std::unique_ptr<uint8_t[]> m_length;
};

bool isFourByte(const uchar *p, qsizetype left)
{
    // The digit in second place settles it: trail bytes of two-byte codes start at 0x40, so no
    // such code fits this pattern.
    return left >= 4 && p[0] >= 0x81 && p[0] <= 0xFE && p[1] >= 0x30 && p[1] <= 0x39 && p[2] >= 0x81 &&
           p[2] <= 0xFE && p[3] >= 0x30 && p[3] <= 0x39;
}
} // namespace

QByteArray toAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *end = p + text.size();
    const AnsiTable *table = nullptr;
    while (p < end) {
        const char16_t c = *p;
        if (c < 0x80) {
            out += char(c);
            ++p;
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            // Outside the BMP (no code page 936 character is): GB18030, a pair at a time.
            const qsizetype n = (c < 0xDC00 && p + 1 < end && p[1] >= 0xDC00 && p[1] <= 0xDFFF) ? 2 : 1;
            QTextCodec *gb18030 = gb18030Codec();
            out +=
                gb18030 ? gb18030->fromUnicode(reinterpret_cast<const QChar *>(p), int(n)) : QByteArray("?");
            p += n;
            continue;
        }
        // Fetched on first need, so plain ASCII text never pays for building the table.
        if (!table) table = &AnsiTable::instance();
        const uint32_t packed = table->bytes(c);
        for (int i = 0; i < table->length(c); ++i)
            out += char((packed >> (8 * i)) & 0xFF);
        ++p;
    }
    return out;
}

QString fromAnsi(const QByteArray &bytes)
{
    QTextCodec *cp936 = cp936Codec();
    QTextCodec *gb18030 = gb18030Codec();
    if (!cp936) return gb18030 ? gb18030->toUnicode(bytes) : QString::fromLatin1(bytes);
    const uchar *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out;
    qsizetype run = 0; // start of the bytes not yet decoded
    qsizetype i = 0;
    while (i < n) {
        const uchar b = p[i];
        // For 41 81 30 81 30 42 the scan passes 41, finds the sequence at 1, decodes 41 and then
        // the four bytes, and goes on with run = 5; the 42 is decoded after the loop.
        if (b < 0x81 || b == 0xFF) {
            ++i;
        } else if (isFourByte(p + i, n - i)) {
            out += cp936->toUnicode(bytes.constData() + run, int(i - run));
            out +=
                gb18030 ? gb18030->toUnicode(bytes.constData() + i, 4) : QString(QChar::ReplacementCharacter);
            i += 4;
            run = i;
        } else {
            // Lead and trail byte are skipped together, or the trail could be taken for a lead. A
            // lone lead byte at the end takes i past n, so the tail below is measured from n.
            i += 2;
        }
    }
    if (run == 0) return cp936->toUnicode(bytes);
    out += cp936->toUnicode(bytes.constData() + run, int(n - run));
    return out;
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The call only returns a proxy; turning it into a QString runs the decoder, and hasError()
    // means something only after that. Being stateless, the decoder also reports a sequence cut
    // off at the end.
    const QString text = utf8(bytes);
    Q_UNUSED(text);
    return !utf8.hasError();
}

} // namespace qnlib
