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

private:
    AnsiEncoder();
    void appendSlow(QStringView text, QByteArray &out) const;
    template <bool DoubleQuotes>
    void appendImpl(QStringView text, QByteArray &out) const;

    // Bytes of each BMP code unit that is not a surrogate: up to 4, first byte lowest.
    std::unique_ptr<uint32_t[]> m_bytes;
    std::unique_ptr<uint8_t[]> m_length;
    bool m_tableOk = false;
};
