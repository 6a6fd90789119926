#pragma once

// Some file systems give their objects inode numbers anew at each mount:
// FAT (vfat, msdos) and exFAT make them up from where an entry lies on the
// disk, or as it is first read, and so do most FUSE drivers (a driver may
// keep its own numbers, but the mount does not tell whether it does). The
// device number of such a volume changes from one mount to the next as
// well. There no identity a record keeps of an object lasts: an item is
// known by its folder, reached with no link on the way, and its name (or the
// same with a leading dot added or taken away), with its birth time where
// the file system keeps one (AliasRecord).
class InodeNumbers {
public:
    // Whether the file system of the object held open by fd (O_PATH too)
    // is one of those; false where it cannot be told.
    static bool Fleeting(int fd);
    // The same for the type statfs gives.
    static bool FleetingType(long type);

    // Tests stand in for such a file system where none can be mounted: every
    // file system counts as one while this is on.
    static void SetAllFleetingForTesting(bool fleeting);
};
