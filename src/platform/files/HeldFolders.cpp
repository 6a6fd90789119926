#include "platform/files/HeldFolders.h"

#include <QFile>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

HeldFolders::~HeldFolders()
{
    for (const Folder &folder : mHeld)
        if (folder.Fd >= 0)
            ::close(folder.Fd);
}

const HeldFolders::Folder *HeldFolders::Of(const FolderItem &item)
{
    return held(item.NativeParentPath());
}

const HeldFolders::Folder *HeldFolders::Behind(const FolderItem &item)
{
    char resolved[PATH_MAX];
    const QByteArray path = item.NativeParentPath();
    if (path.isEmpty() || !::realpath(path.constData(), resolved))
        return nullptr;
    return held(QByteArray(resolved));
}

// A folder that could not be held is remembered as such too, so that its
// items do not try again one by one.
const HeldFolders::Folder *HeldFolders::held(QByteArray path)
{
    if (path.isEmpty())
        return nullptr;
    for (auto it = mHeld.rbegin(); it != mHeld.rend(); ++it)
        if (it->Path == path)
            return it->Fd >= 0 ? &*it : nullptr;
    if (mHeld.size() >= kMostHeld) {
        if (mHeld.front().Fd >= 0)
            ::close(mHeld.front().Fd);
        mHeld.pop_front();
    }
    mHeld.push_back(open(std::move(path)));
    return mHeld.back().Fd >= 0 ? &mHeld.back() : nullptr;
}

// O_PATH: the folder is held without being read, which needs no right to list
// it; the renames inside it are checked against the folder's own rights.
HeldFolders::Folder HeldFolders::open(QByteArray path)
{
    Folder folder;
    folder.Path = std::move(path);
    const int fd = ::open(folder.Path.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return folder;
    bool directory = false;
    folder.Id = FolderItem::IdentityOfOpen(fd, &directory);
    if (!folder.Id.Valid || !directory) {
        ::close(fd);
        folder.Id = {};
        return folder;
    }
    folder.Fd = fd;
    return folder;
}

QString HeldFolders::PathOf(const Folder &folder)
{
    char resolved[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(folder.Fd);
    if (folder.Fd < 0 || !::realpath(link.constData(), resolved))
        return {};
    return QFile::decodeName(resolved);
}
