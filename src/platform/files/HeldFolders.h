#pragma once

#include "platform/files/FolderItem.h"

#include <QByteArray>
#include <QString>
#include <deque>

// The folders that hold the items one command renames, each opened once and
// held while the command runs: the items of a folder are renamed relative to
// it (FolderItem::AddLeadingDot with its descriptor), so the rename happens in
// the very folder that was looked at and judged, whatever its path leads to by
// then, and no rename walks the path again. Only a real folder is held: a path
// whose last step is a symbolic link, or that names no folder, is not, and
// its items are renamed by their paths as ever.
class HeldFolders {
public:
    // A folder held open, with what the look at the open folder told.
    struct Folder {
        QByteArray Path;
        int Fd = -1;
        FolderItem::Identity Id;
    };

    HeldFolders() = default;
    ~HeldFolders();
    HeldFolders(const HeldFolders &) = delete;
    HeldFolders &operator=(const HeldFolders &) = delete;

    // The folder that holds the item, opened at its first request; nil when it
    // cannot be held (see above) or the item is "/".
    const Folder *Of(const FolderItem &item);
    // Where a held folder lies now, every link resolved; empty when that
    // cannot be told (the folder was removed).
    static QString PathOf(const Folder &folder);

private:
    static constexpr std::size_t kMostHeld = 8;
    // The last folders asked for, the newest last; the items of one folder
    // mostly come one after another.
    std::deque<Folder> mHeld;
    static Folder open(QByteArray path);
};
