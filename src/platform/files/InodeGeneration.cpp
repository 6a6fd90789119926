#include "platform/files/InodeGeneration.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<bool> gHidden = false;

// The kernel's own flag for the mount's id that no later mount takes again
// (Linux 6.8); older kernels give one that a later mount may take.
constexpr unsigned kMountIdUnique = 0x4000U;

// A mounted file system: its device and the mount's id. A device alone does
// not tell one (a loop device is reused for another image); the mount's id
// does, with the device, even where a later mount may take it again.
using Mount = std::pair<std::uint64_t, std::uint64_t>;

// The mounted file systems that answered that they keep no generation; the
// records are resolved on several threads.
std::mutex gNoneLock;
std::set<Mount> gNone;

bool keepsNone(const Mount &mount)
{
    const std::lock_guard lock(gNoneLock);
    return gNone.count(mount) != 0;
}

void noteNone(const Mount &mount)
{
    const std::lock_guard lock(gNoneLock);
    gNone.insert(mount);
}

// The errors of a file system that has no such request.
bool notKept(int error)
{
    return error == ENOTTY || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL || error == ENOSYS;
}

// What a look at the object held tells: whether it is the one the identity
// tells and one that may be opened, and on which mount it lies (nothing
// where the kernel does not tell the mount: its answer is then never kept).
struct Held {
    bool Is = false;
    std::optional<Mount> On;
};

Held heldIs(int heldFd, const FolderItem::Identity &id)
{
    struct statx stx;
    if (::statx(heldFd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT,
                STATX_TYPE | STATX_INO | STATX_MNT_ID | kMountIdUnique, &stx)
        != 0)
        return {};
    const std::uint64_t device = (std::uint64_t(stx.stx_dev_major) << 32) | stx.stx_dev_minor;
    Held held;
    held.Is = device == id.Device && stx.stx_ino == id.Inode && (S_ISREG(stx.stx_mode) || S_ISDIR(stx.stx_mode));
    if (stx.stx_mask & (STATX_MNT_ID | kMountIdUnique))
        held.On = Mount(device, stx.stx_mnt_id);
    return held;
}
}

bool InodeGeneration::wanted(const FolderItem::Identity &id)
{
    return id.Valid && !id.HasBirth && !id.HasGeneration && !gHidden.load(std::memory_order_relaxed);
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
// without /proc, tells no generation: the identity says it could not be
// read, so that it is never taken for one whose generation is known.
FolderItem::Identity InodeGeneration::fromHeld(int heldFd, FolderItem::Identity id)
{
    const Held held = heldIs(heldFd, id);
    if (!held.Is || (held.On && keepsNone(*held.On)))
        return id;
    const QByteArray again = "/proc/self/fd/" + QByteArray::number(heldFd);
    const int fd = ::open(again.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        id.GenerationUnread = true;
        return id;
    }
    // The request is declared for a long; the file systems write an int.
    long generation = 0;
    const int asked = ::ioctl(fd, FS_IOC_GETVERSION, &generation);
    const int error = errno;
    ::close(fd);
    if (asked != 0) {
        if (!notKept(error))
            id.GenerationUnread = true;
        else if (held.On)
            noteNone(*held.On);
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
