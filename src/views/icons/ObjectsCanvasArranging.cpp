// Arranging the items by a sort key: at once for a command of the view, and
// in slices of time as a long add that keeps the view arranged ends; and
// the Clean Up of many items in slices.
#include "views/icons/ObjectsCanvas.h"

#include "platform/core/Date.h"
#include "platform/core/TextCollation.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/threads/TimeSlices.h"
#include "views/icons/FreeCells.h"
#include "views/icons/OccupiedCells.h"

#include <algorithm>
#include <numeric>

namespace {
// Sort values made comparable with the first item's kind; a value of another
// kind is taken as that kind (nothing as 0 or the empty text).
enum class SortKind { Number, Date, Text, None };

SortKind kindOf(const Variant &v)
{
    switch (v.type()) {
    case Variant::Type::Int32:
    case Variant::Type::Int64:
    case Variant::Type::Double: return SortKind::Number;
    case Variant::Type::Date: return SortKind::Date;
    case Variant::Type::String: return SortKind::Text;
    default: return SortKind::None;
    }
}

Variant asKind(const Variant &v, SortKind kind)
{
    switch (kind) {
    case SortKind::Number:
        if (v.IsNumeric())
            return v.DoubleValue();
        return v.type() == Variant::Type::String ? v.StringValue().toDouble() : 0.0;
    case SortKind::Date: return v.type() == Variant::Type::Date ? v.DateValue().TotalSeconds : 0.0;
    case SortKind::Text:
        if (v.type() == Variant::Type::String)
            return v;
        if (v.IsNull())
            return QString();
        return v.IsNumeric() ? Variant(QString::number(v.DoubleValue())) : Variant(QString());
    case SortKind::None: break;
    }
    return {};
}

// How many items are placed between two looks at the time.
constexpr std::ptrdiff_t kPlacedBetweenLooks = 256;
}

