#pragma once

#include "folders/DragObjectInterface.h"

#include <functional>
#include <memory>
#include <unordered_map>

// Records the user selected, known by the record itself whichever view item
// draws it. A record that was freed is no longer in the set, even when
// another is made at its address. Each edit answers whether the set changed.
class SelectionSet {
public:
    bool Contains(const DragObjectInterface *record) const;
    // The record has an entry, perhaps of a freed record at its address: a
    // walk that only needs to know every entry is listed asks no more.
    bool HasEntry(const DragObjectInterface *record) const { return mRecords.contains(record); }
    bool Empty() const { return mRecords.empty(); }
    // The records held, a freed one among them until it is dropped.
    std::size_t Size() const { return mRecords.size(); }

    bool Add(const DragObjectRef &record);
    // Makes room for this many records in all, ahead of adding them.
    void Reserve(std::size_t count) { mRecords.reserve(count); }
    bool Remove(const DragObjectInterface *record);
    bool Clear();
    // Keeps the records keep answers true for, and drops any record freed meanwhile.
    bool KeepOnly(const std::function<bool(const DragObjectInterface *)> &keep);
    // Both hold the same records, the freed ones left aside.
    bool SameAs(const SelectionSet &other) const;

private:
    std::unordered_map<const DragObjectInterface *, std::weak_ptr<DragObjectInterface>> mRecords;
};
