#include "views/icons/ObjectsCanvas.h"

#include "base/IndexedMenu.h"
#include "base/MenuItemNames.h"
#include "base/MenuLocales.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MenuBar.h"
#include "views/icons/FreeCells.h"
#include "views/icons/KeyboardModule.h"
#include "views/icons/OccupiedCells.h"
#include "views/container/StoredSizes.h"

#include <QRect>
#include <algorithm>

namespace {
const int kMargin = 10;

QRect boxOf(const DraggableObject &item)
{
    return QRect(item.ActualLeft(), item.Top, item.Width(), item.Height());
}

FreeCells::Shape shapeOf(const DraggableObject &item)
{
    return {item.Width(), item.ImageWidth(), item.Height()};
}

// The item's whole box were its icon at (x, y).
QRect boxAt(const DraggableObject &item, int x, int y)
{
    return shapeOf(item).At(x, y);
}
}

bool ObjectsCanvas::ActualSnapToGrid() const
{
    return mSnapToGrid != Keyboard::AsyncCommandKey();
}

void ObjectsCanvas::GridCoordinates(int &x, int &y) const
{
    const int c = Truncate(x / double(GridVertical()));
    x = c >= 0 ? c * GridVertical() + StartVerticalGrid() : c * GridVertical();
    const int r = Truncate(y / double(GridHorizontal()));
    y = r >= 0 ? Truncate(r * GridHorizontal() + 0.1 * GridHorizontal()) : r * GridHorizontal();
}

bool ObjectsCanvas::ObjectsInSpot(int x, int y, int w, int h, bool selecting)
{
    // A band dragged up or left spans the same rectangle.
    const QRect spot = QRect(x, y, w, h).normalized();
    const bool shift = selecting && KeyboardModule::ExtendsSelection();
    bool found = false;
    const auto held = items();
    for (const DraggableObjectRef &item : *held) {
        const QRect common = spot.intersected(QRect(item->ActualLeft(), item->Top, item->Width(), item->Height()));
        const DragObjectInterface *record = item->DragObject.get();
        const bool before = mBandStart.contains(record);
        bool selected = false;
        if (common.isEmpty()) {
            selected = shift && before;
        } else {
            found = true;
            if (selecting) {
                const bool look = IsSelected(*item);
                bool visible = false;
                for (int i = 0; i < common.width() && !visible; ++i)
                    for (int j = 0; j < common.height() && !visible; ++j)
                        visible =
                            item->CheckPixel(common.x() + i - item->ActualLeft(), common.y() + j - item->Top, look);
                // With Shift, an item none of whose pixels lies under the band keeps its saved selection.
                selected = shift ? (visible ? !before : before) : visible;
            }
        }
        if (selecting) {
            if (selected)
                mBandSelection.insert(record);
            else
                mBandSelection.erase(record);
        }
    }
    return found;
}

void ObjectsCanvas::prepareNewItem(DraggableObject &item, Color colour)
{
    // The view's icon size, font, size and label colour, rendered once for all four.
    item.mWidth = ViewWidth;
    item.mHeight = ViewHeight;
    item.mFont = mFont;
    item.mFontSize = mFontSize;
    item.mFontColor = colour;
    item.UpdateImage();
    clampToMargin(item);
}

bool ObjectsCanvas::preparedAlike(const DraggableObject &item, Color colour) const
{
    return item.PlainImage && item.mWidth == ViewWidth && item.mHeight == ViewHeight && item.mFont == mFont
        && item.mFontSize == mFontSize && item.mFontColor == colour;
}

void ObjectsCanvas::clampToMargin(DraggableObject &item)
{
    item.Left = std::max(item.Left, kMargin);
    item.Top = std::max(item.Top, kMargin);
}

std::vector<TextWidthsAhead::Text> ObjectsCanvas::LabelTexts(const std::vector<QString> &names) const
{
    // Bold, as DraggableObject measures its label.
    const QFont font = Graphics::ResolveFont(mFont, mFontSize, true, false, false);
    std::vector<TextWidthsAhead::Text> texts;
    texts.reserve(names.size());
    for (const QString &name : names)
        texts.push_back({font, name, DraggableObject::LabelLimit(mFontSize), DraggableObject::kLabelLineMargin});
    return texts;
}

bool ObjectsCanvas::arrangeOrSnap(const std::vector<DraggableObjectRef> &placed)
{
    if (mKeepArranged >= 0)
        Cleanup(mKeepArranged);
    else if (ActualSnapToGrid())
        Cleanup(placed);
    else
        return false;
    return true;
}

FreeCells::Lattice ObjectsCanvas::lattice() const
{
    return {StartVerticalGrid(), FirstRowTop(),    GridVertical(),
            GridHorizontal(),    Width() - scLeft, StoredSizes::kFarthest};
}

FreeCells::Lattice ObjectsCanvas::reachLattice(bool snapping) const
{
    FreeCells::Lattice grid = lattice();
    if (!snapping) {
        grid.Left += kMargin;
        grid.Top += kMargin;
    }
    return grid;
}

// In reading order, each into the first free cell from the top, as the
// other items lie: those within reach are among the occupied ones already.
void ObjectsCanvas::placeWithinReach(OccupiedCells &occupied, FreeCells &cells, ItemsAt first, ItemsAt last)
{
    const FreeCells::Lattice &grid = cells.Grid();
    bool moved = false;
    for (auto at = first; at != last; ++at) {
        DraggableObject &item = **at;
        if (WithinReach(item))
            continue;
        const QPoint spot = cells.Find(shapeOf(item), grid.Left, grid.Top);
        item.Left = spot.x();
        item.Top = spot.y();
        item.StoredBeyondReach = false;
        occupied.Add(at->get(), boxOf(item));
        moved = true;
    }
    if (moved)
        ++mPlacesMoved;
}

