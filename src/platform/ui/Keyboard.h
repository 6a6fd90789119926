#pragma once

#include <Qt>
#include <optional>

// The keyboard's modifier keys, under the program's own names: Command is Ctrl,
// Option is Alt, Control is Meta (the Windows or Super key), Shift is Shift.
//
// Two readings exist. The plain ones (ShiftKey, ...) are the state recorded with
// the input event being delivered: a click made with Ctrl held reads CommandKey
// true in its handler even when the key was let go since. The Async ones read the
// keys as they are held at this moment.
namespace Keyboard {
bool ShiftKey();
bool OptionKey();
bool CommandKey();
bool ControlKey();

bool AsyncShiftKey();
bool AsyncOptionKey();
bool AsyncCommandKey();
bool AsyncControlKey();

// For the platform's event delivery: while the object lives, the recorded
// modifiers are those of the event being delivered. Scopes nest.
class EventModifiers {
public:
    explicit EventModifiers(Qt::KeyboardModifiers modifiers);
    ~EventModifiers();
    EventModifiers(const EventModifiers &) = delete;
    EventModifiers &operator=(const EventModifiers &) = delete;

private:
    std::optional<Qt::KeyboardModifiers> mPrevious;
};

// Test seams: fixed recorded or live modifiers in place of the keyboard's; an
// empty value gives the keyboard back.
void SetRecordedModifiersForTesting(std::optional<Qt::KeyboardModifiers> modifiers);
void SetLiveModifiersForTesting(std::optional<Qt::KeyboardModifiers> modifiers);
}
