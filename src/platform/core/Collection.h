/*
 * Holds values in the order they were added, reached by numbers from 1 to Count, so an empty
 * collection has no valid number.
 */
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Variant.h"

#include <memory>
#include <vector>

// A list of values numbered from 1.
class Collection : public Object {
public:
    int Count() const { return int(mItems.size()); }
    void Add(const Variant &value) { mItems.push_back(value); }
    // OutOfBoundsException outside 1..Count.
    Variant Item(int index) const;
    // Replaces an existing item; the number Count + 1 raises, and growing the list is left to Add.
    void SetItem(int index, const Variant &value);
    void Remove(int index);
    void Clear() { mItems.clear(); }

private:
    void check(int index) const;
    std::vector<Variant> mItems;
};

using CollectionRef = std::shared_ptr<Collection>;
inline CollectionRef NewCollection()
{
    return std::make_shared<Collection>();
}
