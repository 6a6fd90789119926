#include "views/icons/ObjectsCanvas.h"

#include "platform/threads/CooperativeYield.h"

#include <algorithm>

int ObjectsCanvas::SelCount()
{
    return int(SelObjects().size());
}

std::vector<DraggableObjectRef> ObjectsCanvas::SelObjects()
{
    std::vector<DraggableObjectRef> selected;
    for (size_t i = 0; i < mObjects->Items.size(); ++i) {
        if (mObjects->Items[i]->Selected)
            selected.push_back(mObjects->Items[i]);
        YieldToOtherThreads();
    }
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
    if (item->CancelRemove() || Event_CancelRemove(*item))
        return false;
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
        AdjustSize(false, false);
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
