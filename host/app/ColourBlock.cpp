#include "ColourBlock.h"

#include <cstring>

namespace implhost {

ColourBlock::~ColourBlock()
{
    release();
}

QString ColourBlock::name(qintptr handle)
{
    return QStringLiteral("GlobalMemoryVariantOf") + QString::number(qlonglong(handle));
}

bool ColourBlock::create(qintptr handle, QString *error)
{
    release();
    m_name = name(handle);
    if (!createPlatform(m_name, error)) return false;
    std::memset(m_view, 0, Size);
    return true;
}

// A calm light scheme: white rows, pale blue-grey alternate rows, a soft blue selection, a warm
// pale yellow for voucher header rows and a red-brown font for rows not yet reviewed.
void ColourBlock::writeDefaultScheme()
{
    write(RowColor, tcolor(0xFF, 0xFF, 0xFF));
    write(AltRowColor, tcolor(0xEE, 0xF2, 0xF7));
    write(SelRowColor, tcolor(0xC6, 0xDD, 0xF5));
    write(MarkColor, tcolor(0xFF, 0xF4, 0xCC));
    write(StateFontColor, tcolor(0xA0, 0x3C, 0x28));
}

void ColourBlock::write(int offset, quint32 colour)
{
    if (m_view && offset >= 0 && offset + 4 <= Size && offset % 4 == 0)
        *reinterpret_cast<volatile quint32 *>(m_view + offset) = colour;
}

quint32 ColourBlock::read(int offset) const
{
    if (!m_view || offset < 0 || offset + 4 > Size || offset % 4 != 0) return 0;
    return *reinterpret_cast<const volatile quint32 *>(m_view + offset);
}

void ColourBlock::release()
{
    if (m_view || m_handle) releasePlatform();
    m_view = nullptr;
    m_handle = nullptr;
}

} // namespace implhost
