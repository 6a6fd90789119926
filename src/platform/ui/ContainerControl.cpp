#include "platform/ui/ContainerControl.h"

#include <QWidget>

ContainerControl::ContainerControl(ControlHolder holder) : RectControl(holder, new QWidget) {}

bool ContainerControl::Composite() const
{
    return HolderComposites();
}
