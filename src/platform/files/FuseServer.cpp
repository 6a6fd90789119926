/*
 * Finds the volume behind a FUSE connection by walking /proc: the first process with a /dev/fuse
 * descriptor whose fdinfo names the connection is taken as its server, and the image files and
 * block devices it holds open are then asked for their identity.
 */
#include "platform/files/FuseServer.h"

#include "platform/files/VolumeSerial.h"

#include <QFile>
#include <QSet>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The names in a folder of /proc, each a number: processes or descriptors.
template <typename Each>
bool eachNumbered(const QByteArray &folder, Each each)
{
    DIR *dir = ::opendir(folder.constData());
    // A folder that cannot be opened counts as one without a match, so the walk over the processes
    // goes on past it.
    if (!dir)
        return false;
    bool stopped = false;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        if ((stopped = each(QByteArray(entry->d_name))))
            break;
    }
    ::closedir(dir);
    return stopped;
}

QByteArray linkTarget(const QByteArray &link)
{
    // readlink adds no terminating zero, so the length bounds the copy; a longer target is cut,
    // which cannot make it equal "/dev/fuse".
    char target[256];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    return length > 0 ? QByteArray(target, length) : QByteArray();
}
}

QByteArray FuseServer::VolumeOf(unsigned connection)
{
    QByteArray volume;
    eachNumbered("/proc", [&](const QByteArray &process) {
        if (!serves(process, connection))
            return false;
        volume = heldVolume(process);
        return true;
    });
    return volume;
}

bool FuseServer::serves(const QByteArray &process, unsigned connection)
{
    const QByteArray fds = "/proc/" + process + "/fd";
    // The closing newline keeps connection 4 from matching a line for 42.
    const QByteArray wanted = "fuse_connection:\t" + QByteArray::number(connection) + '\n';
    return eachNumbered(fds, [&](const QByteArray &fd) {
        if (linkTarget(fds + '/' + fd) != "/dev/fuse")
            return false;
        QFile info(QString::fromLatin1("/proc/" + process + "/fdinfo/" + fd));
        return info.open(QIODevice::ReadOnly) && info.readAll().contains(wanted);
    });
}

// Only image files and block devices are read, each through the process's
// own descriptor.
QByteArray FuseServer::heldVolume(const QByteArray &process)
{
    const QByteArray fds = "/proc/" + process + "/fd";
    // A set, so that one volume held through two descriptors still counts as one.
    QSet<QByteArray> volumes;
    eachNumbered(fds, [&](const QByteArray &fd) {
        const QByteArray held = fds + '/' + fd;
        struct stat st;
        // stat follows the descriptor's link to the open object itself; sockets, pipes and folders
        // drop out here.
        if (::stat(held.constData(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)))
            if (QByteArray volume = VolumeSerial::OfSource(held); !volume.isEmpty())
                volumes.insert(volume);
        // Never stops early: a second, different volume must be seen to make the answer empty.
        return false;
    });
    return volumes.size() == 1 ? *volumes.cbegin() : QByteArray();
}
