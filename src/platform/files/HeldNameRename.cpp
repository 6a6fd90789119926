#include "platform/files/HeldNameRename.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<HeldNameRename::Held> gHeld = nullptr;

// The answers of a driver that would not put the object over the one at
// the name.
bool refusedToReplace(int error)
{
    return error == EEXIST || error == ENOTEMPTY || error == EPERM;
}

bool lookAt(int folder, const char *name, struct stat &st)
{
    return ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

long long nanoseconds(const struct timespec &t)
{
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}
}

bool HeldNameRename::Rename(int folder, const char *from, const char *to)
{
    struct stat source;
    if (!lookAt(folder, from, source))
        return false;
    Placeholder placeholder;
    if (!hold(folder, to, S_ISDIR(source.st_mode), placeholder))
        return false;
    if (const Held held = gHeld.load(std::memory_order_relaxed))
        held(folder, to);
    if (!stillOurs(folder, to, placeholder)) {
        errno = EEXIST;
        return false;
    }
    if (::renameat(folder, from, folder, to) == 0)
        return true;
    const int error = errno;
    release(folder, to, placeholder);
    if (refusedToReplace(error))
        return renamedPlainly(folder, from, to);
    errno = error;
    return false;
}

// Made only where nothing has the name, never through a link; the look at
// the placeholder made is of the object itself (the file's own descriptor),
// else of the name made a moment ago.
bool HeldNameRename::hold(int folder, const char *to, bool directory, Placeholder &placeholder)
{
    struct stat st;
    if (directory) {
        if (::mkdirat(folder, to, 0700) != 0)
            return false;
        if (!lookAt(folder, to, st) || !S_ISDIR(st.st_mode)) {
            errno = EEXIST;
            return false;
        }
    } else {
        const int fd = ::openat(folder, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        // Closed before the rename: some FUSE libraries keep a file that is
        // open when it is replaced under a name of their own.
        const bool looked = ::fstat(fd, &st) == 0;
        ::close(fd);
        if (!looked) {
            ::unlinkat(folder, to, 0);
            return false;
        }
    }
    placeholder = {st.st_dev, st.st_ino, directory, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
    return true;
}

// The same object, of the same type, and a file untouched: a program that
// opened the name to write without making it exclusively took the
// placeholder for its own file, and what it writes there is its file's.
bool HeldNameRename::stillOurs(int folder, const char *to, const Placeholder &placeholder)
{
    struct stat st;
    if (!lookAt(folder, to, st) || st.st_dev != placeholder.Device || st.st_ino != placeholder.Inode
        || S_ISDIR(st.st_mode) != placeholder.Directory)
        return false;
    return placeholder.Directory
        || (st.st_size == 0 && nanoseconds(st.st_mtim) == placeholder.Modified
            && nanoseconds(st.st_ctim) == placeholder.Changed);
}

// A placeholder folder is removed only while empty.
void HeldNameRename::release(int folder, const char *to, const Placeholder &placeholder)
{
    if (stillOurs(folder, to, placeholder))
        ::unlinkat(folder, to, placeholder.Directory ? AT_REMOVEDIR : 0);
}

// Where the rename fails, a name taken by now is told as taken.
bool HeldNameRename::renamedPlainly(int folder, const char *from, const char *to)
{
    if (::renameat(folder, from, folder, to) == 0)
        return true;
    const int error = errno;
    struct stat st;
    errno = lookAt(folder, to, st) ? EEXIST : error;
    return false;
}

void HeldNameRename::SetHeldForTesting(Held held)
{
    gHeld = held;
}
