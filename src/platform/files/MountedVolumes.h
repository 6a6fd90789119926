#pragma once

#include <QByteArray>
#include <vector>

// The volumes whose objects change their numbers at each mount (FAT, exFAT
// and any FUSE file system: InodeNumbers) are the sticks, cards and disks
// that come and go, and another one may come where one was: two sticks of
// one label get the same mount point in turn, with folders and names that
// may well be alike. On them an item is known by its volume's identity
// (VolumeSerial: read from the mount's source, or from the volume a FUSE
// driver that names none holds open, FuseServer) and its folder's path on
// that volume, wherever the volume is mounted. Other file systems keep the
// numbers of their objects, by which another volume's objects are told
// apart already.
//
// The mount table is read once and again only after it changed (the kernel
// marks /proc/self/mountinfo at every mount and unmount); a volume's
// identity is read once for each mount, when first asked for.
class MountedVolumes {
public:
    // Where a folder lies: its volume's identity and its path on the volume,
    // from the volume's root ("/"). Not Known where the folder is on no such
    // volume, or on one whose identity cannot be read.
    struct Place {
        QByteArray Volume;
        QByteArray Folder;
        bool Known() const { return !Volume.isEmpty(); }
        bool operator==(const Place &) const = default;
    };

    // The place of the folder held open by fd (O_PATH too).
    static Place OfOpen(int folderFd);
    // The same by the folder's path, which `device` (its device number as
    // FolderItem::Identity gives it) tells cheaply to lie on no such volume.
    static Place Of(const QByteArray &folderPath, unsigned long long device);
    // The paths that reach the place now, one for each mount of its volume
    // that shows the folder; none while the volume is not mounted.
    static std::vector<QByteArray> PathsOf(const Place &place);

private:
    static Place placeOf(const QByteArray &canonicalPath, unsigned long long device);
};
