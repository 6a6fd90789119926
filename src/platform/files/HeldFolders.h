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
// whose last step is a symbolic link, or that names no folder, is not (Of);
// the folder such a link leads to is held as a folder of its own (Behind).
// Which item a name in a held folder is, is for the caller to check
// (FolderItem::IdentityIn) before it renames it.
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
    // The folder that the path of the item's folder leads to now, every link
    // followed, held as the real folder it is; nil when the path leads to no
    // folder. For an item whose folder path ends in a link.
    const Folder *Behind(const FolderItem &item);
    // Where a held folder lies now, every link resolved; empty when that
    // cannot be told (the folder was removed).
    static QString PathOf(const Folder &folder);

private:
    static constexpr std::size_t kMostHeld = 8;
    // The last folders asked for, the newest last; the items of one folder
    // mostly come one after another.
    std::deque<Folder> mHeld;
    const Folder *held(QByteArray path);
    static Folder open(QByteArray path);
};
