#pragma once

#include <memory>
#include <vector>

class DraggableObject;

// What the information window reads of the main window's item views: how many
// items are selected in the view on show, and those items in the view's order
// (a new list each time; empty when nothing is selected). The main window's
// item container provides it.
class SelectionSource {
public:
    virtual ~SelectionSource() = default;

    virtual int SelCount() = 0;
    virtual std::vector<std::shared_ptr<DraggableObject>> SelObjects() = 0;
};
