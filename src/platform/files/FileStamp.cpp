/*
 * Turns the system's stat record into a stamp; the path overload looks the file up and hands its
 * record to the other.
 */
#include "platform/files/FileStamp.h"

#include <QFile>
#include <sys/stat.h>

namespace {
std::int64_t nanoseconds(const struct timespec &t)
{
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}
}

FileStamp FileStamp::Of(const struct stat &st)
{
    FileStamp stamp;
    stamp.Device = std::uint64_t(st.st_dev);
    stamp.Inode = std::uint64_t(st.st_ino);
    stamp.Size = std::int64_t(st.st_size);
    stamp.Modified = nanoseconds(st.st_mtim);
    stamp.Changed = nanoseconds(st.st_ctim);
    return stamp;
}

FileStamp FileStamp::Of(const QString &path)
{
    struct stat st;
    // A failed look leaves Size at -1, so Known() is false.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return Of(st);
}
