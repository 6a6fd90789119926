/*
 * Keeps three things in agreement: the bars' ranges, the bars' values and the canvas's offsets.
 * Opening resets the offsets, lets the handler supply bars and content size, then places the bars,
 * sets their ranges and applies their values. Later the wheel changes a bar's value, and the
 * scroll methods turn a value into an offset, while a resize recomputes the ranges.
 */
#include "views/container/ScrollableCanvas.h"

#include "views/container/CanvasScrollBar.h"

#include <algorithm>

namespace {
// Sets a bar's range for a view of `view` pixels onto `content` pixels; resets
// the offset when there is nothing to scroll.
void setRange(CanvasScrollBar &bar, int view, int content, int &offset)
{
    // With a view of 404 and content of 1000 the maximum is 596 and a page 404; with content of
    // 500 both are 96, so a page never exceeds the range.
    if (view < content) {
        bar.SetPageStep(std::min(content - view, view));
        bar.SetMaximum(content - view);
    } else {
        offset = 0;
        bar.SetMaximum(0);
    }
}

// With hiding on: hides a bar without range, shows one with range; tells
// whether it did either.
bool hideOrShow(CanvasScrollBar &bar, bool hide)
{
    // Answers true just when visibility flips, so the caller adjusts the sizes once per flip and
    // not on every call.
    if (!hide)
        return false;
    if (bar.Maximum() < 1 && bar.Visible()) {
        bar.SetVisible(false);
        return true;
    }
    if (bar.Maximum() >= 1 && !bar.Visible()) {
        bar.SetVisible(true);
        return true;
    }
    return false;
}
}

ScrollableCanvas::ScrollableCanvas(ControlHolder holder) : DoubleClickCanvas(holder) {}

void ScrollableCanvas::Open()
{
    // Comes before RaiseOpen, so a content size set by the handler is kept. The bars are locked
    // after it, because the handler may assign them.
    ResetScroll();
    RaiseOpen();
    const auto h = hScrollBar.lock();
    const auto v = vScrollBar.lock();
    if (h)
        placeHorizontalBar(*h);
    if (v)
        placeVerticalBar(*v);
    // Ranges come before the values are applied, since a bar bounds its value by its range.
    ResetScrollBars();
    if (h)
        ScrollHorizontalTo(h->Value());
    if (v)
        ScrollVerticalTo(v->Value());
}

void ScrollableCanvas::placeHorizontalBar(CanvasScrollBar &bar)
{
    // The bar takes over the canvas's own locks, so both keep to the same edges when their parent
    // is resized. Its position is in the parent's coordinates, as the canvas's is.
    bar.LinkTo(false, *this);
    bar.SetLockBottom(LockBottom());
    bar.SetLockLeft(LockLeft());
    bar.SetWidth(Width());
    bar.SetTop(Top() + Height());
    bar.SetLeft(Left());
    bar.Refresh(true);
}

void ScrollableCanvas::placeVerticalBar(CanvasScrollBar &bar)
{
    bar.LinkTo(true, *this);
    bar.SetLockRight(LockRight());
    bar.SetLockTop(LockTop());
    bar.SetHeight(Height());
    bar.SetTop(Top());
    bar.SetLeft(Left() + Width());
    bar.Refresh(true);
}

void ScrollableCanvas::ResetScrollBars()
{
    const auto h = hScrollBar.lock();
    const auto v = vScrollBar.lock();
    bool verticalChanged = false;
    bool horizontalChanged = false;
    if (v) {
        setRange(*v, Height(), scHeight, scTop);
        verticalChanged = hideOrShow(*v, HideScrollBars);
        // Visible() already tells the new state: with a bar 16 wide, showing it narrows a canvas
        // of 420 to 404, and hiding it gives the 16 back. This precedes the horizontal range,
        // which therefore uses the new width.
        if (verticalChanged)
            SetWidth(Width() + (v->Visible() ? -v->Width() : v->Width()));
    }
    if (h) {
        setRange(*h, Width(), scWidth, scLeft);
        horizontalChanged = hideOrShow(*h, HideScrollBars);
        if (horizontalChanged)
            SetHeight(Height() + (h->Visible() ? -h->Height() : h->Height()));
    }
    // Each bar follows the canvas side it runs along, which has just changed because the other bar
    // came or went.
    if (horizontalChanged && v)
        v->SetHeight(v->Height() + (h->Visible() ? -h->Height() : h->Height()));
    if (verticalChanged && h)
        h->SetWidth(h->Width() + (v->Visible() ? -v->Width() : v->Width()));
}

void ScrollableCanvas::ScrollHorizontalTo(int value)
{
    // The offset ends as -value: from scLeft -30 to value 50, d is 30 - 50 = -20 and scLeft
    // becomes -50. With d 0 the event and the redraw still come.
    const int d = -scLeft - value;
    Scroll(d, 0);
    scLeft += d;
    Event_Scroll();
    Refresh(true);
}

void ScrollableCanvas::ScrollVerticalTo(int value)
{
    const int d = -scTop - value;
    Scroll(0, d);
    scTop += d;
    Event_Scroll();
    Refresh(true);
}

void ScrollableCanvas::ResetScroll()
{
    scTop = 0;
    scLeft = 0;
    scWidth = Width();
    scHeight = Height();
}

void ScrollableCanvas::Resize()
{
    if (!Event_Resized())
        ResetScrollBars();
}

bool ScrollableCanvas::MouseWheel(int, int, int deltaX, int deltaY)
{
    // The bars bound the value above and scroll the canvas.
    if (const auto v = vScrollBar.lock(); v && v->Maximum() > 0)
        v->SetValue(std::max(0, v->Value() + deltaY));
    // A delta past the start stops at 0: value 10 with delta -30 gives 0, not -20.
    if (const auto h = hScrollBar.lock(); h && h->Maximum() > 0)
        h->SetValue(std::max(0, h->Value() + deltaX));
    return true;
}

int ScrollableCanvas::WheelLineStep(bool vertical) const
{
    const auto bar = vertical ? vScrollBar.lock() : hScrollBar.lock();
    // Without a bar a wheel line counts as one step.
    return bar ? bar->LineStep() : 1;
}

bool ScrollableCanvas::BarAvailable() const
{
    const auto v = vScrollBar.lock();
    const auto h = hScrollBar.lock();
    return (v && v->Enabled()) || (h && h->Enabled());
}
