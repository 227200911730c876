#pragma once

// Another process's view of a colour block: the test plays the host that writes it.
#include "support/HostColourBlock.h"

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

// A block the "host" created afresh (size 0 leaves it empty); it goes when the object goes.
inline testsupport::HostColourBlock::Open createdByTheHost()
{
    return testsupport::HostColourBlock::Open::CreateNew;
}
} // namespace shmtest
