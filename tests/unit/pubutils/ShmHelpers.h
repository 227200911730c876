#pragma once

// Another process's view of a colour block: the test plays the host that writes it.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shmtest {
// Handles no real host uses: far above any process id, distinct per test process.
inline qintptr uniqueHandle(int k)
{
    return (qintptr(1) << 40) + qintptr(::getpid()) * 100 + k;
}

inline QByteArray posixName(qintptr handle)
{
    return "/GlobalMemoryVariantOf" + QByteArray::number(qint64(handle));
}

inline bool exists(qintptr handle)
{
    const int fd = ::shm_open(posixName(handle).constData(), O_RDONLY, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

inline void remove(qintptr handle)
{
    ::shm_unlink(posixName(handle).constData());
}

// A block the "host" created; size 0 leaves it empty.
class HostBlock
{
public:
    HostBlock(qintptr handle, int size = 352) : m_name(posixName(handle)), m_size(size)
    {
        ::shm_unlink(m_name.constData());
        m_fd = ::shm_open(m_name.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (m_fd >= 0 && size > 0 && ::ftruncate(m_fd, size) == 0)
            m_view = static_cast<unsigned char *>(
                ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0));
        if (m_view == MAP_FAILED) m_view = nullptr;
    }
    ~HostBlock()
    {
        if (m_view) ::munmap(m_view, m_size);
        if (m_fd >= 0) ::close(m_fd);
        ::shm_unlink(m_name.constData());
    }
    bool ok() const { return m_fd >= 0 && (m_size == 0 || m_view); }
    void write(int offset, quint32 value) { std::memcpy(m_view + offset, &value, 4); }
    unsigned char *view() { return m_view; }

private:
    QByteArray m_name;
    int m_size;
    int m_fd = -1;
    unsigned char *m_view = nullptr;
};
} // namespace shmtest
