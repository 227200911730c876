#pragma once

#include <QString>
#include <QtGlobal>

namespace implhost {

// The host's colour scheme in the shared block "GlobalMemoryVariantOf<handle>" (352 bytes) that the
// plug-in maps when it loads. The host creates and fills it before loading the plug-in and removes
// it when it ends. Colours are stored as 0x00BBGGRR.
class ColourBlock
{
public:
    static constexpr int Size = 352;
    enum Offset : int {
        RowColor = 256,
        AltRowColor = 260,
        SelRowColor = 268,
        MarkColor = 284,
        StateFontColor = 308
    };

    ColourBlock() = default;
    ~ColourBlock();
    ColourBlock(const ColourBlock &) = delete;
    ColourBlock &operator=(const ColourBlock &) = delete;

    static QString name(qintptr handle); // "GlobalMemoryVariantOf" + handle in decimal
    static quint32 tcolor(int r, int g, int b) { return quint32(r) | quint32(g) << 8 | quint32(b) << 16; }

    bool create(qintptr handle, QString *error); // zero-filled
    void writeDefaultScheme();
    void write(int offset, quint32 colour);
    quint32 read(int offset) const;
    bool isOpen() const { return m_view != nullptr; }
    void release();

private:
    bool createPlatform(const QString &name, QString *error);
    void releasePlatform();

    QString m_name;
    unsigned char *m_view = nullptr;
    void *m_handle = nullptr; // the mapping handle on Windows
};

} // namespace implhost
