#pragma once

#include "views/icons/DraggableObject.h"
#include "views/icons/IconOverlay.h"

#include <vector>

// The overlay of one move of icons in the icon view: the dragged items, the
// content point of the picture's top-left corner, and the items whose
// removal was refused at the drop, which get no poof.
class InternalDragItem : public IconOverlay {
public:
    using IconOverlay::IconOverlay;

    std::vector<DraggableObjectRef> Objects;
    int lOff = 0;
    int tOff = 0;
    std::vector<DraggableObjectRef> SkipObjs;

    // One item: the poof in the overlay itself; several: one poof at each
    // item's place, all at once.
    void Poof() override;

private:
    bool skipped(const DraggableObjectRef &item) const;
};

using InternalDragItemRef = std::shared_ptr<InternalDragItem>;
