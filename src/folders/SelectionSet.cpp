#include "folders/SelectionSet.h"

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
