#include "views/icons/ObjectsCanvas.h"

#include "folders/MainWindowServices.h"
#include "views/container/CanvasScrollBar.h"
#include "views/icons/KeyboardModule.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

int ObjectsCanvas::SelCount()
{
    return int(SelObjects().size());
}

void ObjectsCanvas::SetDocument(std::shared_ptr<ItemList> document)
{
    mDocument.Set(std::move(document), mObjects);
    Refresh();
}

bool ObjectsCanvas::IsSelected(const DraggableObject &item) const
{
    const DragObjectInterface *record = item.DragObject.get();
    return mBanding ? mBandSelection.contains(record) : mDocument->IsSelected(record);
}

// A short loop that never yields: the array cannot change under it, and a
// thread that asks for the selection of each item it reports on (a watch pass
// after a Hide All) is not held up by a turn per item.
std::vector<DraggableObjectRef> ObjectsCanvas::SelObjects()
{
    std::vector<DraggableObjectRef> selected;
    for (const DraggableObjectRef &item : mObjects->Items)
        if (IsSelected(*item))
            selected.push_back(item);
    return selected;
}

bool ObjectsCanvas::SelectNone()
{
    return mDocument->SelectNone();
}

bool ObjectsCanvas::RemoveObject(const DraggableObjectRef &item, bool notify)
{
    if (!letsGo(item))
        return false;
    const OrderChange told(*this);
    leave({item.get()});
    if (notify) {
        Event_Change(true);
        Refresh();
    }
    return true;
}

// Every item is asked first; those let go then leave the array together, in
// one walk over it however many they are.
int ObjectsCanvas::RemoveObjects(const std::vector<DraggableObjectRef> &list)
{
    std::unordered_set<const DraggableObject *> going;
    for (const DraggableObjectRef &item : list)
        if (letsGo(item))
            going.insert(item.get());
    if (going.empty())
        return 0;
    const OrderChange told(*this);
    leave(going);
    adjustSizeInPlace(false, false);
    Event_Change(true);
    Refresh();
    return int(going.size());
}

// The model is asked first: when it refuses, the holder is not asked.
bool ObjectsCanvas::letsGo(const DraggableObjectRef &item)
{
    if (item->CancelRemove(*mDocument) || Event_CancelRemove(*item)) {
        // A refused item of a move stays out of its poof.
        if (idi)
            idi->SkipObjs.push_back(item);
        return false;
    }
    return true;
}

void ObjectsCanvas::leave(const std::unordered_set<const DraggableObject *> &going)
{
    const ObjectArrayRef array = mObjects;
    EnteredSection lock(array->Busy);
    if (OverObject >= 0 && std::size_t(OverObject) < array->Items.size()
        && going.contains(array->Items[std::size_t(OverObject)].get()))
        OverObject = -1;
    for (const DraggableObject *item : going)
        mDocument->Forget(item->DragObject.get());
    array->EraseItems(going);
    // The items that went are let go of now, not at the next question.
    mReadOrder.Clear();
}

void ObjectsCanvas::EntriesRemoved(int from, bool last)
{
    if (OverObject >= from)
        OverObject = -1;
    mReadOrder.Clear();
    Refresh();
    // The content is measured once, at the end: it takes every item. The
    // removal is one change of the order, told then.
    if (last) {
        adjustSizeInPlace(false, false);
        NotifyAccessibleParts();
    }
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
        if (i < int(mObjects->Items.size())
            && mObjects->Items[size_t(i)]->Hit(x, y, IsSelected(*mObjects->Items[size_t(i)])))
            return i;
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
    mTyping->Settle();
    mDownX = x;
    mDownY = y;
    // The press hit-tests where it is: the view may have scrolled or its items
    // moved since the pointer last moved.
    OverObject = TrackMouse(x - scLeft, y - scTop);
    SelectObject(OverObject, false);
    return !IsContextualClick();
}

// The item is restacked before the document hears of the change, so that
// what follows the selection finds the new order.
void ObjectsCanvas::SelectObject(int index, bool scroll)
{
    selectObject(index, scroll, KeyboardModule::ExtendsSelection());
}

void ObjectsCanvas::selectObject(int index, bool scroll, bool shift)
{
    const ObjectArrayRef array = mObjects;
    if (index < 0 || index >= int(array->Items.size())) {
        if (!shift)
            mDocument->SelectNone();
        return;
    }
    const DraggableObjectRef item = array->Items[size_t(index)];
    if (!IsSelected(*item)) {
        {
            EnteredSection lock(array->Busy);
            if (scroll)
                scrollIntoView(*item);
            restack(item, true);
        }
        if (SelectionType == 0 || !shift)
            mDocument->Select(item->DragObject);
        else
            mDocument->Extend(item->DragObject);
    } else if (SelectionType == 1 && shift) {
        {
            EnteredSection lock(array->Busy);
            restack(item, false);
        }
        mDocument->Deselect(item->DragObject.get());
    }
}

void ObjectsCanvas::ReachObject(int index, bool extending)
{
    const ObjectArrayRef array = mObjects;
    if (index < 0 || index >= int(array->Items.size()))
        return;
    const DraggableObjectRef item = array->Items[size_t(index)];
    {
        EnteredSection lock(array->Busy);
        scrollIntoView(*item);
    }
    if (extending) {
        selectObject(index, false, true);
        return;
    }
    {
        EnteredSection lock(array->Busy);
        restack(item, true);
    }
    mDocument->Select(item->DragObject);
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
    ++mRestacks;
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
    mBandStart.clear();
    for (const DraggableObjectRef &item : mObjects->Items)
        if (mDocument->IsSelected(item->DragObject.get()))
            mBandStart.insert(item->DragObject.get());
    mBandSelection = mBandStart;
    mBanding = true;
}

// The band's choice goes to the document as one change.
void ObjectsCanvas::endBand()
{
    std::vector<DragObjectRef> chosen;
    for (const DraggableObjectRef &item : mObjects->Items)
        if (mBandSelection.contains(item->DragObject.get()))
            chosen.push_back(item->DragObject);
    mBanding = false;
    mBandStart.clear();
    mBandSelection.clear();
    mDocument->SetSelection(chosen);
    Refresh();
}

void ObjectsCanvas::Event_MouseUp(int x, int y)
{
    if (DragSelecting) {
        DragSelecting = false;
        endBand();
    } else if (InternalDragging)
        endMove(x, y);
}

void ObjectsCanvas::Event_DoubleClick(int, int)
{
    // The press of the second click has selected what lies under the pointer.
    for (const DraggableObjectRef &item : SelObjects())
        item->DoubleClick(*mDocument);
    if (MainWindowServices *window = MainWindowServices::Current())
        window->UpdateInterface();
}