void ObjectsCanvas::occupyWithinReach(OccupiedCells &occupied, ItemsAt first, ItemsAt last) const
{
    for (auto at = first; at != last; ++at)
        if (WithinReach(**at))
            occupied.Add(at->get(), boxOf(**at));
}

bool ObjectsCanvas::WithinReach(const DraggableObject &item)
{
    return StoredSizes::Reaches(item.Left) && StoredSizes::Reaches(item.Top) && !item.StoredBeyondReach;
}

void ObjectsCanvas::Cleanup(const std::vector<DraggableObjectRef> &list)
{
    const OrderChange told(*this);
    const ObjectArrayRef array = mObjects;
    EnteredSection lock(array->Busy);
    const FreeCells::Lattice grid = lattice();
    OccupiedCells occupied(grid.ColumnStep, grid.RowStep);
    occupied.Reserve(array->Items.size());
    occupy(occupied, array->Items.cbegin(), array->Items.cend());
    FreeCells cells(occupied, grid);
    placeInCells(occupied, cells, list.begin(), list.end());
    AdjustSize(false, false);
    Refresh();
}

void ObjectsCanvas::occupy(OccupiedCells &occupied, ItemsAt first, ItemsAt last) const
{
    for (auto at = first; at != last; ++at)
        occupied.Add(at->get(), boxOf(**at));
}

// Each item's own box is among the occupied ones as it comes.
void ObjectsCanvas::placeInCells(OccupiedCells &occupied, FreeCells &cells, ItemsAt first, ItemsAt last)
{
    const std::size_t triedBefore = cells.SpotsTried();
    for (auto at = first; at != last; ++at) {
        const DraggableObjectRef &item = *at;
        int x = item->Left, y = item->Top;
        // Parked outside the content, its own old box is no occupant. The
        // parked box lies above the first row: only a search in a row above
        // it can meet it.
        const QRect given = boxOf(*item);
        occupied.Remove(item.get(), given);
        cells.Vacated(given);
        item->Left = -item->Width();
        item->Top = -item->Height();
        const QRect parked = boxOf(*item);
        GridCoordinates(x, y);
        const bool aboveTheRows = y < 0;
        if (aboveTheRows)
            occupied.Add(item.get(), parked);
        const QPoint spot = cells.Find(shapeOf(*item), x, y);
        item->Left = spot.x();
        item->Top = spot.y();
        if (aboveTheRows) {
            occupied.Remove(item.get(), parked);
            cells.Vacated(parked);
        }
        occupied.Add(item.get(), boxOf(*item));
    }
    mSpotsTried += cells.SpotsTried() - triedBefore;
    ++mPlacesMoved;
}

// Along the rows from the cell at on, the next row when an item's box would
// pass the right edge; answers the cell after the last item. Past the
// canvas's reach, the rows go on from the top in a band of columns right of
// the last, as the free-cell search's do: the band of the cell at is the one
// its item before lies in.
QPoint ObjectsCanvas::arrange(ItemsAt first, ItemsAt last, QPoint at)
{
    const FreeCells::Lattice grid = lattice();
    const int columns = std::max(1, (grid.RightEdge - grid.Left + grid.ColumnStep - 1) / grid.ColumnStep);
    const int bandWidth = columns * grid.ColumnStep;
    int band = std::max(0, (at.x() - grid.Left - 1) / bandWidth);
    int x = at.x(), y = at.y();
    for (auto item = first; item != last; ++item) {
        if (grid.RightEdge + band * bandWidth < boxAt(**item, x, y).right() + 1) {
            y += grid.RowStep;
            if (y > grid.Reach) {
                ++band;
                y = grid.Top;
            }
            x = grid.Left + band * bandWidth;
        }
        (*item)->Left = x;
        (*item)->Top = y;
        x += GridVertical();
    }
    ++mPlacesMoved;
    return {x, y};
}

void ObjectsCanvas::CleanUp()
{
    const OrderChange told(*this);
    if (SelCount() != 0)
        CleanupSelection();
    else
        arrangeInSlices(-1);
}

void ObjectsCanvas::CleanupSelection()
{
    const OrderChange told(*this);
    cleanUpInSlices(SelObjects());
}

void ObjectsCanvas::MenuHit(IndexedMenu &item)
{
    {
        const OrderChange told(*this);
        arrangeInSlices(item.idx);
    }
    // New places are saved with the view.
    Event_Change(false);
}

void ObjectsCanvas::EnableMenu(IndexedMenu &)
{
    // The Arrange By items keep the enabling of their menu.
}

void ObjectsCanvas::enableMenuItems()
{
    Application *app = Application::Current();
    ::MenuBar *bar = app ? app->MenuBar() : nullptr;
    if (!bar)
        return;
    const MenuItemRef cleanup = bar->FindItem(MenuItemNames::ViewCleanup);
    const MenuItemRef arrange = bar->FindItem(MenuItemNames::ViewArrange);
    const bool free = mKeepArranged < 0;
    if (cleanup) {
        if (free)
            cleanup->SetText(SelCount() > 0 ? MenuLocales::kMenuViewCleanupSelection()
                                            : MenuLocales::kMenuViewCleanup());
        cleanup->SetEnabled(free);
    }
    if (arrange)
        arrange->SetEnabled(free);
}

bool ObjectsCanvas::cleanUpCommand()
{
    CleanUp();
    Event_Change(false);
    return false;
}
