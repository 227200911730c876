#pragma once

// The host's side of the shared colour block "GlobalMemoryVariantOf<handle>": a mapping of its own
// that writes the scheme where the host's layout puts it. The offsets are written out here rather
// than taken from the plug-in, so that a wrong offset in the plug-in shows as a wrong colour.
#include <QByteArray>
#include <QColor>
#include <QtGlobal>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

class HostColourBlock
{
public:
    // The host's layout, in bytes from the start of the 352-byte block.
    static constexpr int Size = 352;
    static constexpr int RowColor = 256;       // ordinary rows of list grids
    static constexpr int AltRowColor = 260;    // even-numbered rows
    static constexpr int SelRowColor = 268;    // selected or marked rows
    static constexpr int MarkColor = 284;      // voucher header rows of the entries list
    static constexpr int StateFontColor = 308; // rows not yet reviewed

    enum class Open { Existing, CreateNew };

    // Existing: a second mapping of a block that is already there (the plug-in mapped it, creating
    // it when it had to). CreateNew: the host creates the block afresh and removes it when it goes.
    explicit HostColourBlock(qintptr handle, Open how = Open::Existing, int size = Size)
        : m_name("/GlobalMemoryVariantOf" + QByteArray::number(qint64(handle))), m_size(size)
    {
        if (how == Open::CreateNew) {
            ::shm_unlink(m_name.constData());
            m_fd = ::shm_open(m_name.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
            m_owner = m_fd >= 0;
            if (m_owner && ::ftruncate(m_fd, size) != 0) return;
        } else {
            m_fd = ::shm_open(m_name.constData(), O_RDWR, 0);
        }
        if (m_fd >= 0 && size > 0) {
            void *view = ::mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
            m_view = view == MAP_FAILED ? nullptr : static_cast<unsigned char *>(view);
        }
    }
    ~HostColourBlock()
    {
        if (m_view) ::munmap(m_view, size_t(m_size));
        if (m_fd >= 0) ::close(m_fd);
        if (m_owner) ::shm_unlink(m_name.constData());
    }
    HostColourBlock(const HostColourBlock &) = delete;
    HostColourBlock &operator=(const HostColourBlock &) = delete;

    bool ok() const { return m_fd >= 0 && (m_size == 0 || m_view); }
    unsigned char *view() { return m_view; }

    // A raw word, as the host stores it: 0x00BBGGRR for an RGB colour.
    void write(int offset, quint32 word)
    {
        if (m_view && offset >= 0 && offset + 4 <= m_size) std::memcpy(m_view + offset, &word, 4);
    }
    void set(int offset, const QColor &c) { write(offset, bgr(c)); }
    static quint32 bgr(const QColor &c)
    {
        return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
    }

    // Five distinct colours, one per entry, so that any mix-up of two offsets shows.
    struct Scheme
    {
        QColor row{0xFF, 0xFF, 0xF0};
        QColor altRow{0xE8, 0xF4, 0xE8};
        QColor selRow{0x99, 0xCC, 0xFF};
        QColor mark{0xF0, 0xC8, 0x78};
        QColor stateFont{0xC0, 0x10, 0x20};
    };
    void setScheme(const Scheme &s)
    {
        set(RowColor, s.row);
        set(AltRowColor, s.altRow);
        set(SelRowColor, s.selRow);
        set(MarkColor, s.mark);
        set(StateFontColor, s.stateFont);
    }

private:
    QByteArray m_name;
    int m_size;
    int m_fd = -1;
    bool m_owner = false;
    unsigned char *m_view = nullptr;
};

} // namespace testsupport
