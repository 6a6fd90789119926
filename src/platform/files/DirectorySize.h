#pragma once

#include <cstdint>
#include <functional>

class FolderItem;

// Measures the bytes a folder and everything in it take on disk, as
// `du -s -B1` counts them: the blocks of every file, folder and symbolic link
// (links are not followed), the folder itself included, each hard-linked file
// once; a regular file that holds bytes but has no block of its own counts one
// block of its file system. Folders that cannot be read count with what could
// be read of them.
//
// It also counts the folders and the files (links among them, and each name of
// a hard-linked file) below the measured folder, which itself is not counted:
// all of them, and the visible
// ones, those whose path from the measured folder passes no name beginning
// with "." (what a file manager shows without its hidden items).
class DirectorySize {
public:
    // Skip what lies inside folders whose name begins with "." (the folders
    // themselves still count). Off: the whole tree, as `du -s -B1` measures it.
    bool IgnoreHiddenFolderContent = false;

    // A measurement on a budget, for sorting by size: the walk may take
    // `ticks` sixtieths of a second of its own time (time spent while other
    // threads run does not count); true when it finished within that budget,
    // false when it gave up (the totals are then those of the last finished
    // measurement).
    bool Update(const FolderItem &folder, bool recursive, int ticks);

    // A complete measurement that may be called off. The walk runs on a worker
    // thread (WorkerTask) while the caller waits in turns, asking `cancelled`
    // before the walk and after every turn; the totals come back to the
    // caller's thread. False, with the totals left as they were, when it was
    // called off or when the folder was gone before the walk ended.
    bool Scan(const FolderItem &folder, bool recursive, const std::function<bool()> &cancelled = {});

    // What the last finished measurement found.
    std::int64_t PhysicalTotalSize() const { return mTotalSize; }
    std::int64_t FolderCount() const { return mFolders; }
    std::int64_t FileCount() const { return mFiles; }
    std::int64_t VisibleFolderCount() const { return mVisibleFolders; }
    std::int64_t VisibleFileCount() const { return mVisibleFiles; }

    // The bytes one item takes on disk, as the walk counts them (a link's
    // own); 0 when it cannot be read. Linux files have no second fork.
    static std::int64_t PhysicalFileTotalLength(const FolderItem &item);

    // What one walk adds up.
    struct Totals;

private:
    void take(const Totals &totals);

    std::int64_t mTotalSize = 0;
    std::int64_t mFolders = 0;
    std::int64_t mFiles = 0;
    std::int64_t mVisibleFolders = 0;
    std::int64_t mVisibleFiles = 0;
};
