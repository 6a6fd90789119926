#pragma once

#include <QByteArray>

// A FUSE mount is served by a program that holds /dev/fuse open; the kernel
// names the connection each such descriptor serves in its fdinfo
// ("fuse_connection:"), and the connection is the mount's device number. Some
// drivers (fusefat) name no device or image as the mount's source: the
// volume is then the one image file or block device the serving program
// holds open. A program of another user can only be looked into by root.
class FuseServer {
public:
    // The identity (VolumeSerial) of the volume that the program serving the
    // connection holds open; empty where none serves it that can be looked
    // into, or where it holds no volume, or several of them.
    static QByteArray VolumeOf(unsigned connection);

private:
    static bool serves(const QByteArray &process, unsigned connection);
    static QByteArray heldVolume(const QByteArray &process);
};
