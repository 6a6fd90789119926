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
