#pragma once

#include "folders/ItemList.h"
#include "platform/core/Object.h"
#include "views/icons/DraggableObject.h"

#include <memory>
#include <vector>

// The items of the views, in drawing order (the last drawn on top), with the
// lock that guards every edit of them: the records of the main window's item
// list as the views keep them. Both views hold the one object, so they show
// the same items and take the same lock; a view given another array takes its
// lock with it.
class ObjectArray : public Object, public ListedItemsOf<DraggableObject> {
public:
    using ListedItemsOf::ListedItemsOf;
};

using ObjectArrayRef = std::shared_ptr<ObjectArray>;
