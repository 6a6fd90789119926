#pragma once

#include "platform/files/FolderItem.h"

#include <QString>

// The rename of a listed item acts on that item or on nothing. Another
// program may put another object under the item's name at any moment (swap
// the two names, or replace the file): the name is looked at in the folder
// held open right before the rename, and the name it was renamed to right
// after it. Where the first look does not find the item, nothing is renamed;
// where the second does not, the object renamed is another one that took
// the item's name in between, and it is given its name back, without
// replacing whatever took that name meanwhile.
//
// On an overlay mount the first rename of a file of a lower layer copies it
// up: the object keeps its device and inode number there, but takes the
// birth time of its copy. The look after the rename takes that for the same
// object, and the caller learns the identity it has from then on.
class CheckedRename {
public:
    // What the rename does to the item's name.
    enum class Change { AddDot, RemoveDot, Named };
    enum class Outcome {
        Renamed,
        // The system refused the rename: item.LastErrorCode() tells why.
        Failed,
        // The name no longer held the item: nothing of it was renamed.
        NotTheItem,
        // Another object had taken the item's name and was renamed in its
        // place; its name was taken again before it could be given back, so
        // it stays under the new name (Found::OtherAt).
        OtherLeftRenamed,
    };
    // What the rename found besides.
    struct Found {
        // Renamed: the object under its new name, as a look after the
        // rename tells it.
        FolderItem::Identity Renamed;
        // OtherLeftRenamed: the path the other object has now.
        QString OtherAt;
    };

    // Renames the item that `object` identifies (as a look at it told, with
    // its generation where one tells it) in the folder held open by
    // folderFd, as FolderItem::AddLeadingDot, RemoveLeadingDot or SetName
    // (`newName`, for Named) would. On Renamed, item names the renamed
    // object; otherwise its path is as it was.
    static Outcome Rename(FolderItem &item, int folderFd, const FolderItem::Identity &object, Change change,
                          const QString &newName = QString(), Found *found = nullptr);

    // Tests: called between the first look and the rename, as another
    // program could act there.
    using Between = void (*)();
    static void SetBetweenForTesting(Between between);

private:
    static bool holds(const FolderItem &item, int folderFd, const FolderItem::Identity &object,
                      FolderItem::Identity *seen = nullptr);
    static bool copiedUp(int folderFd, const FolderItem::Identity &object, const FolderItem::Identity &seen);
    static bool renamed(FolderItem &item, int folderFd, Change change, const QString &newName);
    static bool givenBack(FolderItem &item, int folderFd, const QString &name, QString &otherAt);
};
