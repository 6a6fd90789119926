#include "platform/files/InodeGeneration.h"

#include <QSet>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<bool> gHidden = false;

// The devices whose file system answered that it keeps no generation; the
// records are resolved on several threads.
std::mutex gNoneLock;
QSet<std::uint64_t> gNone;

bool keepsNone(std::uint64_t device)
{
    const std::lock_guard lock(gNoneLock);
    return gNone.contains(device);
}

void noteNone(std::uint64_t device)
{
    const std::lock_guard lock(gNoneLock);
    gNone.insert(device);
}

// The errors of a file system that has no such request.
bool notKept(int error)
{
    return error == ENOTTY || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL || error == ENOSYS;
}

// The object held, when it is the one the identity tells and one that may
// be opened.
bool heldIs(int heldFd, const FolderItem::Identity &id)
{
    struct statx stx;
    if (::statx(heldFd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_INO, &stx) != 0)
        return false;
    const std::uint64_t device = (std::uint64_t(stx.stx_dev_major) << 32) | stx.stx_dev_minor;
    return device == id.Device && stx.stx_ino == id.Inode && (S_ISREG(stx.stx_mode) || S_ISDIR(stx.stx_mode));
}
}

bool InodeGeneration::wanted(const FolderItem::Identity &id)
{
    return id.Valid && !id.HasBirth && !id.HasGeneration && !gHidden.load(std::memory_order_relaxed)
        && !keepsNone(id.Device);
}

FolderItem::Identity InodeGeneration::AddedIn(int folderFd, const char *name, FolderItem::Identity id)
{
    if (!wanted(id))
        return id;
    const int held = ::openat(folderFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (held < 0)
        return id;
    id = fromHeld(held, id);
    ::close(held);
    return id;
}

FolderItem::Identity InodeGeneration::AddedTo(int fd, FolderItem::Identity id)
{
    return wanted(id) ? fromHeld(fd, id) : id;
}

FolderItem::Identity InodeGeneration::AddedAt(const QByteArray &path, bool followLast, FolderItem::Identity id)
{
    if (!wanted(id))
        return id;
    const int held = ::open(path.constData(), O_PATH | O_CLOEXEC | (followLast ? 0 : O_NOFOLLOW));
    if (held < 0)
        return id;
    id = fromHeld(held, id);
    ::close(held);
    return id;
}

// The hold is opened again through the process's own descriptor of it: the
// object opened is the one held. A file the user may not read, or a system
// without /proc, tells no generation.
FolderItem::Identity InodeGeneration::fromHeld(int heldFd, FolderItem::Identity id)
{
    if (!heldIs(heldFd, id))
        return id;
    const QByteArray again = "/proc/self/fd/" + QByteArray::number(heldFd);
    const int fd = ::open(again.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return id;
    // The request is declared for a long; the file systems write an int.
    long generation = 0;
    const int asked = ::ioctl(fd, FS_IOC_GETVERSION, &generation);
    const int error = errno;
    ::close(fd);
    if (asked != 0) {
        if (notKept(error))
            noteNone(id.Device);
        return id;
    }
    std::uint32_t low = 0;
    std::memcpy(&low, &generation, sizeof low);
    id.HasGeneration = true;
    id.Generation = low;
    return id;
}

void InodeGeneration::SetHiddenForTesting(bool hidden)
{
    gHidden = hidden;
}
