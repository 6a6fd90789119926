#include "folders/SelectionSet.h"

#include <algorithm>

bool SelectionSet::Contains(const DragObjectInterface *record) const
{
    if (mRecords.empty() || !record)
        return false;
    const auto at = mRecords.find(record);
    return at != mRecords.end() && !at->second.expired();
}

bool SelectionSet::Add(const DragObjectRef &record)
{
    if (!record)
        return false;
    auto [at, added] = mRecords.try_emplace(record.get(), record);
    if (added)
        return true;
    // The address of a freed record, now another's.
    if (!at->second.expired())
        return false;
    at->second = record;
    return true;
}

bool SelectionSet::Remove(const DragObjectInterface *record)
{
    const auto at = mRecords.find(record);
    if (at == mRecords.end())
        return false;
    const bool wasSelected = !at->second.expired();
    mRecords.erase(at);
    return wasSelected;
}

bool SelectionSet::Clear()
{
    bool any = false;
    for (const auto &entry : mRecords)
        any = any || !entry.second.expired();
    mRecords.clear();
    return any;
}

bool SelectionSet::KeepOnly(const std::function<bool(const DragObjectInterface *)> &keep)
{
    bool changed = false;
    for (auto at = mRecords.begin(); at != mRecords.end();) {
        if (at->second.expired()) {
            at = mRecords.erase(at);
        } else if (!keep(at->first)) {
            at = mRecords.erase(at);
            changed = true;
        } else {
            ++at;
        }
    }
    return changed;
}

// The other set may be a long selection of records freed since: each of
// ours is looked for there, and the two counted.
bool SelectionSet::SameAs(const SelectionSet &other) const
{
    const auto theirs = std::size_t(std::count_if(other.mRecords.begin(), other.mRecords.end(),
                                                  [](const auto &entry) { return !entry.second.expired(); }));
    if (theirs > mRecords.size())
        return false;
    std::size_t ours = 0;
    for (const auto &[record, held] : mRecords) {
        if (held.expired())
            continue;
        if (!other.Contains(record))
            return false;
        ++ours;
    }
    return ours == theirs;
}
