#include "platform/files/CheckedRename.h"

#include "platform/core/Console.h"
#include "platform/files/InodeGeneration.h"

#include <atomic>
#include <sys/vfs.h>

namespace {
// The type statfs gives an overlay mount (linux/magic.h).
constexpr long kOverlayType = 0x794c7630;

std::atomic<CheckedRename::Between> gBetween = nullptr;
}

CheckedRename::Outcome CheckedRename::Rename(FolderItem &item, int folderFd, const FolderItem::Identity &object,
                                             Change change, const QString &newName, Found *found)
{
    if (!holds(item, folderFd, object))
        return Outcome::NotTheItem;
    if (const Between between = gBetween.load(std::memory_order_relaxed))
        between();
    const QString before = item.Name();
    if (!renamed(item, folderFd, change, newName))
        return Outcome::Failed;
    FolderItem::Identity seen;
    if (holds(item, folderFd, object, &seen) || copiedUp(folderFd, object, seen)) {
        if (found)
            found->Renamed = seen;
        return Outcome::Renamed;
    }
    QString otherAt;
    if (givenBack(item, folderFd, before, otherAt))
        return Outcome::NotTheItem;
    if (found)
        found->OtherAt = otherAt;
    return Outcome::OtherLeftRenamed;
}

// By the name alone, in the folder held open, a link never followed; where
// the item is told by its generation, the object found is asked for it.
bool CheckedRename::holds(const FolderItem &item, int folderFd, const FolderItem::Identity &object,
                          FolderItem::Identity *seen)
{
    FolderItem::Identity id = item.IdentityIn(folderFd);
    if (object.HasGeneration && id.Valid)
        id = InodeGeneration::AddedIn(folderFd, item.NativeName().data(), id);
    if (seen)
        *seen = id;
    return id.SameObject(object) && (!object.HasGeneration || id.HasGeneration);
}

// On an overlay mount the inode number of an object lasts across its copy
// up, its birth time does not (nor does the overlay tell a generation): the
// same device and inode, of an object whose birth time alone differs, is
// the object copied up by the rename. Asked only of a look that did not
// find the object, so that no other rename pays for it.
bool CheckedRename::copiedUp(int folderFd, const FolderItem::Identity &object, const FolderItem::Identity &seen)
{
    if (!seen.Valid || !object.Valid || seen.Device != object.Device || seen.Inode != object.Inode || !seen.HasBirth
        || !object.HasBirth || object.HasGeneration)
        return false;
    struct statfs fs;
    return ::fstatfs(folderFd, &fs) == 0 && static_cast<long>(fs.f_type) == kOverlayType;
}

bool CheckedRename::renamed(FolderItem &item, int folderFd, Change change, const QString &newName)
{
    switch (change) {
    case Change::AddDot: return item.AddLeadingDot(folderFd);
    case Change::RemoveDot: return item.RemoveLeadingDot(folderFd);
    case Change::Named: return item.SetName(newName, folderFd);
    }
    return false;
}

// The object renamed is not ours: it goes back to the name it had. Where
// something took that name meanwhile, nothing is replaced, and the object
// stays where the rename put it (`otherAt`), for the caller to tell.
bool CheckedRename::givenBack(FolderItem &item, int folderFd, const QString &name, QString &otherAt)
{
    const QString moved = item.NativePath();
    if (item.SetName(name, folderFd))
        return true;
    otherAt = moved;
    Console::WriteLine(QStringLiteral("Shadebox: another item took the place of a listed item while it was renamed; "
                                      "it is left at %1, as its name is taken by now")
                           .arg(moved));
    // The caller's item keeps the path it had.
    item = FolderItem(item.ParentPath() + QLatin1Char('/') + name);
    return false;
}

void CheckedRename::SetBetweenForTesting(Between between)
{
    gBetween = between;
}
