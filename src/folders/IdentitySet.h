#pragma once

#include "platform/files/FolderItem.h"

#include <QString>
#include <unordered_map>
#include <vector>

// Items known by their file-system objects (device and inode, with the birth
// time where the file system keeps one), so that many items can be matched
// against many in one pass. A file of several names (hard links) is an item
// under each of its names, so its items are told apart by their names too.
// Objects that could not be looked at are in no set.
class IdentitySet {
public:
    // The items, each looked at once; nil items are left out.
    static IdentitySet Of(const std::vector<FolderItemRef> &items);

    // Room for this many items: a set that grows item by item to tens of
    // thousands moves every item it holds each time it doubles, in one go.
    void Reserve(std::size_t count) { mItems.reserve(count); }
    // The item, whose object `id` is.
    void Add(const FolderItem &item, const FolderItem::Identity &id);
    // An item of the set is this one: the same object
    // (FolderItem::Identity::SameObject) under the same name in the same
    // folder, or under any path when the object has one name.
    bool Contains(const FolderItem &item, const FolderItem::Identity &id) const;

private:
    struct Key {
        std::uint64_t Device;
        std::uint64_t Inode;
        bool operator==(const Key &) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key &k) const { return std::hash<std::uint64_t>()(k.Inode * 31 + k.Device); }
    };
    struct Member {
        FolderItem::Identity Id;
        QString Path;
    };
    static bool sameName(const QString &path, const FolderItem &item);
    std::unordered_multimap<Key, Member, Hash> mItems;
};
