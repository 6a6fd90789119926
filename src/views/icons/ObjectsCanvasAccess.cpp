// The icon view as assistive technology (a screen reader) reads it: a list
// whose children are the items, and the events that tell of the selection
// and of the item that has the focus.
#include "views/icons/ObjectsCanvas.h"

#include "platform/core/LocalizedStrings.h"

#include <QAccessible>
#include <algorithm>

namespace {
SHADEBOX_LOCALIZED(ObjectsCanvas, kItemsName, "Items")
SHADEBOX_LOCALIZED(ObjectsCanvas, kHiddenItem, "hidden")
}

QString ObjectsCanvas::AccessibleText() const
{
    const QString name = AccessibleName();
    return name.isEmpty() ? kItemsName() : name;
}

const std::vector<DraggableObjectRef> &ObjectsCanvas::readOrder() const
{
    mReadOrder = mObjects->Items;
    std::stable_sort(mReadOrder.begin(), mReadOrder.end(),
                     [](const DraggableObjectRef &a, const DraggableObjectRef &b) {
                         return a->Top != b->Top ? a->Top < b->Top : a->Left < b->Left;
                     });
    return mReadOrder;
}

int ObjectsCanvas::readIndex(const DraggableObject *item) const
{
    if (!item)
        return -1;
    const std::vector<DraggableObjectRef> &order = readOrder();
    const auto at = std::find_if(order.begin(), order.end(), [item](const auto &i) { return i.get() == item; });
    return at == order.end() ? -1 : int(at - order.begin());
}

// The item selected last lies on top of the stack: the last selected one of
// the array.
DraggableObjectRef ObjectsCanvas::focusItem() const
{
    const std::vector<DraggableObjectRef> &items = mObjects->Items;
    for (auto i = items.rbegin(); i != items.rend(); ++i)
        if (IsSelected(**i))
            return *i;
    return nullptr;
}

// Whether the item is the only one selected; the count of the document looks
// at the items on disk, this one only at the view's.
bool ObjectsCanvas::selectedAlone(const DraggableObject *item) const
{
    if (!item)
        return false;
    for (const DraggableObjectRef &other : mObjects->Items)
        if (other.get() != item && IsSelected(*other))
            return false;
    return true;
}

// The count needs no order: it is asked at every change of the list, also
// while nothing listens, and a long list is not sorted for it.
int ObjectsCanvas::AccessiblePartCount() const
{
    return int(mObjects->Items.size());
}

AccessiblePart ObjectsCanvas::AccessiblePartAt(int index) const
{
    AccessiblePart part;
    const std::vector<DraggableObjectRef> &order = readOrder();
    if (index < 0 || std::size_t(index) >= order.size())
        return part;
    const DraggableObjectRef &item = order[std::size_t(index)];
    part.role = AccessibleRole::ListItem;
    part.name = item->DragObject ? item->DragObject->Name() : item->LabelName;
    if (item->DragObject && !item->DragObject->Visible())
        part.description = kHiddenItem();
    part.selectable = true;
    part.selected = IsSelected(*item);
    part.focused = item == focusItem();
    part.left = item->ActualLeft() + scLeft;
    part.top = item->Top + scTop;
    part.width = item->Width();
    part.height = item->Height();
    return part;
}

int ObjectsCanvas::AccessibleFocusedPart() const
{
    return readIndex(focusItem().get());
}

// One selected item is told as the selection itself; more, as a change
// within the list, which a reader reads by asking. Nothing is worked out
// while no assistive technology listens: a long list is sorted for it.
void ObjectsCanvas::selectionShown()
{
    Refresh();
    if (!QAccessible::isActive())
        return;
    const DraggableObjectRef focus = focusItem();
    const int focusIndex = readIndex(focus.get());
    NotifyAccessibleSelection(selectedAlone(focus.get()) ? focusIndex : -1);
    if (focus != mToldFocus.lock())
        NotifyAccessibleFocus(focusIndex);
    mToldFocus = focus;
}
