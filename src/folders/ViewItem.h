#pragma once

// One item of the icon view or the list view, as the model behind it sees it:
// the model asks it to draw itself anew after a change. The views fill it.
class ViewItem {
public:
    virtual ~ViewItem() = default;
    // Draws the item's plain and selected pictures anew from its model.
    virtual void UpdateImage() = 0;
};
