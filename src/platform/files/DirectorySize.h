#pragma once

#include <cstdint>
#include <functional>

class FolderItem;

// Measures the bytes of a folder and everything in it, as `du -sb` counts them:
// the length of every file, folder and symbolic link (links are not followed),
// the folder itself included, each hard-linked file once. Folders that cannot
// be read count with what could be read of them. The walk gives the other
// cooperative threads a turn as it goes.
//
// It also counts the folders and the files (links among them, and each name of
// a hard-linked file) below the measured folder, which itself is not counted:
// all of them, and the visible
// ones, those whose path from the measured folder passes no name beginning
// with "." (what a file manager shows without its hidden items).
class DirectorySize {
public:
    // Skip what lies inside folders whose name begins with "." (the folders
    // themselves still count). Off: the whole tree, as `du -sb` measures it.
    bool IgnoreHiddenFolderContent = false;

    // A measurement on a budget, for sorting by size: the walk may take
    // `ticks` sixtieths of a second of its own time (time spent while other
    // threads run does not count); true when it finished within that budget,
    // false when it gave up (the totals are then those of the last finished
    // measurement).
    bool Update(const FolderItem &folder, bool recursive, int ticks);

    // A complete measurement that may be called off: the walk gives the other
    // threads a turn after every `ticks` sixtieths of a second of its own (0:
    // after every batch of entries) and asks `cancelled` right after each turn.
    // False, with the totals left as they were, when it was called off or when
    // the folder was gone before the walk ended.
    bool Scan(const FolderItem &folder, bool recursive, int ticks, const std::function<bool()> &cancelled = {});

    // What the last finished measurement found.
    std::int64_t PhysicalTotalSize() const { return mTotalSize; }
    std::int64_t FolderCount() const { return mFolders; }
    std::int64_t FileCount() const { return mFiles; }
    std::int64_t VisibleFolderCount() const { return mVisibleFolders; }
    std::int64_t VisibleFileCount() const { return mVisibleFiles; }

    // The length of one item's data (a link's own length); 0 when it cannot
    // be read. Linux files have no second fork.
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
