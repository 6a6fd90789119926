#include "views/icons/ObjectsCanvas.h"

#include "base/GraphicModule.h"
#include "base/MenuItemNames.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/MenuBar.h"
#include "views/container/CanvasScrollBar.h"
#include "views/icons/AddPlacing.h"

#include <QTimer>
#include <algorithm>
#include <utility>

namespace {
const int kMargin = 10;
const Color kGridColor = Color::FromInteger(0xC4C4C4);
}

ObjectsCanvas::ObjectsCanvas(ControlHolder holder) : DragTrackCanvas(holder)
{
    SetAcceptFocus(true);
    SetAccessibleRole(AccessibleRole::List);
    mDocument.Follow(mObjects);
}

ObjectsCanvas::~ObjectsCanvas()
{
    mTyping->Leave(*this);
}

void ObjectsCanvas::RaiseOpen()
{
    OpenDragTracking();
    HideScrollBars = true;
    CommandScroll = true;
    ControlMenuHandlers::Add(*this, MenuItemNames::ViewCleanup, [this] { return cleanUpCommand(); });
    ControlMenuHandlers::Add(*this, MenuItemNames::EditSelectAll, [this] {
        SelectAll();
        return false;
    });
    ControlMenuHandlers::SetEnableMenuItems(*this, [this] { enableMenuItems(); });
    Event_Open();
}

void ObjectsCanvas::Event_Paint(Graphics &g)
{
    Graphics::Batch batch(g);
    paintBackground(g);
    if (DebugGrid)
        paintGrid(g);
    // Nothing yields here: the array must not change under the brush. Only
    // the items in sight are asked whether they are selected. The surface's
    // size is asked once: each asking looks up the widget's screen.
    const QSize sight(g.Width(), g.Height());
    const std::vector<DraggableObjectRef> &items = mObjects->Items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Each item lies elsewhere in memory: fetched ahead, a long list is
        // looked over at the pace of the memory's bandwidth rather than of
        // its latency.
        if (i + kLookAhead < items.size())
            __builtin_prefetch(items[i + kLookAhead].get());
        const DraggableObjectRef &item = items[i];
        if (item->InSight(sight, scLeft, scTop))
            item->Draw(g, scLeft, scTop, IsSelected(*item));
    }
    if (DragSelecting) {
        g.ForeColor = Color::FromRGB(0, 0, 0);
        GraphicModule::DimRect(g, StartDragX + scLeft, StartDragY + scTop, mSelW, mSelH);
    }
}

void ObjectsCanvas::paintBackground(Graphics &g)
{
    const Color fill = mHasBackgroundColor ? mBackgroundColor : Color::FromRGB(255, 255, 255);
    g.ForeColor = fill;
    g.FillRect(0, 0, Width(), Height());
    if (!mHasBackGroundImage || !BackGroundImage)
        return;
    // Stretched to the main screen, not to the canvas; only the part over the
    // canvas is copied.
    const Screen screen = Screen::At(0);
    const PictureRef stretched = stretchedBackground(screen.Width, screen.Height, fill);
    const int x = mScrollImage ? scLeft : 0;
    const int y = mScrollImage ? scTop : 0;
    const int width = std::min(Width(), x + screen.Width), height = std::min(Height(), y + screen.Height);
    if (width > 0 && height > 0)
        g.DrawPicture(stretched, 0, 0, width, height, -x, -y, width, height);
}

PictureRef ObjectsCanvas::stretchedBackground(int width, int height, Color fill)
{
    BackgroundCache &cache = mBackgroundCache;
    if (cache.picture && cache.source == BackGroundImage && cache.width == width && cache.height == height
        && cache.fill == fill)
        return cache.picture;
    cache.picture = Picture::Create(std::max(1, width), std::max(1, height));
    Graphics &g = cache.picture->Graphics();
    g.ForeColor = fill;
    g.FillRect(0, 0, width, height);
    g.DrawPicture(BackGroundImage, 0, 0, width, height);
    cache.source = BackGroundImage;
    cache.width = width;
    cache.height = height;
    cache.fill = fill;
    return cache.picture;
}

void ObjectsCanvas::paintGrid(Graphics &g)
{
    g.ForeColor = kGridColor;
    for (int d = 0;; ++d) {
        const int x = StartVerticalGrid() + d * GridVertical() + scLeft;
        const int y = Truncate(0.1 * GridHorizontal() + d * GridHorizontal() + scTop);
        g.DrawLine(x, 0, x, Height());
        g.DrawLine(0, y, Width(), y);
        if (x > Width() && y > Height())
            break;
    }
}

void ObjectsCanvas::ViewSize(int width, int height)
{
    ViewWidth = width;
    ViewHeight = height;
    UpdateObjectsSize();
    adjustSizeInPlace(true, false);
    Refresh();
}

void ObjectsCanvas::UpdateObjectsSize()
{
    restyleItems([this](DraggableObject &item) { item.Size(ViewWidth, ViewHeight); });
}

// Each item drawn anew asks whether its watch reported a change; what the
// watches reported is read once for all of them.
void ObjectsCanvas::restyleItems(const std::function<void(DraggableObject &)> &restyle)
{
    ++mReshaped;
    const FolderChangedNotification::Batch batch;
    for (const DraggableObjectRef &item : mObjects->Items)
        restyle(*item);
}

void ObjectsCanvas::UpdateObjectsIndex()
{
    for (size_t i = 0; i < mObjects->Items.size(); ++i)
        mObjects->Items[i]->Index = int(i);
}

void ObjectsCanvas::AdjustSize(bool growOnly, bool force)
{
    adjustSize(growOnly, force, ActualSnapToGrid());
}

