/*
 * Provides length-prefixed strings without OLE, using one malloc block per string and handing out
 * a pointer past its length, so a string must be released with SysFreeString and not with free.
 */
#include "Bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

// The OLE layout: a 32-bit byte count, the characters, a terminating 0; the pointer addresses the
// characters.
namespace qnfa {
BSTR SysAllocStringLen(const char16_t *text, quint32 length)
{
    // Keeps the byte count within 32 bits, with room for prefix and terminator: the largest length
    // is 2147483643.
    if (length > (std::numeric_limits<quint32>::max() - 8) / 2) return nullptr;
    const std::size_t bytes = std::size_t(length) * sizeof(char16_t);
    auto *block = static_cast<char *>(std::malloc(sizeof(quint32) + bytes + sizeof(char16_t)));
    if (!block) return nullptr;
    const quint32 prefix = quint32(bytes);
    std::memcpy(block, &prefix, sizeof prefix);
    auto *chars = reinterpret_cast<char16_t *>(block + sizeof(quint32));
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    // Not counted in the prefix: 3 characters store 6.
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const char16_t *text)
{
    if (!text) return nullptr;
    quint32 n = 0;
    while (text[n])
        ++n;
    return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR text)
{
    // The address malloc returned lies four bytes before the characters.
    if (text) std::free(reinterpret_cast<char *>(text) - sizeof(quint32));
}

quint32 SysStringLen(BSTR text)
{
    if (!text) return 0;
    quint32 bytes;
    std::memcpy(&bytes, reinterpret_cast<const char *>(text) - sizeof(quint32), sizeof bytes);
    return bytes / sizeof(char16_t);
}
} // namespace qnfa
