// The icon view as assistive technology (a screen reader) reads it: a list
// whose children are the items, and the events that tell of the selection
// and of the item that has the focus. A screen reader asks of every item in
// turn once the list changed: each answer takes the kept reading order, not
// a sort or a walk of the list.
#include "views/icons/ObjectsCanvas.h"

#include "folders/ManagedFolder.h"
#include "platform/core/LocalizedStrings.h"

#include <QAccessible>
#include <algorithm>

namespace {
SHADEBOX_LOCALIZED(ObjectsCanvas, kItemsName, "Items")

QRect boxOf(const DraggableObject &item)
{
    return QRect(item.ActualLeft(), item.Top, item.Width(), item.Height());
}
}

QString ObjectsCanvas::AccessibleText() const
{
    const QString name = AccessibleName();
    return name.isEmpty() ? kItemsName() : name;
}

const ReadingOrder &ObjectsCanvas::readOrder() const
{
    const std::vector<DraggableObjectRef> &items = mObjects->Items;
    mReadOrder.Follow(items, {mObjects.get(), items.size(), mPlacesMoved, mReshaped});
    return mReadOrder;
}

int ObjectsCanvas::readIndex(const DraggableObject *item) const
{
    return item ? readOrder().IndexOf(item) : -1;
}

// The item selected last lies on top of the stack: the last selected one of
// the array. It is looked for once for a selection and a stacking order.
DraggableObjectRef ObjectsCanvas::focusItem() const
{
    const std::vector<DraggableObjectRef> &items = mObjects->Items;
    const FocusFound now{mDocument->SelectionStamp(), mObjects.get(), items.size(), mRestacks};
    if (!mBanding && mFocusFound && mFocusFound->first == now)
        return mFocusFound->second.lock();
    DraggableObjectRef found;
    for (auto i = items.rbegin(); i != items.rend() && !found; ++i)
        if (IsSelected(**i))
            found = *i;
    if (!mBanding)
        mFocusFound.emplace(now, found);
    return found;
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

// A hidden item reads as the list view's status column reads it.
AccessiblePart ObjectsCanvas::AccessiblePartAt(int index) const
{
    AccessiblePart part;
    const DraggableObjectRef *at = readOrder().At(index);
    if (!at)
        return part;
    const DraggableObjectRef &item = *at;
    part.role = AccessibleRole::ListItem;
    part.name = item->DragObject ? item->DragObject->Name() : item->LabelName;
    if (item->DragObject && !item->DragObject->Visible())
        part.description = ManagedFolder::kInvisible();
    part.selectable = true;
    part.selected = IsSelected(*item);
    part.focused = part.selected && item == focusItem();
    const QRect box = boxOf(*item);
    part.left = box.left() + scLeft;
    part.top = box.top() + scTop;
    part.width = box.width();
    part.height = box.height();
    return part;
}

int ObjectsCanvas::AccessibleFocusedPart() const
{
    return readIndex(focusItem().get());
}

int ObjectsCanvas::AccessiblePartUnder(int x, int y) const
{
    const QSize cell(GridVertical(), GridHorizontal());
    return readIndex(readOrder().Under(QPoint(x - scLeft, y - scTop), boxOf, cell, mObjects->Items));
}

// One selected item is told as the selection itself; more, as a change
// within the list, which a reader reads by asking. Nothing is worked out
// while no assistive technology listens.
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
