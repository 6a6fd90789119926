#pragma once

#include "platform/core/Object.h"
#include "platform/threads/CriticalSection.h"
#include "views/icons/DraggableObject.h"

#include <memory>
#include <vector>

// The items of the views, in drawing order (the last drawn on top), with the
// lock that guards every edit of them. Both views hold the one object, so they
// show the same items and take the same lock; a view given another array takes
// its lock with it.
class ObjectArray : public Object {
public:
    ObjectArray() = default;
    explicit ObjectArray(std::vector<DraggableObjectRef> items) : Items(std::move(items)) {}

    std::vector<DraggableObjectRef> Items;
    CriticalSection Busy;
};

using ObjectArrayRef = std::shared_ptr<ObjectArray>;
