#include "platform/files/DirectorySize.h"

#include "platform/threads/CooperativeYield.h"
#include "platform/files/FolderItem.h"

#include <QFile>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Entries measured between two turns for the other threads.
constexpr int kEntriesPerTurn = 512;

struct InodeKey {
    dev_t device;
    ino_t inode;
    bool operator==(const InodeKey &o) const { return device == o.device && inode == o.inode; }
};
struct InodeHash {
    std::size_t operator()(const InodeKey &k) const { return std::hash<std::uint64_t>()(k.inode * 31u + k.device); }
};

// One walk: the totals so far, the hard-linked files already counted, and the
// time it has spent on its own.
class Walk {
public:
    explicit Walk(Clock::duration budget) : mBudget(budget) {}

    bool Run(const std::string &root, bool recursive);

    std::int64_t bytes = 0;
    std::int64_t folders = 0;
    std::int64_t files = 0;

private:
    void count(const struct stat &st);
    bool readFolder(const std::string &path, bool recursive, std::vector<std::string> &pending);
    bool tick();

    Clock::duration mBudget;
    Clock::duration mSpent{};
    Clock::time_point mSliceStart = Clock::now();
    int mUntilTurn = kEntriesPerTurn;
    std::unordered_set<InodeKey, InodeHash> mLinked;
};

void Walk::count(const struct stat &st)
{
    if (!S_ISDIR(st.st_mode) && st.st_nlink > 1 && !mLinked.insert({st.st_dev, st.st_ino}).second)
        return;
    bytes += st.st_size;
    if (S_ISDIR(st.st_mode))
        ++folders;
    else
        ++files;
}

// Counts an entry; every so many entries the other threads get a turn, and the
// time they take is not charged to the walk. False once the budget is spent.
bool Walk::tick()
{
    if (--mUntilTurn > 0)
        return true;
    mUntilTurn = kEntriesPerTurn;
    mSpent += Clock::now() - mSliceStart;
    if (mSpent > mBudget)
        return false;
    YieldToOtherThreads();
    mSliceStart = Clock::now();
    return true;
}

// Measures the entries of one folder and notes its sub-folders for later, so
// that only one folder is open at a time however deep the tree.
bool Walk::readFolder(const std::string &path, bool recursive, std::vector<std::string> &pending)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return true;
    }
    bool inBudget = true;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        struct stat st;
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        count(st);
        if (recursive && S_ISDIR(st.st_mode))
            pending.push_back(path + '/' + name);
        if (!tick()) {
            inBudget = false;
            break;
        }
    }
    ::closedir(dir);
    return inBudget;
}

bool Walk::Run(const std::string &root, bool recursive)
{
    struct stat st;
    if (::lstat(root.c_str(), &st) != 0)
        return true;
    count(st);
    if (!S_ISDIR(st.st_mode))
        return true;
    std::vector<std::string> pending{root};
    while (!pending.empty()) {
        const std::string path = std::move(pending.back());
        pending.pop_back();
        if (!readFolder(path, recursive, pending))
            return false;
    }
    return true;
}
}

bool DirectorySize::Update(const FolderItem &folder, bool recursive, int ticks)
{
    const auto budget = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(ticks / 60.0));
    Walk walk(budget);
    if (!walk.Run(QFile::encodeName(folder.NativePath()).toStdString(), recursive))
        return false;
    mTotalSize = walk.bytes;
    mFolders = walk.folders;
    mFiles = walk.files;
    return true;
}

std::int64_t DirectorySize::PhysicalFileTotalLength(const FolderItem &item)
{
    struct stat st;
    if (::lstat(QFile::encodeName(item.NativePath()).constData(), &st) != 0)
        return 0;
    return st.st_size;
}
