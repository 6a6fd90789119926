#pragma once

#include <QPoint>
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

    // Makes room for this many boxes, ahead of adding them.
    void Reserve(std::size_t boxes);
    void Add(const void *item, const QRect &box);
    // Takes out the box the item was added with: the caller keeps it, so
    // that no table of the boxes by item is kept here.
    void Remove(const void *item, const QRect &box);
    bool Occupied(const QRect &spot) const;
    // The items whose boxes hold the point, as they were added.
    std::vector<const void *> At(const QPoint &point) const;

private:
    // A bucket holds the boxes themselves: a search reads no other table.
    struct Entry {
        const void *Item;
        QRect Box;
    };

    static long long bucket(int column, int row);
    template <class F>
    void forBuckets(const QRect &r, F &&f) const;

    int mCellWidth, mCellHeight;
    std::unordered_map<long long, std::vector<Entry>> mBuckets;
};
