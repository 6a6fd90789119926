#include "platform/ui/ContainerControl.h"

#include <QWidget>

ContainerControl::ContainerControl(ControlHolder holder) : RectControl(holder, new QWidget) {}

ContainerControl::ContainerControl(ControlHolder holder, QWidget *widget) : RectControl(holder, widget) {}

bool ContainerControl::Composite() const
{
    return HolderComposites();
}
