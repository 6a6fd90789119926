// Adding to the icon view: one item, many in one go, and the entries an add
// of the document brings in slices.
#include "views/icons/ObjectsCanvas.h"

#include "platform/files/FolderChangedNotification.h"
#include "platform/threads/BackgroundPool.h"
#include "platform/ui/Keyboard.h"
#include "views/icons/AddPlacing.h"

#include <algorithm>
#include <iterator>

void ObjectsCanvas::AddObject(const DraggableObjectRef &item)
{
    {
        const OrderChange told(*this);
        const ObjectArrayRef array = mObjects;
        EnteredSection lock(array->Busy);
        prepareNewItem(*item, FontColor());
        array->Items.push_back(item);
        item->Index = int(array->Items.size()) - 1;
        if (mKeepArranged < 0 && ActualSnapToGrid())
            GridCoordinates(item->Left, item->Top);
        else if (mKeepArranged >= 0)
            Cleanup(mKeepArranged);
        AdjustSize(true, false);
    }
    Event_Change(true);
}

// Many items in one go are placed as one slice of an add that ends with it.
void ObjectsCanvas::AddObjects(const ObjectArrayRef &objs, bool replace)
{
    {
        const OrderChange told(*this);
        const ObjectArrayRef array = mObjects;
        EnteredSection lock(array->Busy);
        if (replace) {
            mObjects = objs;
            mDocument.Follow(objs);
            AdjustSize(false, false);
        } else {
            const std::size_t from = array->Items.size();
            array->Items.insert(array->Items.end(), objs->Items.begin(), objs->Items.end());
            mPlacing.reset();
            takeAdded(from, false);
            endPlacing();
            Refresh();
        }
    }
    Event_Change(true);
}

// A slice whose items all lie out of sight leaves the view as it was: the
// paint goes over every item, and a long add puts most of its items beyond
// the window. The add is one change of the order, told as its last slice
// ends.
void ObjectsCanvas::EntriesAdded(int from, bool last, bool snapForced)
{
    if (last) {
        const OrderChange told(*this);
        const ObjectArrayRef array = mObjects;
        EnteredSection lock(array->Busy);
        endPlacing();
        return;
    }
    bool redraw = false;
    {
        const ObjectArrayRef array = mObjects;
        EnteredSection lock(array->Busy);
        // A new item may be clamped to the margin: its box is not as given.
        ++mReshaped;
        redraw = takeAdded(std::size_t(std::clamp(from, 0, int(array->Items.size()))), snapForced);
    }
    if (redraw)
        Refresh();
}

bool ObjectsCanvas::takeAdded(std::size_t from, bool snapForced)
{
    const std::vector<DraggableObjectRef> &list = mObjects->Items;
    {
        const Color colour = FontColor();
        // Each label asks whether its item's watch reported a change; what
        // the watches reported is read once for all of them.
        const FolderChangedNotification::Batch batch;
        for (std::size_t i = from; i < list.size(); ++i) {
            DraggableObject &item = *list[i];
            // An item made for the view as it looks now (PrepareNewItem) is
            // placed as it is: its maker draws anew what changes before it
            // is placed.
            if (preparedAlike(item, colour))
                clampToMargin(item);
            else
                prepareNewItem(item, colour);
            item.Index = int(i);
        }
    }
    const FreeCells::Lattice grid = lattice();
    if (!mPlacing || !mPlacing->Holds(mObjects, from, mPlacesMoved, grid))
        mPlacing = startPlacing(from, snapForced, grid);
    AddPlacing &placing = *mPlacing;
    const ItemsAt first = list.cbegin() + std::ptrdiff_t(from);
    switch (placing.How()) {
    case AddPlacing::Way::AsGiven: bringWithinReach(placing, first, list.cend()); break;
    case AddPlacing::Way::Snapped:
        occupy(placing.Occupied, first, list.cend());
        placeInCells(placing.Occupied, placing.Cells, first, list.cend());
        break;
    case AddPlacing::Way::Arranged: placing.NextCell = arrange(first, list.cend(), placing.NextCell); break;
    }
    // Growing the content may move every item: the next slice then finds
    // the placing no longer holds.
    placing.Placed(list.size(), mPlacesMoved);
    const std::uint64_t moves = mPlacesMoved;
    growOver(first, list.cend(), placing.How() != AddPlacing::Way::AsGiven);
    if (mPlacesMoved != moves)
        return true;
    const QSize sight(Width(), Height());
    return std::any_of(first, list.cend(),
                       [&](const DraggableObjectRef &item) { return item->InSight(sight, scLeft, scTop); });
}

