/*
 * Spreads a box over every grid cell it touches, so that a question about a spot or a point reads
 * just the cells there. Add, Remove and Occupied walk cells through forBuckets, while At looks
 * into a single one. Boxes in one cell may still lie apart, so both questions test the boxes
 * themselves.
 */
#include "views/icons/OccupiedCells.h"

#include <algorithm>

namespace {
int floorDiv(int a, int b)
{
    // Rounds down where plain division rounds toward zero, else cells -1 and 0 would merge: with b
    // = 10, -1 and -10 give -1, and -11 gives -2.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
}

OccupiedCells::OccupiedCells(int cellWidth, int cellHeight)
    : mCellWidth(std::max(1, cellWidth)), mCellHeight(std::max(1, cellHeight))
{
}

long long OccupiedCells::bucket(int column, int row)
{
    // The unsigned cast keeps a negative column's sign bits out of the row's upper half.
    return (static_cast<long long>(row) << 32) ^ static_cast<unsigned int>(column);
}

template <class F>
void OccupiedCells::forBuckets(const QRect &r, F &&f) const
{
    if (r.isEmpty())
        return;
    // QRect's right and bottom are the last pixels inside, so a box 10 wide at 0 stays in column 0
    // of 10-pixel cells.
    const int left = floorDiv(r.left(), mCellWidth), right = floorDiv(r.right(), mCellWidth);
    const int top = floorDiv(r.top(), mCellHeight), bottom = floorDiv(r.bottom(), mCellHeight);
    for (int cy = top; cy <= bottom; ++cy)
        for (int cx = left; cx <= right; ++cx)
            f(bucket(cx, cy));
}

void OccupiedCells::Reserve(std::size_t boxes)
{
    mBuckets.reserve(boxes);
}

void OccupiedCells::Add(const void *item, const QRect &box)
{
    forBuckets(box, [&](long long bucket) { mBuckets[bucket].push_back({item, box}); });
}

void OccupiedCells::Remove(const void *item, const QRect &box)
{
    // A box other than the one added would miss cells and leave entries behind.
    forBuckets(box, [&](long long bucket) {
        const auto list = mBuckets.find(bucket);
        if (list != mBuckets.end())
            std::erase_if(list->second, [item](const Entry &entry) { return entry.Item == item; });
    });
}

bool OccupiedCells::Occupied(const QRect &spot) const
{
    bool occupied = false;
    forBuckets(spot, [&](long long bucket) {
        // forBuckets cannot be stopped, so the remaining cells are skipped here.
        if (occupied)
            return;
        const auto list = mBuckets.find(bucket);
        if (list == mBuckets.end())
            return;
        for (const Entry &entry : list->second)
            if (entry.Box.intersects(spot)) {
                occupied = true;
                return;
            }
    });
    return occupied;
}

std::vector<const void *> OccupiedCells::At(const QPoint &point) const
{
    std::vector<const void *> items;
    const auto list = mBuckets.find(bucket(floorDiv(point.x(), mCellWidth), floorDiv(point.y(), mCellHeight)));
    if (list == mBuckets.end())
        return items;
    for (const Entry &entry : list->second)
        if (entry.Box.contains(point))
            items.push_back(entry.Item);
    return items;
}
