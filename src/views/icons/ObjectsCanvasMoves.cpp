#include "views/icons/ObjectsCanvas.h"

#include "base/GraphicModule.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/System.h"
#include "platform/ui/Window.h"
#include "views/container/ScrollTimer.h"

#include <algorithm>

namespace {
// The picture of a move of several items is cut off beyond this size.
const int kMaxOverlayWidth = 1500;
const int kMaxOverlayHeight = 1000;
}

void ObjectsCanvas::startMove(int x, int y)
{
    InternalDragging = true;
    // From the pointer's place now: the movement before the threshold moves nothing.
    StartDragX = x - scLeft;
    StartDragY = y - scTop;
    mPreviousDragX = x;
    mPreviousDragY = y;
    const int originX = AbsoluteLeft() + scLeft, originY = AbsoluteTop() + scTop;
    if (SelectionType == 1 && SelCount() > 1)
        DragSelection(originX, originY);
    else if (OverObject >= 0 && OverObject < ObjectsCount())
        DragObject(mObjects->Items[size_t(OverObject)], originX, originY);
}

void ObjectsCanvas::DragSelection(int originX, int originY)
{
    const std::vector<DraggableObjectRef> list = SelObjects();
    if (list.empty())
        return;
    // The box starts from the first item, so items scrolled far right are not cut out.
    int left = list.front()->ActualLeft(), top = list.front()->Top;
    int right = left + list.front()->Width(), bottom = top + list.front()->Height();
    for (const DraggableObjectRef &item : list) {
        left = std::min(left, item->ActualLeft());
        top = std::min(top, item->Top);
        right = std::max(right, item->ActualLeft() + item->Width());
        bottom = std::max(bottom, item->Top + item->Height());
    }
    const int width = std::min(kMaxOverlayWidth, right - left), height = std::min(kMaxOverlayHeight, bottom - top);
    const PictureRef picture = Picture::Create(width, height);
    Graphics &mask = picture->Mask()->Graphics();
    mask.ForeColor = Color::FromRGB(255, 255, 255);
    mask.FillRect(0, 0, width, height);

    idi = std::make_shared<InternalDragItem>(originX + left, originY + top, width, height, pWindow());
    idi->lOff = left;
    idi->tOff = top;
    for (const DraggableObjectRef &item : list) {
        if (const PictureRef image = item->ActualImage(IsSelected(*item)))
            GraphicModule::Copy(picture, image, item->ActualLeft() - left, item->Top - top);
        idi->Objects.push_back(item);
    }
    idi->Show();
    idi->SetImage(picture, nullptr);
}

void ObjectsCanvas::DragObject(const DraggableObjectRef &item, int originX, int originY)
{
    idi = std::make_shared<InternalDragItem>(item->ActualImage(IsSelected(*item)), nullptr,
                                             originX + item->ActualLeft(), originY + item->Top, pWindow());
    idi->Objects.push_back(item);
}

void ObjectsCanvas::updateMove(int x, int y)
{
    if (idi) {
        idi->SetLeft(idi->Left() + x - mPreviousDragX);
        idi->SetTop(idi->Top() + y - mPreviousDragY);
    }
    mPreviousDragX = x;
    mPreviousDragY = y;
    // Beyond the canvas the timer keeps its state: a scroll begun at an edge goes on.
    if (Inside(x, y) && st) {
        if (CheckDrag(x, y))
            st->Run();
        else
            st->Stop();
    }
}

void ObjectsCanvas::endMove(int x, int y)
{
    const OrderChange told(*this);
    if (st)
        st->Stop();
    // A release on the top bar of whichever screen the pointer is on keeps the items.
    const bool outside = !InsideWindow(x, y) && !Screen::OverMenuBarAt(System::MouseX(), System::MouseY());
    if (outside && idi) {
        // Exactly the dragged items go; refusals land in the overlay's SkipObjs.
        const std::vector<DraggableObjectRef> dragged = idi->Objects;
        if (RemoveObjects(dragged) < int(dragged.size()))
            Refresh();
        const InternalDragItemRef overlay = idi;
        overlay->Poof();
    } else {
        if (idi && Inside(x, y) && mKeepArranged < 0)
            moveDragged(x, y);
        if (idi)
            idi->Close();
    }
    idi = nullptr;
    InternalDragging = false;
}

void ObjectsCanvas::moveDragged(int x, int y)
{
    // The content distance, so a scroll during the move counts.
    const int dx = x - scLeft - StartDragX, dy = y - scTop - StartDragY;
    bool moved = false;
    {
        const ObjectArrayRef array = mObjects;
        EnteredSection lock(array->Busy);
        for (const DraggableObjectRef &item : idi->Objects) {
            int left = item->Left + dx, top = item->Top + dy;
            if (ActualSnapToGrid())
                GridCoordinates(left, top);
            moved = moved || left != item->Left || top != item->Top;
            item->Left = left;
            item->Top = top;
        }
        ++mPlacesMoved;
    }
    AdjustSize(true, false);
    Refresh();
    // New places are saved with the view.
    if (moved)
        Event_Change(false);
}

bool ObjectsCanvas::InsideWindow(int x, int y) const
{
    const ::Window *window = pWindow();
    if (!window)
        return false;
    const int wx = x + pLeft(), wy = y + pTop();
    return wx > 0 && wx < window->Width() && wy > 0 && wy < window->Height();
}

bool ObjectsCanvas::RaiseAcceptDrag(const DragItemRef &item, int x, int y)
{
    // The view's own moves and bands scroll at the edges; they reach no holder.
    if (InternalDragging)
        return idi != nullptr;
    if (DragSelecting)
        return true;
    DragItemid.clear();
    return Event_AcceptDrag(item, x, y);
}

bool ObjectsCanvas::RaiseHandleDrop(const DragItemRef &item, int x, int y)
{
    return Event_HandleDrop(item, x - scLeft, y - scTop);
}

int ObjectsCanvas::DraggedIndex(const DragItem &drag, int reference)
{
    // Private flavours exist only in drags of this program.
    bool ok = false;
    const int index = drag.FlavorDataAsString(reference, QStringLiteral("DOIT")).toInt(&ok);
    return ok && index >= 0 && index < ObjectsCount() ? index : -1;
}
