/*
 * Turns a record pointer into its list index through a hash, believing an entry only once the list
 * itself confirms it.
 */
#include "folders/ListedPlaces.h"

#include "folders/ItemList.h"

#include <atomic>

namespace {
std::atomic<std::uint64_t> gMade{0};
}

std::uint64_t ListedPlaces::Made()
{
    return gMade.load();
}

int ListedPlaces::Find(const ListedItems &items, const DragObjectInterface *record)
{
    if (mOf != &items)
        make(items);
    const auto found = mPlaces.constFind(record);
    if (found != mPlaces.cend() && heldAt(items, record, *found))
        return *found;
    // Misplaced, the list's order changed; missed, the record is not listed,
    // unless entries joined the list since (its length tells).
    const bool stale = found != mPlaces.cend() || items.Count() != mListed;
    // With 13 entries now against 10 indexed, a miss rebuilds, unless this slice already did; -1
    // may then mean not found yet.
    if (mMadeThisSlice || !stale)
        return -1;
    make(items);
    const auto again = mPlaces.constFind(record);
    return again != mPlaces.cend() && heldAt(items, record, *again) ? *again : -1;
}

bool ListedPlaces::heldAt(const ListedItems &items, const DragObjectInterface *record, int at)
{
    // Length goes first: after removals an old place may lie past the end.
    return at < items.Count() && items.ObjectPointerAt(at) == record;
}

void ListedPlaces::make(const ListedItems &items)
{
    ++gMade;
    mPlaces.clear();
    mPlaces.reserve(items.Count());
    // A record listed twice keeps its last index, as insert replaces.
    for (int i = 0; i < items.Count(); ++i)
        mPlaces.insert(items.ObjectPointerAt(i), i);
    mOf = &items;
    mListed = items.Count();
    mMadeThisSlice = true;
}
