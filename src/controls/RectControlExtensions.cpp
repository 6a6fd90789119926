/*
 * Turns a position relative to a container into one relative to the window or the screen by
 * following the Container links outwards until there are none. The screen functions add the
 * window's content origin to pLeft or pTop, and so need a window; pLeft and pTop work without one.
 */
#include "controls/RectControlExtensions.h"

#include "platform/ui/ContainerControl.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/RectControl.h"

namespace {
const ::Window &holdingWindow(const RectControl &control)
{
    const ::Window *window = RectControlExtensions::pWindow(control);
    if (!window)
        throw NilObjectException(QStringLiteral("The control is not placed on a window"));
    return *window;
}
}

int RectControlExtensions::pLeft(const RectControl &control)
{
    // A control at 10 in a container at 20, itself in one at 100, gives 130.
    int left = control.Left();
    for (const ContainerControl *c = control.Container(); c; c = c->Container())
        left += c->Left();
    return left;
}

int RectControlExtensions::pTop(const RectControl &control)
{
    int top = control.Top();
    for (const ContainerControl *c = control.Container(); c; c = c->Container())
        top += c->Top();
    return top;
}

int RectControlExtensions::AbsoluteLeft(const RectControl &control)
{
    return WindowContentLeft(holdingWindow(control)) + pLeft(control);
}

int RectControlExtensions::AbsoluteTop(const RectControl &control)
{
    return WindowContentTop(holdingWindow(control)) + pTop(control);
}

::Window *RectControlExtensions::pWindow(const RectControl &control)
{
    // Only the outermost holder is asked for its window; a control without a container is its own
    // outermost holder.
    const RectControl *holder = &control;
    while (const ContainerControl *container = holder->Container())
        holder = container;
    return holder->Window();
}
