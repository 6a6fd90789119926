#include "folders/IdentitySet.h"

IdentitySet IdentitySet::Of(const std::vector<FolderItemRef> &items)
{
    IdentitySet set;
    for (const FolderItemRef &item : items)
        if (item)
            set.Add(item->FileIdentity());
    return set;
}

void IdentitySet::Add(const FolderItem::Identity &id)
{
    if (id.Valid)
        mIds.emplace(Key{id.Device, id.Inode}, id);
}

bool IdentitySet::Contains(const FolderItem::Identity &id) const
{
    if (!id.Valid)
        return false;
    const auto [from, to] = mIds.equal_range(Key{id.Device, id.Inode});
    for (auto it = from; it != to; ++it)
        if (it->second.SameObject(id))
            return true;
    return false;
}
