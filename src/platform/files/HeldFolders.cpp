#include "platform/files/HeldFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <climits>
#include <utility>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// The folders kept between the renames of single items (see the header);
// the GUI thread's alone.
class HeldFolders::KeptFolders {
public:
    // The kept folders, where they can be kept: on the GUI thread of a
    // running application; nil elsewhere.
    static KeptFolders *Here()
    {
        const QCoreApplication *application = QCoreApplication::instance();
        if (!application || QThread::currentThread() != application->thread())
            return nullptr;
        static KeptFolders kept;
        return &kept;
    }

    // The kept folder of the path, while its path still leads to it.
    FolderRef Find(const QByteArray &path)
    {
        const auto found =
            std::find_if(mFolders.begin(), mFolders.end(), [&](const FolderRef &f) { return f->Path == path; });
        if (found == mFolders.end())
            return nullptr;
        FolderRef folder = *found;
        bool directory = false;
        if (folder->Fd >= 0 && FolderItem::IdentityAt(path, &directory).SameObject(folder->Id) && directory)
            return folder;
        mFolders.erase(found);
        return nullptr;
    }

    // Keeps the folder in place of the oldest; they all go once the event
    // loop turns.
    void Keep(FolderRef folder)
    {
        if (mFolders.size() >= kMostHeld)
            mFolders.pop_front();
        mFolders.push_back(std::move(folder));
        // Asked of the application that runs now (a test may run several
        // in turn): one that went before dropped its request with it.
        QCoreApplication *application = QCoreApplication::instance();
        if (std::exchange(mDroppedBy, application) != application)
            QMetaObject::invokeMethod(
                application,
                [this] {
                    mFolders.clear();
                    mDroppedBy = nullptr;
                },
                Qt::QueuedConnection);
    }

private:
    std::deque<FolderRef> mFolders;
    const QCoreApplication *mDroppedBy = nullptr;   // whose event loop drops them
};

HeldFolders::HeldFolders(Kept) : mFromKept(true) {}

HeldFolders::~HeldFolders() = default;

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
        if ((*it)->Path == path)
            return (*it)->Fd >= 0 ? it->get() : nullptr;
    if (mHeld.size() >= kMostHeld)
        mHeld.pop_front();
    mHeld.push_back(take(std::move(path)));
    return mHeld.back()->Fd >= 0 ? mHeld.back().get() : nullptr;
}

// Only a folder actually held is kept for the renames after this one.
HeldFolders::FolderRef HeldFolders::take(QByteArray path)
{
    KeptFolders *kept = mFromKept ? KeptFolders::Here() : nullptr;
    if (kept)
        if (FolderRef folder = kept->Find(path))
            return folder;
    FolderRef folder = open(std::move(path));
    if (kept && folder->Fd >= 0)
        kept->Keep(folder);
    return folder;
}

// O_PATH: the folder is held without being read, which needs no right to list
// it; the renames inside it are checked against the folder's own rights.
HeldFolders::FolderRef HeldFolders::open(QByteArray path)
{
    const auto close = [](const Folder *folder) {
        if (folder->Fd >= 0)
            ::close(folder->Fd);
        delete folder;
    };
    std::shared_ptr<Folder> folder(new Folder, close);
    folder->Path = std::move(path);
    const int fd = ::open(folder->Path.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return folder;
    bool directory = false;
    folder->Id = FolderItem::IdentityOfOpen(fd, &directory);
    if (!folder->Id.Valid || !directory) {
        ::close(fd);
        folder->Id = {};
        return folder;
    }
    folder->Fd = fd;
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
