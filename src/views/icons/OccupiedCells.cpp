#include "views/icons/OccupiedCells.h"

#include <algorithm>

namespace {
int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
}

OccupiedCells::OccupiedCells(int cellWidth, int cellHeight)
    : mCellWidth(std::max(1, cellWidth)), mCellHeight(std::max(1, cellHeight))
{
}

template <class F>
void OccupiedCells::forBuckets(const QRect &r, F &&f) const
{
    if (r.isEmpty())
        return;
    const int left = floorDiv(r.left(), mCellWidth), right = floorDiv(r.right(), mCellWidth);
    const int top = floorDiv(r.top(), mCellHeight), bottom = floorDiv(r.bottom(), mCellHeight);
    for (int cy = top; cy <= bottom; ++cy)
        for (int cx = left; cx <= right; ++cx)
            f((static_cast<long long>(cy) << 32) ^ static_cast<unsigned int>(cx));
}

void OccupiedCells::Add(const void *item, const QRect &box)
{
    mBoxes[item] = box;
    forBuckets(box, [&](long long bucket) { mBuckets[bucket].push_back(item); });
}

QRect OccupiedCells::Remove(const void *item)
{
    const auto found = mBoxes.find(item);
    if (found == mBoxes.end())
        return {};
    const QRect box = found->second;
    forBuckets(box, [&](long long bucket) {
        auto &list = mBuckets[bucket];
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    });
    mBoxes.erase(found);
    return box;
}

bool OccupiedCells::Occupied(const QRect &spot) const
{
    bool occupied = false;
    forBuckets(spot, [&](long long bucket) {
        if (occupied)
            return;
        const auto list = mBuckets.find(bucket);
        if (list == mBuckets.end())
            return;
        for (const void *item : list->second)
            if (mBoxes.at(item).intersects(spot)) {
                occupied = true;
                return;
            }
    });
    return occupied;
}
