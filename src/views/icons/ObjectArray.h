#pragma once

#include "platform/core/Object.h"
#include "platform/threads/CriticalSection.h"
#include "views/icons/DraggableObject.h"

#include <memory>
#include <vector>

// The item array that the icon view and the list view show, with the one lock
// over it and over the items' Selected flags. The views hand the object itself
// to each other, so both always hold the same array and the same lock.
class ObjectArray : public Object {
public:
    std::vector<DraggableObjectRef> Items;
    const CriticalSectionRef Lock = std::make_shared<CriticalSection>();

    int Count() const { return int(Items.size()); }
};

using ObjectArrayRef = std::shared_ptr<ObjectArray>;
