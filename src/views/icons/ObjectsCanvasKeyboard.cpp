#include "views/icons/ObjectsCanvas.h"

#include "platform/core/TextCollation.h"
#include "platform/ui/Keyboard.h"
#include "views/icons/KeyboardModule.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
const int kFar = 10000;   // no item this far away or farther is chosen

// The codes of the keys the view acts on.
enum Key : char16_t {
    kHome = 1,
    kEnd = 4,
    kBackspace = 8,
    kPageUp = 11,
    kPageDown = 12,
    kLeft = 28,
    kRight = 29,
    kUp = 30,
    kDown = 31,
    kDelete = 127,
};
}

void ObjectsCanvas::SetTyping(std::shared_ptr<TypedSearch> typing)
{
    mTyping->Leave(*this);
    mTyping = std::move(typing);
}

bool ObjectsCanvas::KeyDown(const QString &key)
{
    // A modifier pressed alone, or a combination that gives no text, neither
    // commands nor searches.
    if (key.isEmpty())
        return Event_keyDown(key);
    if (!KeyboardModule::isaCommand(key)) {
        mTyping->Type(*this, key);
        return Event_keyDown(key);
    }
    // The key acts on the item the letters before it reached, and the next
    // letter starts a search of its own.
    mTyping->Settle();
    const bool command = Keyboard::AsyncCommandKey();
    switch (key.at(0).unicode()) {
    case kBackspace:
    case kDelete:
        if (!Event_Delete())
            RemoveSelected();
        break;
    case kLeft:
    case kRight:
        if (!command)
            SelectNear(key.at(0).unicode() == kLeft ? -1 : 1, true);
        break;
    case kUp:
        if (!command)
            SelectNear(-1, false);
        break;
    case kDown:
        if (command) {
            for (const DraggableObjectRef &item : SelObjects())
                item->OpenKey(*mDocument);
        } else
            SelectNear(1, false);
        break;
    case kHome:
    case kEnd:
        if (!command)
            SelectEnd(key.at(0).unicode() == kHome ? -1 : 1);
        break;
    case kPageUp:
    case kPageDown:
        if (!command)
            SelectPage(key.at(0).unicode() == kPageUp ? -1 : 1);
        break;
    default: break;
    }
    return Event_keyDown(key);
}

void ObjectsCanvas::SelectNear(int direction, bool horizontal)
{
    const auto held = items();
    const std::vector<DraggableObjectRef> &list = *held;
    if (list.empty())
        return;
    const std::vector<DraggableObjectRef> selected = SelObjects();
    if (selected.empty()) {
        // Right and down start at the top-left corner, left and up at the bottom-right.
        DraggableObjectRef candidate = list.front();
        for (const DraggableObjectRef &item : list) {
            const int sum = item->Left + item->Top, best = candidate->Left + candidate->Top;
            if (direction == 1 ? sum < best : sum > best)
                candidate = item;
        }
        ReachObject(candidate->Index, KeyboardModule::ExtendsSelection());
        return;
    }
    const DraggableObjectRef current = selected.back();
    int x = current->Left, y = current->Top;
    GridCoordinates(x, y);
    DraggableObjectRef best;
    int distance = kFar;
    for (const DraggableObjectRef &item : list) {
        if (item == current)
            continue;
        if (inLine(*item, x, y, horizontal)) {
            const int d = direction * (horizontal ? item->Left - current->Left : item->Top - current->Top);
            if (d > 0 && d < distance) {
                best = item;
                distance = d;
            } else if (d == distance && best) {
                // A tie goes to the item more level with the current one.
                const bool closer = horizontal
                    ? std::abs(item->Top - current->Top) < std::abs(best->Top - current->Top)
                    : std::abs(item->Left - current->Left) < std::abs(best->Left - current->Left);
                if (closer)
                    best = item;
            }
        }
    }
    reachOrStay(best, current);
}

