#include "platform/files/DirectorySize.h"

#include "platform/threads/CooperativeYield.h"
#include "platform/threads/WorkerTask.h"
#include "platform/files/FolderItem.h"

#include <QFile>
#include <chrono>
#include <stop_token>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>
#include <unordered_set>
#include <vector>

struct DirectorySize::Totals {
    std::int64_t bytes = 0;
    std::int64_t folders = 0;
    std::int64_t files = 0;
    std::int64_t visibleFolders = 0;
    std::int64_t visibleFiles = 0;
};

namespace {
using SteadyClock = std::chrono::steady_clock;

// Entries measured between two looks at the clock.
constexpr int kEntriesPerLook = 512;

SteadyClock::duration fromTicks(int ticks)
{
    return std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(ticks / 60.0));
}

struct InodeKey {
    dev_t device;
    ino_t inode;
    bool operator==(const InodeKey &o) const { return device == o.device && inode == o.inode; }
};
struct InodeHash {
    std::size_t operator()(const InodeKey &k) const { return std::hash<std::uint64_t>()(k.inode * 31u + k.device); }
};

// How a walk shares the time: on a budget of its own time (giving up past
// it), or on a worker thread until its stop token asks it to stop.
struct Pace {
    bool budgeted = false;
    SteadyClock::duration limit{};
    std::stop_token stop;
};

// The bytes an entry takes on disk, as `du -s -B1` counts them. A regular
// file that holds bytes but has no block of its own (its data kept in its
// inode, or only holes) still counts one block of its file system, so that
// a file with something in it never measures 0.
std::int64_t allocatedBytes(const struct stat &st)
{
    const std::int64_t allocated = std::int64_t(st.st_blocks) * 512;
    if (allocated == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        return st.st_blksize;
    return allocated;
}

bool hiddenName(const char *name)
{
    return name[0] == '.';
}

// A folder still to read, and whether its path from the measured folder
// passes a hidden name.
struct Pending {
    std::string path;
    bool hidden;
};

// One walk: the totals so far, the hard-linked files already counted, and the
// time it has spent on its own.
class Walk {
public:
    Walk(Pace pace, bool ignoreHiddenContent) : mPace(std::move(pace)), mIgnoreHiddenContent(ignoreHiddenContent) {}

    bool Run(const std::string &root, bool recursive);

    DirectorySize::Totals totals;

private:
    bool counted(const struct stat &st);
    void count(const struct stat &st, bool visible);
    bool readFolder(const Pending &folder, bool recursive, std::vector<Pending> &pending);
    bool tick();

    Pace mPace;
    bool mIgnoreHiddenContent;
    SteadyClock::duration mSpent{};
    SteadyClock::time_point mSliceStart = SteadyClock::now();
    int mUntilLook = kEntriesPerLook;
    std::unordered_set<InodeKey, InodeHash> mLinked;
};

// The bytes of a file with several names count under the first one met.
bool Walk::counted(const struct stat &st)
{
    return !S_ISDIR(st.st_mode) && st.st_nlink > 1 && !mLinked.insert({st.st_dev, st.st_ino}).second;
}

// Every name counts as an item, as a file manager lists each one.
void Walk::count(const struct stat &st, bool visible)
{
    if (!counted(st))
        totals.bytes += allocatedBytes(st);
    const bool folder = S_ISDIR(st.st_mode);
    (folder ? totals.folders : totals.files) += 1;
    if (visible)
        (folder ? totals.visibleFolders : totals.visibleFiles) += 1;
}

// On a worker the walk stops as soon as it is asked to. On a budget it looks at
// the clock every so many entries, gives up once the budget is spent and lets
// the others run between looks, without charging their time.
bool Walk::tick()
{
    if (!mPace.budgeted)
        return !mPace.stop.stop_requested();
    if (--mUntilLook > 0)
        return true;
    mUntilLook = kEntriesPerLook;
    mSpent += SteadyClock::now() - mSliceStart;
    if (mSpent > mPace.limit)
        return false;
    YieldToOtherThreads();
    mSliceStart = SteadyClock::now();
    return true;
}

// Measures the entries of one folder and notes its sub-folders for later, so
// that only one folder is open at a time however deep the tree.
bool Walk::readFolder(const Pending &folder, bool recursive, std::vector<Pending> &pending)
{
    const int fd = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return true;
    }
    bool goOn = true;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        struct stat st;
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const bool hidden = folder.hidden || hiddenName(name);
        count(st, !hidden);
        if (recursive && S_ISDIR(st.st_mode) && !(mIgnoreHiddenContent && hiddenName(name)))
            pending.push_back({folder.path + '/' + name, hidden});
        if (!tick()) {
            goOn = false;
            break;
        }
    }
    ::closedir(dir);
    return goOn;
}

bool Walk::Run(const std::string &root, bool recursive)
{
    struct stat st;
    if (::lstat(root.c_str(), &st) != 0)
        return true;
    totals.bytes += allocatedBytes(st);
    if (!S_ISDIR(st.st_mode))
        return true;
    std::vector<Pending> pending{{root, false}};
    while (!pending.empty()) {
        const Pending folder = std::move(pending.back());
        pending.pop_back();
        if (!readFolder(folder, recursive, pending))
            return false;
    }
    return true;
}

std::string nativePath(const FolderItem &item)
{
    return QFile::encodeName(item.NativePath()).toStdString();
}
}

void DirectorySize::take(const Totals &totals)
{
    mTotalSize = totals.bytes;
    mFolders = totals.folders;
    mFiles = totals.files;
    mVisibleFolders = totals.visibleFolders;
    mVisibleFiles = totals.visibleFiles;
}

// A measured item that does not exist counts as empty: the sort key of a
// missing item is 0.
bool DirectorySize::Update(const FolderItem &folder, bool recursive, int ticks)
{
    Walk walk(Pace{true, fromTicks(ticks), {}}, IgnoreHiddenFolderContent);
    if (!walk.Run(nativePath(folder), recursive))
        return false;
    take(walk.totals);
    return true;
}

// The worker gets the path and the option as plain values and gives back the
// totals, or none when the folder was gone or the walk was stopped.
bool DirectorySize::Scan(const FolderItem &folder, bool recursive, const std::function<bool()> &cancelled)
{
    const std::string root = nativePath(folder);
    const bool ignoreHidden = IgnoreHiddenFolderContent;
    const auto totals = WorkerTask::Compute<std::optional<Totals>>(
        [root, recursive, ignoreHidden](std::stop_token stop) -> std::optional<Totals> {
            Walk walk(Pace{false, {}, stop}, ignoreHidden);
            struct stat st;
            if (::lstat(root.c_str(), &st) != 0 || !walk.Run(root, recursive))
                return std::nullopt;
            return walk.totals;
        },
        cancelled);
    // Gone by the time the result arrived counts as gone.
    struct stat st;
    if (!totals || !*totals || ::lstat(root.c_str(), &st) != 0)
        return false;
    take(**totals);
    return true;
}

std::int64_t DirectorySize::PhysicalFileTotalLength(const FolderItem &item)
{
    struct stat st;
    if (::lstat(QFile::encodeName(item.NativePath()).constData(), &st) != 0)
        return 0;
    return allocatedBytes(st);
}
