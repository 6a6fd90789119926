#include "platform/files/MountedVolumes.h"

#include "platform/files/FuseServer.h"
#include "platform/files/VolumeSerial.h"

#include <QByteArrayList>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
// A device number as FolderItem's identities give it.
unsigned long long deviceOf(unsigned major, unsigned minor)
{
    return (static_cast<unsigned long long>(major) << 32) | minor;
}

struct Mount {
    unsigned long long Device = 0;
    QByteArray Root;
    QByteArray Point;
    QByteArray Type;
    QByteArray Source;
    // Read when first asked for; empty where none can be.
    std::optional<QByteArray> Volume;
};

// The types whose objects' numbers do not last, as InodeNumbers tells them.
bool tracked(const QByteArray &type)
{
    return type == "vfat" || type == "msdos" || type == "exfat" || type == "fuse" || type == "fuseblk"
        || type.startsWith("fuse.");
}

// The table writes a space, tab, newline or backslash of a path as "\ooo".
QByteArray unescaped(const QByteArray &field)
{
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2])
            && octal(field[i + 3])) {
            out.append(char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            out.append(field[i]);
        }
    }
    return out;
}

// A line: id, parent, major:minor, root, mount point, options, optional
// fields, "-", type, source, options of the file system.
std::optional<Mount> mountOf(const QByteArray &line)
{
    const QByteArrayList fields = line.split(' ');
    const qsizetype dash = fields.indexOf("-");
    if (fields.size() < 6 || dash < 6 || dash + 2 >= fields.size())
        return std::nullopt;
    const QByteArrayList numbers = fields[2].split(':');
    if (numbers.size() != 2)
        return std::nullopt;
    Mount mount;
    mount.Device = deviceOf(numbers[0].toUInt(), numbers[1].toUInt());
    mount.Root = unescaped(fields[3]);
    mount.Point = unescaped(fields[4]);
    mount.Type = fields[dash + 1];
    mount.Source = unescaped(fields[dash + 2]);
    return mount;
}

// The path under `base` ("/" or a path without a trailing slash), as the
// rest after it; nothing where it lies elsewhere.
std::optional<QByteArray> restUnder(const QByteArray &path, const QByteArray &base)
{
    if (base == "/")
        return path;
    if (path == base)
        return QByteArray("/");
    if (path.startsWith(base) && path.at(base.size()) == '/')
        return path.sliced(base.size());
    return std::nullopt;
}

QByteArray joined(const QByteArray &base, const QByteArray &rest)
{
    if (rest == "/")
        return base;
    return base == "/" ? rest : base + rest;
}

class Table {
public:
    std::mutex Lock;

    // The mounts as they are now, read again where they changed.
    std::vector<Mount> &Mounts()
    {
        if (mFd < 0)
            mFd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        pollfd changed{mFd, POLLPRI, 0};
        if (mFd >= 0 && (!mRead || (::poll(&changed, 1, 0) > 0 && (changed.revents & (POLLPRI | POLLERR)))))
            read();
        return mMounts;
    }

    // Only the mounts of those types are kept.
    bool AnyTracked(unsigned long long device)
    {
        for (const Mount &mount : Mounts())
            if (mount.Device == device)
                return true;
        return false;
    }

    static const QByteArray &VolumeOf(Mount &mount)
    {
        if (!mount.Volume)
            mount.Volume = readVolume(mount);
        return *mount.Volume;
    }

private:
    // Reading the whole table again is what clears the kernel's mark.
    void read()
    {
        mMounts.clear();
        QByteArray text;
        char chunk[8192];
        for (off_t at = 0;;) {
            const ssize_t got = ::pread(mFd, chunk, sizeof chunk, at);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            text.append(chunk, got);
            at += got;
        }
        for (const QByteArray &line : text.split('\n'))
            if (std::optional<Mount> mount = mountOf(line); mount && tracked(mount->Type))
                mMounts.push_back(std::move(*mount));
        mRead = true;
    }

    // A source that is a path names the device or image; a FUSE driver that
    // names none is asked by its connection, the mount's device number.
    static QByteArray readVolume(const Mount &mount)
    {
        if (mount.Source.startsWith('/'))
            return VolumeSerial::OfSource(mount.Source);
        if (mount.Type.startsWith("fuse") && (mount.Device >> 32) == 0)
            return FuseServer::VolumeOf(unsigned(mount.Device));
        return {};
    }

    int mFd = -1;
    bool mRead = false;
    std::vector<Mount> mMounts;
};

Table &table()
{
    static Table instance;
    return instance;
}
}

MountedVolumes::Place MountedVolumes::OfOpen(int folderFd)
{
    struct stat st;
    if (::fstat(folderFd, &st) != 0)
        return {};
    const unsigned long long device = deviceOf(major(st.st_dev), minor(st.st_dev));
    {
        std::lock_guard lock(table().Lock);
        if (!table().AnyTracked(device))
            return {};
    }
    char path[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(folderFd);
    const ssize_t length = ::readlink(link.constData(), path, sizeof path);
    if (length <= 0 || length == ssize_t(sizeof path) || path[0] != '/')
        return {};
    return placeOf(QByteArray(path, length), device);
}

MountedVolumes::Place MountedVolumes::Of(const QByteArray &folderPath, unsigned long long device)
{
    {
        std::lock_guard lock(table().Lock);
        if (!table().AnyTracked(device))
            return {};
    }
    char canonical[PATH_MAX];
    if (!::realpath(folderPath.constData(), canonical))
        return {};
    return placeOf(QByteArray(canonical), device);
}

// The mount of the device whose point holds the path most closely.
MountedVolumes::Place MountedVolumes::placeOf(const QByteArray &canonicalPath, unsigned long long device)
{
    std::lock_guard lock(table().Lock);
    Mount *best = nullptr;
    std::optional<QByteArray> rest;
    for (Mount &mount : table().Mounts()) {
        if (mount.Device != device || (best && best->Point.size() >= mount.Point.size()))
            continue;
        if (std::optional<QByteArray> under = restUnder(canonicalPath, mount.Point)) {
            best = &mount;
            rest = std::move(under);
        }
    }
    if (!best)
        return {};
    Place place;
    place.Volume = Table::VolumeOf(*best);
    if (place.Volume.isEmpty())
        return {};
    place.Folder = joined(best->Root, *rest);
    return place;
}

std::vector<QByteArray> MountedVolumes::PathsOf(const Place &place)
{
    std::vector<QByteArray> paths;
    if (!place.Known())
        return paths;
    std::lock_guard lock(table().Lock);
    for (Mount &mount : table().Mounts())
        if (Table::VolumeOf(mount) == place.Volume)
            if (std::optional<QByteArray> rest = restUnder(place.Folder, mount.Root))
                paths.push_back(joined(mount.Point, *rest));
    return paths;
}
