#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What tells one volume from another of the same label: the UUID of an
// ext2, ext3 or ext4 file system, the serial number of a FAT, exFAT or NTFS
// one, each written as blkid writes it (and as udev names its link in
// /dev/disk/by-uuid), so that every way of reading it gives the same text.
// Formatting a stick gives it a new one; two sticks of one label and the same
// folders have two.
class VolumeSerial {
public:
    // The identity of the block device or image file at `source` (links
    // followed): its name in /dev/disk/by-uuid where udev made one, which
    // every user can read, else read from its start where the device or file
    // can be read. Empty where neither tells one.
    static QByteArray OfSource(const QByteArray &source);
    // Read from the start of the device or image file held open.
    static QByteArray ReadFrom(int fd);
    // What the first bytes of a volume tell; empty for bytes that are no
    // volume of those kinds, or one that keeps no identity.
    static QByteArray FromStart(QByteArrayView start);

    // How many bytes FromStart needs to tell every kind.
    static constexpr int kStartSize = 2048;

private:
    static QByteArray byUuidLink(unsigned long long device);
};
