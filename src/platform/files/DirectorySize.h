#pragma once

#include <cstdint>

class FolderItem;

// Measures the bytes of a folder and everything in it, as `du -sb` counts them:
// the length of every file, folder and symbolic link (links are not followed),
// the folder itself included, each hard-linked file once. Folders that cannot
// be read count with what could be read of them. The walk gives the other
// cooperative threads a turn as it goes.
class DirectorySize {
public:
    // Measures the folder, descending into its folders when recursive. The
    // walk may take `ticks` sixtieths of a second of its own time (time spent
    // while other threads run does not count); true when it finished within
    // that budget, false when it gave up (the totals are then those of the last
    // finished measurement).
    bool Update(const FolderItem &folder, bool recursive, int ticks);

    // The bytes, the folders and the files (links included) that the last
    // finished measurement counted; the measured folder counts as a folder.
    std::int64_t PhysicalTotalSize() const { return mTotalSize; }
    std::int64_t FolderCount() const { return mFolders; }
    std::int64_t FileCount() const { return mFiles; }

    // The length of one item's data (a link's own length); 0 when it cannot
    // be read. Linux files have no second fork.
    static std::int64_t PhysicalFileTotalLength(const FolderItem &item);

private:
    std::int64_t mTotalSize = 0;
    std::int64_t mFolders = 0;
    std::int64_t mFiles = 0;
};
