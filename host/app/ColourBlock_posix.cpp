/*
 * Backs the colour block with a POSIX shared memory object that is opened or created by name,
 * sized and mapped. createPlatform assigns m_view only after the last call has succeeded, and
 * releasePlatform drops both the mapping and the name. The name comes from m_name, so create() has
 * to set that first.
 */
#include "ColourBlock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace implhost {

bool ColourBlock::createPlatform(const QString &name, QString *error)
{
    const QByteArray path = "/" + name.toUtf8();
    const int fd = shm_open(path.constData(), O_CREAT | O_RDWR, 0600);
    if (fd < 0) {
        if (error)
            *error =
                QStringLiteral("无法创建共享内存 %1: %2").arg(name, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    if (ftruncate(fd, Size) != 0) {
        // close() may overwrite errno, so the code from ftruncate is saved for the message.
        const int e = errno;
        close(fd);
        if (error)
            *error =
                QStringLiteral("无法设置共享内存大小 %1: %2").arg(name, QString::fromLocal8Bit(strerror(e)));
        return false;
    }
    void *view = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    const int e = errno;
    // A mapping stays valid after its descriptor is closed, so fd is not kept.
    close(fd);
    if (view == MAP_FAILED) {
        shm_unlink(path.constData());
        if (error)
            *error = QStringLiteral("无法映射共享内存 %1: %2").arg(name, QString::fromLocal8Bit(strerror(e)));
        return false;
    }
    m_view = static_cast<unsigned char *>(view);
    return true;
}

void ColourBlock::releasePlatform()
{
    if (m_view) munmap(m_view, Size);
    if (!m_name.isEmpty()) shm_unlink(("/" + m_name.toUtf8()).constData());
}

} // namespace implhost
