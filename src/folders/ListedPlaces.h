#pragma once

#include <QHash>

#include <cstdint>

class DragObjectInterface;
class ListedItems;

// Where records stand in the list, for a long run of look-ups spread over
// many turns of the event loop (a burst of records the watch told of,
// redrawn in slices). The index of the list is made once and kept from
// slice to slice: each place it gives is checked against the list. It is
// made again, at most once a slice, for a record it misplaces (a click that
// brought an item to the front, a remove between two slices) or misses while
// the list's length changed since (an add). Made anew for each slice, it cost
// a walk of the whole list per slice: over 50,000 items longer than the
// slice itself.
class ListedPlaces {
public:
    // A new slice begins: a record the index misses may have it made again.
    void NewSlice() { mMadeThisSlice = false; }
    // Where the record stands in items now; -1 when it is not listed.
    int Find(const ListedItems &items, const DragObjectInterface *record);
    // Whether the index was made during this slice (its time is then spent).
    bool MadeThisSlice() const { return mMadeThisSlice; }
    // How many times an index was made, in all: the tests' count of walks.
    static std::uint64_t Made();

private:
    void make(const ListedItems &items);
    // A place is taken only where the list still holds the record.
    static bool heldAt(const ListedItems &items, const DragObjectInterface *record, int at);

    QHash<const DragObjectInterface *, int> mPlaces;
    const ListedItems *mOf = nullptr;
    int mListed = 0;   // the list's length when the index was made
    bool mMadeThisSlice = false;
};