void ObjectsCanvas::adjustSizeInPlace(bool growOnly, bool force)
{
    adjustSize(growOnly, force, mSnapToGrid);
}

void ObjectsCanvas::adjustSize(bool growOnly, bool force, bool snapping)
{
    Extent extent = viewExtent();
    const auto held = items();
    for (const DraggableObjectRef &item : *held)
        takeIntoExtent(extent, *item, snapping);
    fitContent(extent, growOnly, force);
}

void ObjectsCanvas::takeIntoExtent(Extent &extent, const DraggableObject &item, bool snapping) const
{
    const int left = item.ActualLeft();
    extent.ShiftX = std::min(extent.ShiftX, snapping ? item.Left - StartVerticalGrid() : left - kMargin);
    extent.Right = std::max(extent.Right, left + item.Width() + kMargin);
    extent.ShiftY = snapping ? Truncate(std::min(double(extent.ShiftY), item.Top - 0.1 * GridHorizontal()))
                             : std::min(extent.ShiftY, item.Top - kMargin);
    extent.Bottom = std::max(extent.Bottom, item.Top + item.Height() + kMargin);
}

void ObjectsCanvas::fitContent(const Extent &extent, bool growOnly, bool force)
{
    NeedBarCheck = false;
    const int shiftX = extent.ShiftX, shiftY = extent.ShiftY;
    int right = extent.Right, bottom = extent.Bottom;
    const auto h = hScrollBar.lock();
    const auto v = vScrollBar.lock();
    int newH = 0, newV = 0;
    if (shiftX < 0 || shiftY < 0) {
        ++mPlacesMoved;
        const auto held = items();
        for (const DraggableObjectRef &item : *held) {
            item->Left -= std::min(shiftX, 0);
            item->Top -= std::min(shiftY, 0);
        }
    }
    if (shiftX < 0) {
        right -= shiftX;
        newH = (h ? h->Value() : 0) - shiftX;
    }
    if (shiftY < 0) {
        bottom -= shiftY;
        newV = (v ? v->Value() : 0) - shiftY;
    }
    if (right > scWidth || (right < scWidth && !growOnly)) {
        scWidth = right;
        force = true;
    }
    if (bottom > scHeight || (bottom < scHeight && !growOnly)) {
        scHeight = bottom;
        force = true;
    }
    if (force)
        ResetScrollBars();
    // The content scrolls by as much as the items moved: they stay in place on screen.
    if (shiftX < 0 && h)
        h->SetValue(newH);
    if (shiftY < 0 && v)
        v->SetValue(newV);
    NeedBarCheck = growOnly;
}

bool ObjectsCanvas::Event_Resized()
{
    if (mKeepArranged < 0)
        adjustSizeInPlace(false, true);
    else
        Cleanup(mKeepArranged);
    return true;
}

void ObjectsCanvas::Event_Scroll()
{
    if (NeedBarCheck)
        adjustSizeInPlace(false, false);
}

void ObjectsCanvas::Refresh()
{
    if (HolderComposites())
        Invalidate(true);
    else
        RectControl::Refresh(true);
}

bool ObjectsCanvas::UpdateRenamedLabels()
{
    bool changed = false;
    updateRenamedLabels(0, std::nullopt, changed);
    return changed;
}

// From the item `from` on, until the deadline where one is given; where the
// walk stopped.
std::size_t ObjectsCanvas::updateRenamedLabels(std::size_t from, std::optional<LabelsClock::time_point> until,
                                               bool &changed)
{
    // Each name read asks whether its item's watch reported a change; what the
    // watches reported is read once for all of them.
    const FolderChangedNotification::Batch batch;
    const std::vector<DraggableObjectRef> &items = mObjects->Items;
    for (std::size_t at = from; at < items.size(); ++at) {
        if (until && (at - from) % 64 == 63 && LabelsClock::now() >= *until)
            return at;
        DraggableObject &item = *items[at];
        if (item.Name() != item.LabelName) {
            item.UpdateImage();
            ++mReshaped;
            changed = true;
        }
    }
    return items.size();
}

// Reading a name asks the file system, so a burst of refreshes (each item of
// a Hide All reports its rename) reads every name once, after the burst. A
// long list is read in slices, each drawing anew what changed in it; a
// refresh asked for meanwhile reads the list again once that reading ends,
// as an item read before may have changed since.
void ObjectsCanvas::UpdateRenamedLabelsSoon()
{
    if (mLabelsCheckPending) {
        mLabelsCheckAgain = true;
        return;
    }
    const std::weak_ptr<Object> self = weak_from_this();
    if (self.expired()) {
        UpdateRenamedLabels();
        return;
    }
    mLabelsCheckPending = true;
    checkLabelsSoon(self, mObjects, 0);
}

void ObjectsCanvas::checkLabelsSoon(const std::weak_ptr<Object> &self, const ObjectArrayRef &array, std::size_t from)
{
    QTimer::singleShot(0, [self, array, from] {
        const auto canvas = std::dynamic_pointer_cast<ObjectsCanvas>(self.lock());
        if (!canvas)
            return;
        // Another array (a load) is read from its start.
        const std::size_t start = canvas->mObjects == array ? from : 0;
        bool changed = false;
        const std::size_t next = canvas->updateRenamedLabels(start, LabelsClock::now() + kLabelsSlice, changed);
        if (changed)
            canvas->Refresh();
        if (next < canvas->mObjects->Items.size()) {
            canvas->checkLabelsSoon(self, canvas->mObjects, next);
            return;
        }
        canvas->mLabelsCheckPending = false;
        if (std::exchange(canvas->mLabelsCheckAgain, false))
            canvas->UpdateRenamedLabelsSoon();
    });
}

int ObjectsCanvas::ObjectsCount()
{
    return int(mObjects->Items.size());
}
