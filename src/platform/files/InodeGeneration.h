#pragma once

#include "platform/files/FolderItem.h"

#include <QByteArray>

// Where a file system keeps no birth time, an inode number names an object
// only until the object is deleted: a file or folder made afterwards may take
// the number. ext2, ext3 and ext4 (of small inodes, which keep no birth time)
// give each object they make a generation besides, which FS_IOC_GETVERSION
// reads; with the inode number it names the object for good.
//
// Reading it takes an open of the object, so no look reads it: the callers
// that judge a record's object add it to an identity they have just read.
// Only a regular file or a folder is opened (opening a device or a pipe could
// have effects of its own), never through a link, and only once the object
// held is known to be the one the identity tells (device and inode): the
// object is held first without being opened (O_PATH) and then opened again
// through that hold, so nothing that took its name meanwhile is opened. An
// identity that knows a birth time is left as it is, and so is one of a file
// system that keeps no generation, which is asked only once for each mount.
class InodeGeneration {
public:
    // The identity of the object that `name` names in the folder held open by
    // folderFd, with its generation.
    static FolderItem::Identity AddedIn(int folderFd, const char *name, FolderItem::Identity id);
    // The identity of the file or folder held open by fd (O_PATH too).
    static FolderItem::Identity AddedTo(int fd, FolderItem::Identity id);
    // The identity of what the absolute path names, the links on its way
    // followed, the last step with `followLast` only.
    static FolderItem::Identity AddedAt(const QByteArray &path, bool followLast, FolderItem::Identity id);

    // Tests stand in for a file system that keeps no generation: none is
    // added while this is on.
    static void SetHiddenForTesting(bool hidden);

private:
    static FolderItem::Identity fromHeld(int heldFd, FolderItem::Identity id);
    static bool wanted(const FolderItem::Identity &id);
};