// The items in the order of the key; nothing when the key sorts nothing.
// Equal values keep their order; names are in the desktop's order. Given
// slices, the event loop turns whenever one is over while the values are read.
std::optional<std::vector<DraggableObjectRef>> ObjectsCanvas::sortedBy(const std::vector<DraggableObjectRef> &list,
                                                                       int key, TimeSlices *slices)
{
    if (list.empty())
        return std::nullopt;
    const SortKind kind = kindOf(list.front()->SortData(key));
    if (kind == SortKind::None)
        return std::nullopt;
    std::vector<Variant> values;
    std::vector<QCollatorSortKey> texts;
    values.reserve(list.size());
    {
        // Each item asks whether its watch reported a change; what the
        // watches reported is read once for a slice.
        std::optional<FolderChangedNotification::Batch> batch(std::in_place);
        for (const DraggableObjectRef &item : list) {
            values.push_back(asKind(item->SortData(key), kind));
            if (kind == SortKind::Text)
                texts.push_back(TextCollation::SortKey(values.back().StringValue()));
            if (!slices)
                continue;
            // Sliced, the other cooperative threads (a save, a pass) take
            // their turns as in a command's slices.
            YieldToOtherThreads();
            if (slices->Due()) {
                batch.reset();
                slices->Turn();
                batch.emplace();
            }
        }
    }
    // The sort begins a slice of its own.
    if (slices && slices->Due())
        slices->Turn();
    const auto before = [&](size_t a, size_t b) {
        return kind == SortKind::Text ? texts[a].compare(texts[b]) < 0 : Variant::Compare(values[a], values[b]) < 0;
    };
    std::vector<size_t> order(list.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<DraggableObjectRef> sorted;
    sorted.reserve(list.size());
    for (size_t i : order)
        sorted.push_back(list[i]);
    return sorted;
}

void ObjectsCanvas::Cleanup(int key)
{
    const OrderChange told(*this);
    const ObjectArrayRef array = mObjects;
    EnteredSection lock(array->Busy);
    std::vector<DraggableObjectRef> &list = array->Items;
    if (list.empty())
        return;
    if (std::optional<std::vector<DraggableObjectRef>> sorted = sortedBy(list, key, nullptr))
        list = std::move(*sorted);
    UpdateObjectsIndex();
    Arrange(list);
    AdjustSize(false, false);
    Refresh();
}

void ObjectsCanvas::Arrange(const std::vector<DraggableObjectRef> &list)
{
    const OrderChange told(*this);
    const ObjectArrayRef array = mObjects;
    EnteredSection lock(array->Busy);
    arrange(list.begin(), list.end(), QPoint(StartVerticalGrid(), FirstRowTop()));
}

// What the user asks of a long list (Arrange By, Keep Arranged) and the end
// of a long add that keeps the view arranged: the sort values are read, and
// the items placed, a slice at a time, with the event loop turning between
// slices as in a command's; the user's input waits meanwhile. The list is
// taken as it stands; had it changed by the time the values are read, it is
// arranged at once.
void ObjectsCanvas::arrangeInSlices(int key)
{
    const ObjectArrayRef array = mObjects;
    const std::vector<DraggableObjectRef> list = array->Items;
    if (list.empty())
        return;
    TimeSlices slices(TimeSlices::kSlice / 2);
    const std::optional<std::vector<DraggableObjectRef>> sorted = sortedBy(list, key, &slices);
    if (slices.Due())
        slices.Turn();
    if (mObjects != array || array->Items != list) {
        Cleanup(key);
        return;
    }
    const std::vector<DraggableObjectRef> &placed = sorted ? *sorted : list;
    {
        EnteredSection lock(array->Busy);
        if (sorted)
            array->Items = *sorted;
        UpdateObjectsIndex();
    }
    QPoint at(StartVerticalGrid(), FirstRowTop());
    for (auto first = placed.begin(); first != placed.end();) {
        const auto last = first + std::min(kPlacedBetweenLooks, placed.end() - first);
        {
            EnteredSection lock(array->Busy);
            at = arrange(first, last, at);
        }
        first = last;
        if (slices.Due()) {
            Refresh();
            slices.Turn();
        }
    }
    // The content's new size takes a walk of every item: a slice of its own.
    AdjustSize(false, false);
    Refresh();
    if (slices.Due())
        slices.Turn();
}

// Clean Up of many items: the occupied and free cells are indexed, and the
// items placed, a slice at a time with the event loop turning between
// slices, as in arrangeInSlices. Should the list or an item's place or the
// grid change meanwhile, the rest is placed at once over a fresh index; a
// view given another list is left to it.
void ObjectsCanvas::cleanUpInSlices(const std::vector<DraggableObjectRef> &list)
{
    const ObjectArrayRef array = mObjects;
    const std::vector<DraggableObjectRef> items = [&] {
        EnteredSection lock(array->Busy);
        return array->Items;
    }();
    const FreeCells::Lattice grid = lattice();
    TimeSlices slices(TimeSlices::kSlice / 2);
    // True when the slice went on, and nothing the index holds changed. The
    // other cooperative threads take their turns as in a command's slices.
    const auto wentOn = [&] {
        YieldToOtherThreads();
        if (!slices.Due())
            return true;
        const std::uint64_t moves = mPlacesMoved;
        slices.Turn();
        return mObjects == array && mPlacesMoved == moves && lattice() == grid && array->Items == items;
    };
    const auto restAtOnce = [&](ItemsAt from) {
        if (mObjects == array)
            Cleanup(std::vector<DraggableObjectRef>(from, list.cend()));
    };
    OccupiedCells occupied(grid.ColumnStep, grid.RowStep);
    occupied.Reserve(items.size());
    for (auto first = items.cbegin(); first != items.cend();) {
        const auto last = first + std::min(kPlacedBetweenLooks, items.cend() - first);
        occupy(occupied, first, last);
        first = last;
        if (!wentOn())
            return restAtOnce(list.cbegin());
    }
    FreeCells cells(occupied, grid);
    if (!wentOn())
        return restAtOnce(list.cbegin());
    for (auto first = list.cbegin(); first != list.cend();) {
        const auto last = first + std::min(kPlacedBetweenLooks, list.cend() - first);
        {
            EnteredSection lock(array->Busy);
            placeInCells(occupied, cells, first, last);
        }
        first = last;
        if (first == list.cend())
            break;
        if (slices.Due())
            Refresh();
        if (!wentOn())
            return restAtOnce(first);
    }
    AdjustSize(false, false);
    Refresh();
    if (slices.Due())
        slices.Turn();
}
