#pragma once

#include "folders/DragObjectInterface.h"

#include <QHash>

#include <cstdint>
#include <functional>
#include <memory>

// Records the user selected, known by the record itself whichever view item
// draws it. A record that was freed is no longer in the set, even when
// another is made at its address. Each edit answers whether the set changed.
class SelectionSet {
public:
    bool Contains(const DragObjectInterface *record) const;
    // The record has an entry, perhaps of a freed record at its address: a
    // walk that only needs to know every entry is listed asks no more.
    bool HasEntry(const DragObjectInterface *record) const { return mRecords.contains(record); }
    bool Empty() const { return mRecords.isEmpty(); }
    // The records held, a freed one among them until it is dropped.
    std::size_t Size() const { return std::size_t(mRecords.size()); }

    bool Add(const DragObjectRef &record);
    // Makes room for this many records in all, ahead of adding them.
    void Reserve(std::size_t count) { mRecords.reserve(qsizetype(count)); }
    bool Remove(const DragObjectInterface *record);
    bool Clear();
    // Keeps the records keep answers true for, and drops any record freed meanwhile.
    bool KeepOnly(const std::function<bool(const DragObjectInterface *)> &keep);
    // Both hold the same records, the freed ones left aside.
    bool SameAs(const SelectionSet &other) const;
    // Changes with every edit, and differs between any two sets: a count of
    // the selection made at one stamp holds while the stamp does.
    std::uint64_t Stamp() const { return mStamp; }

private:
    // Open addressing: a look-up over a whole list (every item asked whether
    // it is selected) stays in a few cache lines per record, where a table of
    // linked nodes took a miss for each bucket and each node.
    QHash<const DragObjectInterface *, std::weak_ptr<DragObjectInterface>> mRecords;
    std::uint64_t mStamp = nextStamp();
    static std::uint64_t nextStamp();
    bool edited(bool changed);
};
