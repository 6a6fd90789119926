#pragma once

#include "platform/ui/ScrollBar.h"

#include <memory>

class ScrollableCanvas;

// A scroll bar that scrolls the canvas it is linked to whenever its value
// changes, by the user or by code, and then raises Event_ValueChanged. The link
// goes when the bar closes; it never keeps the canvas alive.
class CanvasScrollBar : public ScrollBar {
public:
    CanvasScrollBar(ControlHolder holder, bool vertical);

    std::weak_ptr<ScrollableCanvas> mCanvas;
    bool mIsVertical = false;

    void LinkTo(bool isVertical, ScrollableCanvas &canvas);

protected:
    void Open() final {}
    void Close() final;
    void ValueChanged() final;

    virtual void Event_ValueChanged() {}
};
