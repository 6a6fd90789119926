#pragma once

#include "views/icons/DraggableObject.h"
#include "views/icons/OccupiedCells.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

// The icon view's items as a screen reader reads them: row by row, each row
// from the left (items at one place in the array's order), with each item's
// place in that order and, once a point is asked for, the grid cells each
// item's box covers. A screen reader asks of every item in turn after each
// change of the list (its name, its index, the item under a point): the
// order is made once for a state of the items and kept while that state
// holds, so that each question costs the same at any length of the list.
class ReadingOrder {
public:
    // What the order was made from: the array, its length, and the view's
    // counts of the moves of its items and of the other changes of their
    // boxes (a new icon size, a label laid out again).
    struct State {
        const void *Array = nullptr;
        std::size_t Count = 0;
        std::uint64_t Moves = 0;
        std::uint64_t Reshaped = 0;
        bool operator==(const State &) const = default;
    };
    using BoxOf = std::function<QRect(const DraggableObject &)>;

    // Makes the order anew unless it was made at this state.
    void Follow(const std::vector<DraggableObjectRef> &items, const State &state);
    // Lets the items go; the next Follow makes the order anew.
    void Clear();

    std::size_t Size() const { return mOrder.size(); }
    // Nil past the end.
    const DraggableObjectRef *At(int index) const;
    // -1 for an item the order does not hold.
    int IndexOf(const DraggableObject *item) const;
    // The item whose box holds the point (content coordinates), the one
    // drawn on top (the latest in the array, `stack`) where several do; nil
    // for none. The cells are made at the first point asked, in cells of
    // that size; each answer is checked against the item's box as it is now.
    // An item's place in the array is its Index where that names it there
    // (the view numbers its items again as it restacks them), else its place
    // as the order was made (an array put in place whole keeps its numbers).
    const DraggableObject *Under(const QPoint &point, const BoxOf &boxOf, QSize cell,
                                 const std::vector<DraggableObjectRef> &stack) const;

private:
    std::vector<DraggableObjectRef> mOrder;
    // Each item's place in the reading order, and in the array as the order
    // was made.
    struct Places {
        int Read = 0;
        std::size_t Stacked = 0;
    };
    std::unordered_map<const DraggableObject *, Places> mIndex;
    std::optional<State> mMade;
    mutable std::optional<OccupiedCells> mCells;
    mutable QSize mCellSize;
};