// An item lies in the row (horizontal) or the column of the grid cell at (x,
// y) while its top lies less than two thirds of a grid row below the cell's
// top and the cell's top less than two thirds of the item's height below its
// top; columns alike.
bool ObjectsCanvas::inLine(const DraggableObject &item, int x, int y, bool horizontal) const
{
    return horizontal ? y < item.Top + item.Height() / 1.5 && item.Top < y + GridHorizontal() / 1.5
                      : x < item.Left + item.Width() / 1.5 && item.Left < x + GridVertical() / 1.5;
}

// Along the rows: by the grid row an item's top lies in, then from the left;
// ties keep the earlier item of the array.
void ObjectsCanvas::SelectEnd(int direction)
{
    const auto held = items();
    const std::vector<DraggableObjectRef> &list = *held;
    if (list.empty())
        return;
    const int rowHeight = std::max(1, GridHorizontal());
    const auto place = [&](const DraggableObjectRef &item) { return std::pair(item->Top / rowHeight, item->Left); };
    DraggableObjectRef chosen = list.front();
    for (const DraggableObjectRef &item : list)
        if (direction == 1 ? place(item) > place(chosen) : place(item) < place(chosen))
            chosen = item;
    ReachObject(chosen->Index, KeyboardModule::ExtendsSelection());
}

void ObjectsCanvas::SelectPage(int direction)
{
    const auto held = items();
    const std::vector<DraggableObjectRef> &list = *held;
    const std::vector<DraggableObjectRef> selected = SelObjects();
    if (list.empty() || selected.empty()) {
        SelectNear(direction, false);
        return;
    }
    const DraggableObjectRef current = selected.back();
    int x = current->Left, y = current->Top;
    GridCoordinates(x, y);
    const int page = std::max(1, Height());
    DraggableObjectRef within, beyond;
    int farthest = 0, nearest = 0;
    for (const DraggableObjectRef &item : list) {
        if (item == current || !inLine(*item, x, y, false))
            continue;
        const int d = direction * (item->Top - current->Top);
        if (d <= 0)
            continue;
        if (d <= page && d > farthest) {
            within = item;
            farthest = d;
        } else if (d > page && (!beyond || d < nearest)) {
            beyond = item;
            nearest = d;
        }
    }
    reachOrStay(within ? within : beyond, current);
}

// With no item in the key's direction the key stays on the current item, which
// is then selected alone as well: after Select All an arrow at the edge of
// the items still leaves one selected. Shift at the edge changes nothing.
void ObjectsCanvas::reachOrStay(const DraggableObjectRef &reached, const DraggableObjectRef &current)
{
    const bool extending = KeyboardModule::ExtendsSelection();
    if (reached)
        ReachObject(reached->Index, extending);
    else if (!extending)
        ReachObject(current->Index, false);
}

// Each letter of a burst searches again, and the item a search selects moves
// to the top of the array, which the next search walks: so the item the
// letters before reached stays chosen while its name still begins with the
// letters, as the first such item in the order the burst began with.
void ObjectsCanvas::FindInitials(const QString &typed)
{
    const bool continues =
        !mTypedBefore.isEmpty() && typed.size() > mTypedBefore.size() && typed.startsWith(mTypedBefore);
    mTypedBefore = typed;
    const auto held = items();
    const std::vector<DraggableObjectRef> &list = *held;
    if (list.empty())
        return;
    if (continues) {
        const std::vector<DraggableObjectRef> selected = SelObjects();
        if (selected.size() == 1
            && TextCollation::SearchForm(selected.front()->Name()).startsWith(TextCollation::SearchForm(typed))) {
            ReachObject(selected.front()->Index, false);
            return;
        }
    }
    const int chosen =
        TextCollation::ChosenByTyping(typed, int(list.size()), [&](int i) { return list[std::size_t(i)]->Name(); });
    ReachObject(list[std::size_t(chosen)]->Index, false);
}
