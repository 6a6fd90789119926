#include "platform/files/LinkFreeFolder.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
constexpr int kFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::atomic<bool> gWalkOnly = false;
// Once the kernel has refused the call, every later path is walked.
std::atomic<bool> gNoOpenat2 = false;
}

int LinkFreeFolder::Open(const QByteArray &path)
{
    if (!path.startsWith('/')) {
        errno = EINVAL;
        return -1;
    }
    if (!gWalkOnly.load(std::memory_order_relaxed) && !gNoOpenat2.load(std::memory_order_relaxed)) {
        const int fd = openWhole(path);
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM && errno != E2BIG))
            return fd;
        gNoOpenat2 = true;
    }
    return walk(path);
}

int LinkFreeFolder::openWhole(const QByteArray &path)
{
    struct open_how how {};
    how.flags = kFlags;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return int(::syscall(SYS_openat2, AT_FDCWD, path.constData(), &how, sizeof how));
}

// Each name is opened in the folder held open before it: a name that is a
// link opens nothing (O_NOFOLLOW with O_DIRECTORY refuses it with ENOTDIR),
// and a folder swapped for a link once it was passed leads nowhere, since
// the walk goes on from the folder it opened.
int LinkFreeFolder::walk(const QByteArray &path)
{
    int fd = ::open("/", kFlags);
    qsizetype from = 1;
    while (fd >= 0 && from < path.size()) {
        qsizetype end = path.indexOf('/', from);
        if (end < 0)
            end = path.size();
        const QByteArray name = path.sliced(from, end - from);
        from = end + 1;
        if (name.isEmpty() || name == ".")
            continue;
        const int next = ::openat(fd, name.constData(), kFlags);
        const int error = errno;
        ::close(fd);
        fd = next;
        errno = error;
    }
    return fd;
}

void LinkFreeFolder::SetWalkOnlyForTesting(bool walk)
{
    gWalkOnly = walk;
}
