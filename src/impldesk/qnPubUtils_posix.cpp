#include "qnPubUtils_p.h"

#include <QByteArray>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

// The colour block as POSIX shared memory "/GlobalMemoryVariantOf<handle>". A block the library had
// to create itself is removed by name when it is unmapped (a Windows section goes with its last
// handle; a POSIX name would outlive the process).
namespace qnPubUtils::detail {
namespace {
// Plain data only: the plug-in's unload code runs among other static destructors.
int s_fd = -1;
void *s_view = nullptr;
bool s_created = false;
char s_name[96] = {};

[[noreturn]] void raise(int error, const QByteArray &name, const char *what)
{
    throw std::system_error(error, std::system_category(), std::string(what) + " " + name.toStdString());
}
} // namespace

void mapBlock(const QString &name)
{
    if (s_view) return;
    const QByteArray path = '/' + name.toUtf8();
    bool created = false;
    int fd = ::shm_open(path.constData(), O_RDWR, 0);
    if (fd < 0) {
        fd = ::shm_open(path.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0)
            created = true;
        else if (errno == EEXIST)
            fd = ::shm_open(path.constData(), O_RDWR, 0); // the host created it meanwhile
        if (fd < 0) raise(errno, path, "cannot open or create the colour block");
        if (created && ::ftruncate(fd, ColourBlockSize) != 0) {
            const int error = errno;
            ::close(fd);
            ::shm_unlink(path.constData());
            raise(error, path, "cannot size the colour block");
        }
    }
    // An empty block (size 0) would fault on the first read; the rest of the last page reads as zeros.
    struct stat st
    {
    };
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || st.st_size <= 0) {
        const int error = statted ? EINVAL : errno;
        ::close(fd);
        raise(error, path, "the colour block is empty:");
    }
    void *view = ::mmap(nullptr, ColourBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        const int error = errno;
        ::close(fd);
        if (created) ::shm_unlink(path.constData());
        raise(error, path, "cannot map the colour block");
    }
    s_fd = fd;
    s_view = view;
    s_created = created;
    qstrncpy(s_name, path.constData(), sizeof s_name);
    if (created) {
        // A process that ends without unmapping still removes the name, as a Windows section goes.
        static bool registered = false;
        if (!registered)
            registered = std::atexit(unmapBlock) == 0;
    }
}

void unmapBlock()
{
    if (s_view) ::munmap(s_view, ColourBlockSize);
    if (s_fd >= 0) ::close(s_fd);
    if (s_created && s_name[0]) ::shm_unlink(s_name);
    s_view = nullptr;
    s_fd = -1;
    s_created = false;
    s_name[0] = 0;
}

const unsigned char *blockView()
{
    return static_cast<const unsigned char *>(s_view);
}
} // namespace qnPubUtils::detail
