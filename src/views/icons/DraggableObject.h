#pragma once

#include "folders/ViewItem.h"
#include "platform/core/Object.h"

// One item of the icon view and the list view. So far this is only what the
// models ask of the item that shows them (ViewItem); the icon view makes the
// item whole (position, label, selection, pictures and its stored form).
class DraggableObject : public Object, public ViewItem {
};
