/*
 * Builds the pane in one constructor: first the two bars, then the canvas, whose opening calls
 * back into theCanvas_Open and takes the bars. From then on the canvas's events run through
 * PaneCanvas, which turns each virtual event into a call on the pane, and the pane raises it as
 * its own for the holder. Accepting a drag is the one event the pane adds to, by having the canvas
 * draw its frame.
 */
#include "views/container/ObjectsScrollCanvas.h"

#include "base/MenuItemNames.h"
#include "platform/ui/MenuBar.h"
#include "views/container/CanvasScrollBar.h"
#include "views/icons/ObjectsCanvas.h"

namespace {
// 420 - 16 = 404: the square left for the canvas once each bar has its strip. The bars are 404
// long, so the 16 by 16 corner at the bottom right stays free.
const int kCanvasSize = ObjectsScrollCanvas::kWidth - ObjectsScrollCanvas::kBarWidth;
}

// The canvas of the pane: its events go to the pane.
class ObjectsScrollCanvas::PaneCanvas : public ObjectsCanvas {
public:
    explicit PaneCanvas(ObjectsScrollCanvas &pane) : ObjectsCanvas(&pane), mPane(pane)
    {
        // Placed before it opens: opening lays the bars along its edges.
        SetBounds(0, 0, kCanvasSize, kCanvasSize);
        // Locked to all four edges, so the canvas grows and shrinks with the pane, while each bar
        // below is locked to its own edge and both its ends.
        SetLockLeft(true);
        SetLockTop(true);
        SetLockRight(true);
        SetLockBottom(true);
        SetAcceptFocus(true);
        mHasBackgroundColor = true;
        mBackgroundColor = Color::FromRGB(255, 255, 255);
    }

protected:
    void Event_Open() override { mPane.theCanvas_Open(*this); }
    bool Event_AcceptDrag(const DragItemRef &item, int x, int y) override
    {
        return mPane.theCanvas_AcceptDrag(item, x, y);
    }
    bool Event_HandleDrop(const DragItemRef &item, int x, int y) override { return mPane.FireHandleDrop(item, x, y); }
    void Event_Change(bool itemsChanged) override { mPane.FireChange(itemsChanged); }
    bool Event_CancelRemove(DraggableObject &item) override { return mPane.FireCancelRemove(item); }
    bool Event_Delete() override { return mPane.FireDelete(); }

private:
    // A plain reference: the pane holds the canvas by shared_ptr, and the canvas must not raise
    // events after the pane is gone.
    ObjectsScrollCanvas &mPane;
};

namespace {
std::shared_ptr<CanvasScrollBar> makeBar(ContainerControl *pane, bool vertical, int lineStep)
{
    auto bar = RectControl::Make<CanvasScrollBar>(pane, vertical);
    bar->SetLineStep(lineStep);
    bar->SetPageStep(20);
    bar->SetMinimum(0);
    bar->SetMaximum(100);
    bar->SetValue(0);
    bar->SetLiveScroll(true);
    bar->SetAcceptFocus(true);
    return bar;
}
}

ObjectsScrollCanvas::ObjectsScrollCanvas(ControlHolder holder) : DragTrackContainer(holder)
{
    SetBounds(0, 0, kWidth, kHeight);
    // The bars come first: the canvas takes them when it opens.
    ScrollBar1 = makeBar(this, true, 5);
    ScrollBar1->SetBounds(kCanvasSize, 0, kBarWidth, kCanvasSize);
    ScrollBar1->SetLockTop(true);
    ScrollBar1->SetLockRight(true);
    ScrollBar1->SetLockBottom(true);
    ScrollBar2 = makeBar(this, false, 15);
    ScrollBar2->SetBounds(0, kCanvasSize, kCanvasSize, kBarWidth);
    ScrollBar2->SetLockLeft(true);
    ScrollBar2->SetLockRight(true);
    ScrollBar2->SetLockBottom(true);

    theCanvas = RectControl::Make<PaneCanvas>(*this);
    ControlMenuHandlers::Add(*theCanvas, MenuItemNames::EditSelectAll, [this] {
        theCanvas->SelectAll();
        return true;
    });
}

ObjectsScrollCanvas::~ObjectsScrollCanvas() = default;

std::shared_ptr<ObjectsContainerInterface> ObjectsScrollCanvas::Container() const
{
    return theCanvas;
}

// Works on the canvas it is handed, since the member is still null. Opening links and places the
// bars right after this returns, so a bar assigned later would be missed.
void ObjectsScrollCanvas::theCanvas_Open(ObjectsCanvas &canvas)
{
    // The canvas opens while the pane is being made, before theCanvas is set.
    canvas.scTop = 0;
    canvas.scLeft = 0;
    canvas.vScrollBar = ScrollBar1;
    canvas.hScrollBar = ScrollBar2;
}

bool ObjectsScrollCanvas::theCanvas_AcceptDrag(const DragItemRef &item, int x, int y)
{
    const bool accepted = FireAcceptDrag(item, x, y);
    if (accepted)
        theCanvas->DrawDragFocus(true);
    return accepted;
}

// Registers the canvas before Event_Open, so a holder's handler finds the pane ready to pass drags
// on.
void ObjectsScrollCanvas::RaiseOpen()
{
    RegisterReceiver(theCanvas);
    Event_Open();
}

void ObjectsScrollCanvas::Resized()
{
    // While the constructor is still making the bars and the canvas there is nothing to resize.
    if (theCanvas)
        theCanvas->Resize();
}
