#pragma once

#include "platform/files/FolderItem.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <memory>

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

    // Folders held for one command.
    HeldFolders() = default;
    // Folders held for the rename of one item, taken from those that the
    // renames before it held, on the GUI thread until its event loop next
    // turns: one after another they cost what the renames of one command
    // cost. Each kept folder serves only while one look at its path still
    // finds the very folder held; else it is held anew. None is kept once
    // the event loop turns, so that no folder is held open (its volume kept
    // from being unmounted) while the program waits for the user.
    enum class Kept { UntilTheEventLoopTurns };
    explicit HeldFolders(Kept);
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
    using FolderRef = std::shared_ptr<const Folder>;   // closed with its last holder
    class KeptFolders;

    static constexpr std::size_t kMostHeld = 8;
    // The last folders asked for, the newest last; the items of one folder
    // mostly come one after another.
    std::deque<FolderRef> mHeld;
    bool mFromKept = false;
    const Folder *held(QByteArray path);
    FolderRef take(QByteArray path);
    static FolderRef open(QByteArray path);
};
