#include "platform/files/InodeNumbers.h"

#include <atomic>
#include <linux/magic.h>
#include <sys/vfs.h>

namespace {
std::atomic<bool> gAllFleeting = false;

// The types whose inode numbers do not last. ntfs3 and the older ntfs
// driver use the numbers of the volume's own file table, which last; NTFS
// through FUSE (ntfs-3g) counts as FUSE.
constexpr long kFleetingTypes[] = {MSDOS_SUPER_MAGIC, EXFAT_SUPER_MAGIC, FUSE_SUPER_MAGIC};
}

bool InodeNumbers::FleetingType(long type)
{
    for (const long fleeting : kFleetingTypes)
        if (type == fleeting)
            return true;
    return false;
}

bool InodeNumbers::Fleeting(int fd)
{
    if (gAllFleeting.load(std::memory_order_relaxed))
        return true;
    struct statfs fs;
    return ::fstatfs(fd, &fs) == 0 && FleetingType(long(fs.f_type));
}

void InodeNumbers::SetAllFleetingForTesting(bool fleeting)
{
    gAllFleeting = fleeting;
}
