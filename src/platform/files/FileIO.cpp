#include "platform/files/FileIO.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FileDescriptor.h"
#include "platform/core/PageBuffer.h"
#include "platform/files/FileReplacement.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
[[noreturn]] void fail(const QString &what, const QString &path, int error)
{
    throw IOException(QStringLiteral("%1 %2: %3").arg(what, path, SystemErrorText(error)), error);
}
}

int FileIO::OpenToRead(const QString &path, qint64 maxSize)
{
    const QByteArray native = QFile::encodeName(path);
    // Opened without waiting: a pipe or a device at the path must not hold the
    // program up before it is refused.
    FileDescriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        fail(QStringLiteral("Can't open"), path, errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        fail(QStringLiteral("Can't read"), path, errno);
    if (!S_ISREG(st.st_mode))
        fail(QStringLiteral("Not a file:"), path, EINVAL);
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    if (st.st_size > maxSize)
        fail(QStringLiteral("Too large:"), path, EFBIG);
    return fd.release();
}

namespace {
// What the open file is now; one that has grown past maxSize since it was
// opened is refused before anything is sized by it.
struct stat statOf(int fd, const QString &path, qint64 maxSize)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        fail(QStringLiteral("Can't read"), path, errno);
    if (st.st_size > maxSize)
        fail(QStringLiteral("Too large:"), path, EFBIG);
    return st;
}

// One read, made again when a signal came first; a failure raises.
std::size_t readSome(int fd, void *into, std::size_t size, const QString &path)
{
    for (;;) {
        const ssize_t n = ::read(fd, into, size);
        if (n >= 0)
            return std::size_t(n);
        if (errno != EINTR)
            fail(QStringLiteral("Can't read"), path, errno);
    }
}

// The open file to its end into `bytes`, sized at first as the file is; a
// file that grows meanwhile is read on to its end all the same.
template <typename Bytes>
void readToEnd(int fd, const struct stat &st, const QString &path, qint64 maxSize, Bytes &bytes)
{
    bytes.resize(decltype(bytes.size())(st.st_size));
    qint64 got = 0;
    for (;;) {
        char more[4096];
        const bool full = got == qint64(bytes.size());
        const auto n = qint64(full ? readSome(fd, more, sizeof more, path)
                                   : readSome(fd, bytes.data() + got, std::size_t(qint64(bytes.size()) - got), path));
        if (n == 0)
            break;
        if (got + n > maxSize)
            fail(QStringLiteral("Too large:"), path, EFBIG);
        if (full) {
            bytes.resize(decltype(bytes.size())(got + n));
            std::memcpy(bytes.data() + got, more, std::size_t(n));
        }
        got += n;
    }
    bytes.resize(decltype(bytes.size())(got));
}

template <typename Bytes>
FileStamp readFile(const QString &path, qint64 maxSize, Bytes &bytes)
{
    FileDescriptor fd(FileIO::OpenToRead(path, maxSize));
    const struct stat st = statOf(fd.get(), path, maxSize);
    readToEnd(fd.get(), st, path, maxSize, bytes);
    return FileStamp::Of(st);
}
}

QByteArray FileIO::ReadAll(const QString &path, qint64 maxSize)
{
    QByteArray bytes;
    readFile(path, maxSize, bytes);
    return bytes;
}

FileStamp FileIO::ReadInto(const QString &path, qint64 maxSize, PageBuffer &bytes)
{
    return readFile(path, maxSize, bytes);
}

namespace {
// A part of a file read in parts: small enough to stay in the cache while it
// is worked on, large enough that the calls cost little.
constexpr std::size_t kPart = 64 * 1024;

void changedWhileRead(const QString &path)
{
    fail(QStringLiteral("Changed while read:"), path, EAGAIN);
}
}

FileStamp FileIO::ReadInParts(const QString &path, qint64 maxSize, const std::function<void(std::size_t)> &sized,
                              const std::function<void(const char *, std::size_t)> &arrived)
{
    FileDescriptor fd(OpenToRead(path, maxSize));
    const struct stat st = statOf(fd.get(), path, maxSize);
    const auto size = std::size_t(st.st_size);
    sized(size);
    const auto part = std::make_unique<char[]>(kPart);
    for (std::size_t got = 0; got < size;) {
        const std::size_t n = readSome(fd.get(), part.get(), std::min(kPart, size - got), path);
        if (n == 0)
            changedWhileRead(path);   // shorter than it was
        got += n;
        arrived(part.get(), n);
    }
    if (readSome(fd.get(), part.get(), 1, path) > 0)
        changedWhileRead(path);   // longer than it was
    return FileStamp::Of(st);
}

void FileIO::MakeFolders(const QString &path)
{
    const QString clean = QFileInfo(path).absoluteFilePath();
    if (QFileInfo(clean).isDir())
        return;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean)
        MakeFolders(parent);
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) != 0 && errno != EEXIST)
        fail(QStringLiteral("Can't create the folder"), clean, errno);
    if (!QFileInfo(clean).isDir())
        fail(QStringLiteral("Not a folder:"), clean, ENOTDIR);
}

void FileIO::WriteAtomically(const QString &path, const QByteArray &bytes)
{
    FileReplacement replacement(path);
    replacement.Append(bytes.constData(), std::size_t(bytes.size()));
    replacement.Commit();
}

namespace {
// ".<name>." followed by the six letters or digits that mkostemp puts there.
bool isTemporaryOf(const QByteArray &entry, const QByteArray &name)
{
    const QByteArray prefix = "." + name + ".";
    if (entry.size() != prefix.size() + 6 || !entry.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry.at(i);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}
}

void FileIO::RemoveLeftovers(const QString &path)
{
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray name = QFile::encodeName(info.fileName());
    FileDescriptor dirFd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() < 0)
        return;
    DIR *dir = ::fdopendir(dirFd.get());
    if (!dir)
        return;
    dirFd.release();   // the stream owns it now
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        struct stat st;
        if (isTemporaryOf(entryName, name) && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(st.st_mode))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

bool FileIO::Unlock(const QString &path)
{
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return true;   // nothing there to unlock
    int flags = 0;
    if (::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0)
        return true;   // the file system keeps no such flags
    const int locks = FS_IMMUTABLE_FL | FS_APPEND_FL;
    if ((flags & locks) == 0)
        return true;
    flags &= ~locks;
    return ::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) == 0;
}
