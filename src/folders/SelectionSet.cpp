/*
 * Keeps a selection as weak references keyed by record address, so selecting a record does not
 * keep it alive, and a freed one counts as not selected. Edits go through edited(), which takes a
 * new stamp from a counter shared by all sets. Freed entries stay in the map until an edit drops
 * or reuses them.
 */
#include "folders/SelectionSet.h"

#include <algorithm>
#include <atomic>
#include <utility>

std::uint64_t SelectionSet::nextStamp()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

bool SelectionSet::edited(bool changed)
{
    if (changed)
        mStamp = nextStamp();
    return changed;
}

bool SelectionSet::Contains(const DragObjectInterface *record) const
{
    if (mRecords.isEmpty() || !record)
        return false;
    const auto at = mRecords.constFind(record);
    return at != mRecords.cend() && !at->expired();
}

bool SelectionSet::Add(const DragObjectRef &record)
{
    if (!record)
        return false;
    std::weak_ptr<DragObjectInterface> &held = mRecords[record.get()];
    // A new entry, or the address of a freed record, now another's.
    if (!held.expired())
        return false;
    held = record;
    return edited(true);
}

bool SelectionSet::Remove(const DragObjectInterface *record)
{
    const auto at = mRecords.find(record);
    if (at == mRecords.end())
        return false;
    // Read before the erase, which invalidates the iterator.
    const bool wasSelected = !at->expired();
    mRecords.erase(at);
    // Dropping a freed record's entry also renews the stamp, though the result is then false.
    edited(true);
    return wasSelected;
}

bool SelectionSet::Clear()
{
    bool any = false;
    for (const auto &held : std::as_const(mRecords))
        any = any || !held.expired();
    // Must precede clear(), since it tests whether there were entries.
    edited(!mRecords.isEmpty());
    mRecords.clear();
    return any;
}

bool SelectionSet::KeepOnly(const std::function<bool(const DragObjectInterface *)> &keep)
{
    bool changed = false;
    for (auto at = mRecords.begin(); at != mRecords.end();) {
        if (at->expired()) {
            at = mRecords.erase(at);
        } else if (!keep(at.key())) {
            at = mRecords.erase(at);
            changed = true;
        } else {
            ++at;
        }
    }
    // Purging only freed records keeps the stamp: they already counted as unselected.
    edited(changed);
    return changed;
}

// The other set may be a long selection of records freed since: each of
// ours is looked for there, and the two counted.
bool SelectionSet::SameAs(const SelectionSet &other) const
{
    const auto theirs = std::size_t(std::count_if(other.mRecords.cbegin(), other.mRecords.cend(),
                                                  [](const auto &held) { return !held.expired(); }));
    if (theirs > Size())
        return false;
    std::size_t ours = 0;
    for (auto at = mRecords.cbegin(); at != mRecords.cend(); ++at) {
        if (at->expired())
            continue;
        if (!other.Contains(at.key()))
            return false;
        ++ours;
    }
    // Ours {A, B} against {A, B, C} passes each lookup, but 2 differs from 3.
    return ours == theirs;
}
