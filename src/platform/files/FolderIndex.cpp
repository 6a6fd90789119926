#include "platform/files/FolderIndex.h"

#include <QFile>
#include <atomic>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <utility>

namespace {
thread_local FolderIndex *tServing = nullptr;
std::atomic<std::uint64_t> gFoldersRead{0};
// Longer than a tick of any file system's clock: a folder whose modification
// time is this much older than the read was not changed in the read's tick.
constexpr std::int64_t kTickNanoseconds = 100'000'000;

std::int64_t nanoseconds(const timespec &t)
{
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool dots(const char *name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Every entry of the folder, each with its inode number, which comes with
// the read: nothing is asked of the entries themselves. False when the folder
// cannot be read.
bool readEntries(const QString &folder, const std::function<bool(quint64, const char *)> &entry)
{
    ++gFoldersRead;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    while (const dirent *e = ::readdir(dir))
        if (!dots(e->d_name) && entry(quint64(e->d_ino), e->d_name))
            break;
    ::closedir(dir);
    return true;
}
}

FolderIndex::FolderIndex() : mOuter(std::exchange(tServing, this)) {}

// An index may end before one made after it: the later one then serves
// with the one made before this.
FolderIndex::~FolderIndex()
{
    FolderIndex **serving = &tServing;
    while (*serving && *serving != this)
        serving = &(*serving)->mOuter;
    if (*serving)
        *serving = mOuter;
}

bool FolderIndex::Find(const QString &folder, quint64 inode, const IsIt &isIt)
{
    if (tServing)
        return tServing->find(folder, inode, isIt);
    bool found = false;
    readEntries(folder, [&](quint64 entryInode, const char *name) {
        found = entryInode == inode && isIt(QByteArray(name));
        return found;
    });
    return found;
}

std::uint64_t FolderIndex::FoldersRead()
{
    return gFoldersRead;
}

bool FolderIndex::find(const QString &folder, quint64 inode, const IsIt &isIt)
{
    auto at = mFolders.find(folder);
    if (at == mFolders.end())
        at = mFolders.emplace(folder, read(folder)).first;
    else if (ask(at->second, inode, isIt))
        return true;
    else if (!unchanged(folder, at->second))
        at->second = read(folder);
    else
        return false;
    return ask(at->second, inode, isIt);
}

bool FolderIndex::unchanged(const QString &folder, const Entries &entries)
{
    struct stat st;
    if (!entries.Settled || ::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    return nanoseconds(st.st_mtim) == nanoseconds(entries.Modified);
}

// The modification time is taken before the read: a change made during the
// read leaves another.
FolderIndex::Entries FolderIndex::read(const QString &folder)
{
    Entries entries;
    timespec now{};
    struct stat st;
    if (::clock_gettime(CLOCK_REALTIME, &now) == 0 && ::stat(QFile::encodeName(folder).constData(), &st) == 0) {
        entries.Modified = st.st_mtim;
        entries.Settled = nanoseconds(now) - nanoseconds(st.st_mtim) > kTickNanoseconds;
    }
    readEntries(folder, [&entries](quint64 inode, const char *name) {
        entries.Names.emplace(inode, QByteArray(name));
        return false;
    });
    return entries;
}

bool FolderIndex::ask(const Entries &entries, quint64 inode, const IsIt &isIt)
{
    const auto [from, to] = entries.Names.equal_range(inode);
    for (auto name = from; name != to; ++name)
        if (isIt(name->second))
            return true;
    return false;
}
