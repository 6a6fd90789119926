#include "views/icons/ObjectsCanvas.h"

#include "folders/MainWindowServices.h"
#include "platform/threads/CooperativeYield.h"
#include "views/container/CanvasScrollBar.h"
#include "views/icons/KeyboardModule.h"

#include <algorithm>
#include <cstdlib>

int ObjectsCanvas::SelCount()
{
    return int(SelObjects().size());
}

// A short loop over flags that never yields: the array cannot change under
// it, and a thread that asks for the selection of each item it reports on
// (a watch pass after a Hide All) is not held up by a turn per item.
std::vector<DraggableObjectRef> ObjectsCanvas::SelObjects()
{
    std::vector<DraggableObjectRef> selected;
    for (const DraggableObjectRef &item : mObjects->Items)
        if (item->Selected)
            selected.push_back(item);
    return selected;
}

bool ObjectsCanvas::SelectNone()
{
    const ObjectArrayRef array = mObjects;
    EnteredSection lock(array->Busy);
    bool any = false;
    for (size_t i = 0; i < array->Items.size(); ++i) {
        DraggableObject &item = *array->Items[i];
        any = any || item.Selected;
        item.Selected = false;
        YieldToOtherThreads();
    }
    return any;
}

bool ObjectsCanvas::RemoveObject(const DraggableObjectRef &item, bool notify)
{
    // The model is asked first: when it refuses, the holder is not asked.
    if (item->CancelRemove() || Event_CancelRemove(*item)) {
        // A refused item of a move stays out of its poof.
        if (idi)
            idi->SkipObjs.push_back(item);
        return false;
    }
    const ObjectArrayRef array = mObjects;
    EnteredSection lock(array->Busy);
    if (item->Index == OverObject)
        OverObject = -1;
    auto &list = array->Items;
    const auto at = std::find(list.begin(), list.end(), item);
    if (at != list.end())
        list.erase(at);
    UpdateObjectsIndex();
    if (notify) {
        Event_Change(true);
        Refresh();
    }
    return true;
}

int ObjectsCanvas::RemoveObjects(const std::vector<DraggableObjectRef> &list)
{
    int count = 0;
    for (const DraggableObjectRef &item : list)
        count += RemoveObject(item, false) ? 1 : 0;
    if (count > 0) {
        adjustSizeInPlace(false, false);
        Event_Change(true);
        Refresh();
    }
    return count;
}

void ObjectsCanvas::RemoveSelected()
{
    const std::vector<DraggableObjectRef> selected = SelObjects();
    if (RemoveObjects(selected) < int(selected.size()))
        Refresh();
}

int ObjectsCanvas::TrackMouse(int x, int y)
{
    // From the top of the stack down: the topmost item whose visible pixels take the point.
    for (int i = int(mObjects->Items.size()) - 1; i >= 0; --i) {
        if (i < int(mObjects->Items.size()) && mObjects->Items[size_t(i)]->Hit(x, y))
            return i;
        YieldToOtherThreads();
    }
    return -1;
}

void ObjectsCanvas::MouseMove(int x, int y)
{
    const int over = TrackMouse(x - scLeft, y - scTop);
    if (over != OverObject) {
        OverObject = over;
        Event_Hit(x, y);
    }
    Event_MouseMove(x, y);
}

bool ObjectsCanvas::Event_MouseDown(int x, int y)
{
    mDownX = x;
    mDownY = y;
    // The press hit-tests where it is: the view may have scrolled or its items
    // moved since the pointer last moved.
    OverObject = TrackMouse(x - scLeft, y - scTop);
    SelectObject(OverObject, false);
    return !IsContextualClick();
}

