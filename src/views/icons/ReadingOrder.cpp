/*
 * Sorts the items by top, then left, and finds an item's place in that order or the item under a
 * point. Follow comes first and does the sorting; Under builds its cells from that order when a
 * point is asked for. The order holds references to the items, which keeps the bare pointers in
 * the index and the cells valid until the next Follow or Clear.
 */
#include "views/icons/ReadingOrder.h"

#include <algorithm>

void ReadingOrder::Follow(const std::vector<DraggableObjectRef> &items, const State &state)
{
    if (mMade == state)
        return;
    std::unordered_map<const DraggableObject *, Places> places;
    places.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        places[items[i].get()].Stacked = i;
    mOrder = items;
    // Stable, so that items at one place keep the array's order.
    std::stable_sort(mOrder.begin(), mOrder.end(), [](const DraggableObjectRef &a, const DraggableObjectRef &b) {
        return a->Top != b->Top ? a->Top < b->Top : a->Left < b->Left;
    });
    for (std::size_t i = 0; i < mOrder.size(); ++i)
        places[mOrder[i].get()].Read = int(i);
    mIndex = std::move(places);
    // The cells name items of the former order and boxes that may have changed.
    mCells.reset();
    mMade = state;
}

void ReadingOrder::Clear()
{
    mOrder.clear();
    mIndex.clear();
    mCells.reset();
    mMade.reset();
}

const DraggableObjectRef *ReadingOrder::At(int index) const
{
    return index >= 0 && std::size_t(index) < mOrder.size() ? &mOrder[std::size_t(index)] : nullptr;
}

int ReadingOrder::IndexOf(const DraggableObject *item) const
{
    const auto at = mIndex.find(item);
    return at == mIndex.end() ? -1 : at->second.Read;
}

const DraggableObject *ReadingOrder::Under(const QPoint &point, const BoxOf &boxOf, QSize cell,
                                           const std::vector<DraggableObjectRef> &stack) const
{
    if (!mCells || mCellSize != cell) {
        mCells.emplace(cell.width(), cell.height());
        mCells->Reserve(mOrder.size());
        for (const DraggableObjectRef &item : mOrder)
            mCells->Add(item.get(), boxOf(*item));
        mCellSize = cell;
    }
    // A higher rank is drawn above. Index counts only if the array holds this very item there;
    // otherwise the place noted by Follow decides.
    const auto rank = [this, &stack](const DraggableObject *item) {
        const std::size_t at = std::size_t(item->Index);
        if (item->Index >= 0 && at < stack.size() && stack[at].get() == item)
            return at;
        const auto made = mIndex.find(item);
        return made == mIndex.end() ? 0 : made->second.Stacked;
    };
    const DraggableObject *top = nullptr;
    for (const void *candidate : mCells->At(point)) {
        const auto *item = static_cast<const DraggableObject *>(candidate);
        // The cells keep the boxes as they were when built, so the present box is asked again.
        if (boxOf(*item).contains(point) && (!top || rank(item) > rank(top)))
            top = item;
    }
    return top;
}
