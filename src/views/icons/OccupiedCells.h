#pragma once

#include <QRect>
#include <cstddef>
#include <unordered_map>
#include <vector>

// Where the icon view's items lie, bucketed by grid cells, so that a
// free-cell search asks only the items near the spot it tries. It answers as
// a walk over all items would: a box counts when it shares more than an edge
// with the spot. An item is known by any address that names it.
class OccupiedCells {
public:
    OccupiedCells(int cellWidth, int cellHeight);

    // Makes room for this many items, ahead of adding them.
    void Reserve(std::size_t items);
    void Add(const void *item, const QRect &box);
    // Takes the item's box out and answers it; an empty box for an item not
    // in.
    QRect Remove(const void *item);
    bool Occupied(const QRect &spot) const;

private:
    // A bucket holds the boxes themselves: a search reads no other table.
    struct Entry {
        const void *Item;
        QRect Box;
    };

    template <class F>
    void forBuckets(const QRect &r, F &&f) const;

    int mCellWidth, mCellHeight;
    std::unordered_map<long long, std::vector<Entry>> mBuckets;
    std::unordered_map<const void *, QRect> mBoxes;
};
