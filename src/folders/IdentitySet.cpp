/*
 * Matches items by device and inode, then settles the rest entry by entry: SameObject on the full
 * identity, and the name for an object that has several. Of and Add fill the multimap that
 * Contains searches.
 */
#include "folders/IdentitySet.h"

IdentitySet IdentitySet::Of(const std::vector<FolderItemRef> &items)
{
    IdentitySet set;
    for (const FolderItemRef &item : items)
        if (item)
            set.Add(*item, item->FileIdentity());
    return set;
}

void IdentitySet::Add(const FolderItem &item, const FolderItem::Identity &id)
{
    if (id.Valid)
        mItems.emplace(Key{id.Device, id.Inode}, Member{id, item.NativePath()});
}

bool IdentitySet::Contains(const FolderItem &item, const FolderItem::Identity &id) const
{
    if (!id.Valid)
        return false;
    const auto [from, to] = mItems.equal_range(Key{id.Device, id.Inode});
    for (auto it = from; it != to; ++it)
        if (it->second.Id.SameObject(id) && (!id.SeveralNames || sameName(it->second.Path, item)))
            return true;
    return false;
}

// The same name in the same folder, whatever path leads to that folder.
bool IdentitySet::sameName(const QString &path, const FolderItem &item)
{
    if (path == item.NativePath())
        return true;
    const FolderItem member(path);
    // Names are compared before folders, so the parents' identities are looked up only for equal
    // names: /a/x and /b/x match when /a and /b lead to one folder.
    if (member.NameView() != item.NameView())
        return false;
    const FolderItem::Identity folder = FolderItem(member.ParentPath()).FollowedIdentity();
    return folder.SameObject(FolderItem(item.ParentPath()).FollowedIdentity());
}
