#include "platform/ui/ContainerControl.h"

#include <QWidget>

ContainerControl::ContainerControl(::Window *window) : RectControl(window, new QWidget) {}

bool ContainerControl::Composite() const
{
    return WindowComposites(Window());
}
