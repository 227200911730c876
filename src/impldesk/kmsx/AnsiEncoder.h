#pragma once

#include <QByteArray>
#include <QStringView>

#include <cstdint>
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
    char *write(QStringView text, char *w, bool doubleQuotes) const;

private:
    AnsiEncoder();
    template <bool DoubleQuotes>
    char *writeImpl(QStringView text, char *w) const;
    char *writeByCodec(QStringView text, char *w, bool doubleQuotes) const;

    // Bytes of each BMP code unit that is not a surrogate: up to 4, first byte lowest.
    std::unique_ptr<uint32_t[]> m_bytes;
    std::unique_ptr<uint8_t[]> m_length;
    bool m_tableOk = false;
};
