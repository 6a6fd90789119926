#pragma once

#include "platform/files/FolderItem.h"

#include <unordered_map>
#include <vector>

// File-system objects known by their identity (device and inode, with the
// birth time where the file system keeps one), so that many items can be
// matched against many in one pass. Objects that could not be looked at
// are in no set.
class IdentitySet {
public:
    // The objects of the items, each looked at once; nil items are left out.
    static IdentitySet Of(const std::vector<FolderItemRef> &items);

    void Add(const FolderItem::Identity &id);
    // An object of the set is the same object as `id` (FolderItem::Identity::SameObject).
    bool Contains(const FolderItem::Identity &id) const;

private:
    struct Key {
        std::uint64_t Device;
        std::uint64_t Inode;
        bool operator==(const Key &) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key &k) const { return std::hash<std::uint64_t>()(k.Inode * 31 + k.Device); }
    };
    std::unordered_multimap<Key, FolderItem::Identity, Hash> mIds;
};