// As the add begins: kept arranged, the items go after those arranged
// already; else, snapping (forced on while the list shows, inverted while
// Command is held), into free cells; else where they were given.
std::unique_ptr<AddPlacing> ObjectsCanvas::startPlacing(std::size_t from, bool snapForced,
                                                        const FreeCells::Lattice &grid)
{
    using Way = AddPlacing::Way;
    const bool snapping = snapForced ? !Keyboard::AsyncCommandKey() : ActualSnapToGrid();
    const Way way = mKeepArranged >= 0 ? Way::Arranged : (snapping ? Way::Snapped : Way::AsGiven);
    auto placing = std::make_unique<AddPlacing>(mObjects, way, grid, way == Way::AsGiven ? reachLattice(false) : grid);
    const std::vector<DraggableObjectRef> &list = mObjects->Items;
    const ItemsAt placed = list.cbegin() + std::ptrdiff_t(from);
    if (way == Way::Snapped) {
        placing->Occupied.Reserve(list.size());
        occupy(placing->Occupied, list.cbegin(), placed);
    } else if (way == Way::Arranged) {
        // The items listed lie arranged already: the walk over them ends at
        // the cell after the last.
        placing->NextCell = arrange(list.cbegin(), placed, QPoint(StartVerticalGrid(), FirstRowTop()));
    }
    return placing;
}

// A long add as given reaches past the canvas's reach (the window places
// its items 25 pixels apart down the diagonal): the items beyond it go to
// free cells instead. The cells are indexed at the first such item, and from
// then on kept as each slice's items are placed.
void ObjectsCanvas::bringWithinReach(AddPlacing &placing, ItemsAt first, ItemsAt last)
{
    const auto beyond = [](const DraggableObjectRef &item) { return !WithinReach(*item); };
    if (placing.Indexed == 0 && std::none_of(first, last, beyond))
        return;
    const ItemsAt begin = mObjects->Items.cbegin();
    const ItemsAt indexed = begin + std::ptrdiff_t(placing.Indexed);
    occupyWithinReach(placing.Occupied, indexed, last);
    placeWithinReach(placing.Occupied, placing.Cells, indexed, last);
    placing.Indexed = std::size_t(last - begin);
}

// The content grows to take the new items. A label that reaches past the
// margin moves every item: the whole content is measured again then.
void ObjectsCanvas::growOver(ItemsAt first, ItemsAt last, bool snapping)
{
    Extent extent = viewExtent();
    for (auto at = first; at != last; ++at)
        takeIntoExtent(extent, **at, snapping);
    if (extent.ShiftX >= 0 && extent.ShiftY >= 0)
        fitContent(extent, true, false);
    else
        adjustSize(false, false, snapping);
}

// The content took each slice's items as they came; kept arranged, the
// whole list is sorted and arranged again, in slices. The index of a long
// add is freed on a worker: one entry for each item, the GUI thread need not
// wait to see it go.
void ObjectsCanvas::endPlacing()
{
    std::shared_ptr<AddPlacing> placing = std::move(mPlacing);
    if (!placing)
        return;
    if (placing->How() == AddPlacing::Way::Arranged && mKeepArranged >= 0)
        arrangeInSlices(mKeepArranged);
    BackgroundPool::Release(std::move(placing));
}
