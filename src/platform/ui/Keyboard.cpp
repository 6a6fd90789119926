/*
 * Answers which modifier keys are held, from two sources. The plain questions go through
 * recorded(), which takes a test's value first, then that of the innermost live EventModifiers
 * scope, then Qt's own record; the Async ones go through live(), which takes a test's value or
 * asks the window system. One State shared by the whole process holds these overrides, each empty
 * while it is not in use.
 */
#include "platform/ui/Keyboard.h"

#include <QGuiApplication>

namespace {
struct State {
    std::optional<Qt::KeyboardModifiers> recordedForTesting;
    std::optional<Qt::KeyboardModifiers> liveForTesting;
    std::optional<Qt::KeyboardModifiers> delivering;
};

State &state()
{
    static State s;
    return s;
}

Qt::KeyboardModifiers recorded()
{
    // A test's value goes before that of the event, so it holds inside an EventModifiers scope
    // too.
    if (state().recordedForTesting)
        return *state().recordedForTesting;
    if (state().delivering)
        return *state().delivering;
    // Qt keeps the modifiers of the last input event it took from the window system.
    return QGuiApplication::keyboardModifiers();
}

Qt::KeyboardModifiers live()
{
    if (state().liveForTesting)
        return *state().liveForTesting;
    // This asks for the keys as they are now, so it can differ from recorded() while input events
    // still wait.
    return QGuiApplication::queryKeyboardModifiers();
}
}

bool Keyboard::ShiftKey()
{
    return recorded().testFlag(Qt::ShiftModifier);
}
bool Keyboard::OptionKey()
{
    return recorded().testFlag(Qt::AltModifier);
}
bool Keyboard::CommandKey()
{
    return recorded().testFlag(Qt::ControlModifier);
}
bool Keyboard::ControlKey()
{
    return recorded().testFlag(Qt::MetaModifier);
}

bool Keyboard::AsyncShiftKey()
{
    return live().testFlag(Qt::ShiftModifier);
}
bool Keyboard::AsyncOptionKey()
{
    return live().testFlag(Qt::AltModifier);
}
bool Keyboard::AsyncCommandKey()
{
    return live().testFlag(Qt::ControlModifier);
}
bool Keyboard::AsyncControlKey()
{
    return live().testFlag(Qt::MetaModifier);
}

// The value before is kept for the destructor: with Shift outside and Ctrl inside, the end of the
// inner scope gives Shift again, and that of the outer one gives empty.
Keyboard::EventModifiers::EventModifiers(Qt::KeyboardModifiers modifiers) : mPrevious(state().delivering)
{
    state().delivering = modifiers;
}

Keyboard::EventModifiers::~EventModifiers()
{
    state().delivering = mPrevious;
}

void Keyboard::SetRecordedModifiersForTesting(std::optional<Qt::KeyboardModifiers> modifiers)
{
    state().recordedForTesting = modifiers;
}

void Keyboard::SetLiveModifiersForTesting(std::optional<Qt::KeyboardModifiers> modifiers)
{
    state().liveForTesting = modifiers;
}
