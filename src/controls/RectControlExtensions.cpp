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
    const ContainerControl *container = control.Container();
    return (container ? container->Left() : 0) + control.Left();
}

int RectControlExtensions::pTop(const RectControl &control)
{
    const ContainerControl *container = control.Container();
    return (container ? container->Top() : 0) + control.Top();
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
    if (const ContainerControl *container = control.Container())
        return container->Window();
    return control.Window();
}
