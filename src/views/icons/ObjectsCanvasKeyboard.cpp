#include "views/icons/ObjectsCanvas.h"

#include "platform/core/TextCollation.h"
#include "platform/ui/Keyboard.h"
#include "views/icons/KeyboardModule.h"

#include <cmath>

namespace {
const int kTypingPeriod = 500;   // ms from the first key of a burst to the search
const int kFar = 10000;          // no item this far away or farther is chosen
}

void ObjectsCanvas::openKeyboard()
{
    mTimer = std::make_unique<FindInitialsTimer>();
    mTimer->TargetObject = this;
    mTimer->SetPeriod(kTypingPeriod);
    mTimer->SetMode(Timer::ModeOff);
}

bool ObjectsCanvas::KeyDown(const QString &key)
{
    // A modifier pressed alone, or a combination that gives no text, neither
    // commands nor searches.
    if (key.isEmpty())
        return Event_keyDown(key);
    if (KeyboardModule::isaCommand(key)) {
        // The key acts on the item the letters before it name.
        EndTyping();
        const bool command = Keyboard::AsyncCommandKey();
        switch (key.isEmpty() ? 0 : key.at(0).unicode()) {
        case 8:
        case 127:
            if (!Event_Delete())
                RemoveSelected();
            break;
        case 28:
            if (!command)
                SelectNear(-1, true);
            break;
        case 29:
            if (!command)
                SelectNear(1, true);
            break;
        case 30:
            if (!command)
                SelectNear(-1, false);
            break;
        case 31:
            if (command) {
                for (const DraggableObjectRef &item : SelObjects())
                    item->OpenKey(*mDocument);
            } else
                SelectNear(1, false);
            break;
        default: break;
        }
    } else {
        // The search runs 500 ms after the first key of a burst, whatever follows.
        if (mTimer->GetMode() == Timer::ModeOff)
            mTimer->SetMode(Timer::ModeSingle);
        KeysTyped += key;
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
        SelectObject(candidate->Index, true);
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
        const bool inLine = horizontal ? y < item->Top + item->Height() / 1.5 && item->Top < y + GridHorizontal() / 1.5
                                       : x < item->Left + item->Width() / 1.5 && item->Left < x + GridVertical() / 1.5;
        if (inLine) {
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
    if (best)
        SelectObject(best->Index, true);
}

// The item typed is selected alone, whatever keys the event at hand holds:
// a burst ended by a shortcut's Command or by a Shift-click chooses one item,
// as the timer does.
void ObjectsCanvas::FindInitials()
{
    mTimer->SetMode(Timer::ModeOff);
    const auto held = items();
    const std::vector<DraggableObjectRef> &list = *held;
    if (!list.empty()) {
        const int chosen = TextCollation::ChosenByTyping(KeysTyped, int(list.size()),
                                                         [&](int i) { return list[std::size_t(i)]->Name(); });
        selectObject(list[std::size_t(chosen)]->Index, false, false);
    }
    KeysTyped.clear();
}

void ObjectsCanvas::EndTyping()
{
    if (!KeysTyped.isEmpty())
        FindInitials();
    else if (mTimer)
        mTimer->SetMode(Timer::ModeOff);
}
