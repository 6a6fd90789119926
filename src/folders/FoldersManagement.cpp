/*
 * Answers short questions about an item's permissions, identity and lock by asking the item
 * itself; a nil item throws in the permission test but gives false in the others.
 */
#include "folders/FoldersManagement.h"

#include "platform/core/Exceptions.h"

bool FoldersManagement::GetFolderPermissions(const FolderItemRef &item)
{
    if (!item)
        throw NilObjectException();
    FolderItemRef parent = item->Parent();
    if (!parent)
        throw NilObjectException();
    // Renaming changes the parent's entries, so the parent must be writeable too.
    return item->IsWriteable() && parent->IsWriteable();
}

bool FoldersManagement::Equal(const FolderItemRef &a, const FolderItemRef &b)
{
    if (!a || !b)
        return false;
    return a->FileIdentity().SameObject(b->FileIdentity());
}

bool FoldersManagement::isLocked(const FolderItemRef &item)
{
    return item && item->Locked();
}

bool FoldersManagement::isLocked(const FolderItemRef &item, const FolderItem::Status &look)
{
    return item && item->Locked(look);
}