void ObjectsCanvas::SelectObject(int index, bool scroll)
{
    const ObjectArrayRef array = mObjects;
    const bool shift = KeyboardModule::ExtendsSelection();
    bool changed = false;
    if (index < 0 || index >= int(array->Items.size())) {
        changed = !shift && SelectNone();
    } else {
        const DraggableObjectRef item = array->Items[size_t(index)];
        if (!item->Selected) {
            if (SelectionType == 0 || !shift)
                SelectNone();
            EnteredSection lock(array->Busy);
            item->Selected = true;
            if (scroll)
                scrollIntoView(*item);
            restack(item, true);
            changed = true;
        } else if (SelectionType == 1 && shift) {
            EnteredSection lock(array->Busy);
            item->Selected = false;
            restack(item, false);
            changed = true;
        }
    }
    if (changed) {
        Event_Change(false);
        Refresh();
    }
}

void ObjectsCanvas::restack(const DraggableObjectRef &item, bool toTop)
{
    auto &list = mObjects->Items;
    const auto at = std::find(list.begin(), list.end(), item);
    if (at == list.end())
        return;
    const int old = int(at - list.begin());
    if ((toTop && old == int(list.size()) - 1) || (!toTop && old == 0))
        return;
    list.erase(at);
    if (toTop)
        list.push_back(item);
    else
        list.insert(list.begin(), item);
    UpdateObjectsIndex();
    // Only the moved item is followed; the next hover tracking sets the others right.
    if (OverObject == old)
        OverObject = toTop ? int(list.size()) - 1 : 0;
}

void ObjectsCanvas::scrollIntoView(const DraggableObject &item)
{
    const int left = item.ActualLeft();
    if (left + scLeft < 0 || left + item.Width() + scLeft > Width())
        if (const auto bar = hScrollBar.lock())
            bar->SetValue(left);
    if (item.Top + scTop < 0 || item.Top + item.Height() + scTop > Height())
        if (const auto bar = vScrollBar.lock())
            bar->SetValue(item.Top);
}

void ObjectsCanvas::Event_MouseDrag(int x, int y)
{
    if (DragSelecting)
        updateBand(x, y);
    else if (OverObject == -1) {
        if (std::abs(x - mDownX) > 1 || std::abs(y - mDownY) > 1)
            startBand(x, y);
    } else if (!InternalDragging) {
        if (std::abs(x - mDownX) > 5 || std::abs(y - mDownY) > 5)
            startMove(x, y);
    } else
        updateMove(x, y);
}

void ObjectsCanvas::startBand(int x, int y)
{
    DragSelecting = true;
    // Anchored where the pointer is as the threshold is crossed.
    StartDragX = x - scLeft;
    StartDragY = y - scTop;
    SaveObjectsSelectStatus();
}

void ObjectsCanvas::updateBand(int x, int y)
{
    const int w = x - scLeft - StartDragX, h = y - scTop - StartDragY;
    if (w == mSelW && h == mSelH)
        return;
    mSelW = w;
    mSelH = h;
    SelectByDrag();
    Refresh();
}

void ObjectsCanvas::SelectByDrag()
{
    const int left = mSelW < 0 ? StartDragX + mSelW : StartDragX;
    const int top = mSelH < 0 ? StartDragY + mSelH : StartDragY;
    if (SelectionType == 1 || SelCount() == 0)
        ObjectsInSpot(left, top, std::abs(mSelW), std::abs(mSelH), true);
}

bool ObjectsCanvas::CheckIn(int x, int y, int width, int height)
{
    return x >= 0 && x <= width && y >= 0 && y <= height;
}

void ObjectsCanvas::SaveObjectsSelectStatus()
{
    for (size_t i = 0; i < mObjects->Items.size(); ++i) {
        mObjects->Items[i]->SaveSelectStatus();
        YieldToOtherThreads();
    }
}

void ObjectsCanvas::Event_MouseUp(int x, int y)
{
    if (DragSelecting) {
        DragSelecting = false;
        Event_Change(false);
        Refresh();
    } else if (InternalDragging)
        endMove(x, y);
}

void ObjectsCanvas::Event_DoubleClick(int, int)
{
    // The press of the second click has selected what lies under the pointer.
    for (const DraggableObjectRef &item : SelObjects())
        item->DoubleClick();
    if (MainWindowServices *window = MainWindowServices::Current())
        window->UpdateInterface();
}
