/*
 * Forwards each change of the bar's value to the linked canvas, along the axis chosen in LinkTo;
 * without a live canvas only the event is raised.
 */
#include "views/container/CanvasScrollBar.h"

#include "views/container/ScrollableCanvas.h"

CanvasScrollBar::CanvasScrollBar(ControlHolder holder, bool vertical) : ScrollBar(holder, vertical) {}

void CanvasScrollBar::LinkTo(bool isVertical, ScrollableCanvas &canvas)
{
    // Needs a canvas already owned by a shared_ptr, so the canvas's own constructor cannot make
    // this link.
    mCanvas = std::static_pointer_cast<ScrollableCanvas>(canvas.shared_from_this());
    mIsVertical = isVertical;
}

void CanvasScrollBar::Close()
{
    mCanvas.reset();
}

void CanvasScrollBar::ValueChanged()
{
    if (const auto canvas = mCanvas.lock()) {
        if (mIsVertical)
            canvas->ScrollVerticalTo(Value());
        else
            canvas->ScrollHorizontalTo(Value());
    }
    Event_ValueChanged();
}
