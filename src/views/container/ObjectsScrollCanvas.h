#pragma once

#include "views/container/DragTrackContainer.h"
#include "views/container/ObjectsContainerInterface.h"

#include <memory>

class CanvasScrollBar;
class ObjectsCanvas;

// The pane of the icon view: the icon canvas with a vertical scroll bar along
// its right edge and a horizontal one along its bottom edge, 16 pixels each, so
// that whoever holds the pane deals with one control. The pane takes the
// desktop's drags over itself and hands every step and drop to its canvas.
//
// Its events, passed on from the canvas with the same arguments: Event_Change
// (true: the set of items changed), Event_AcceptDrag (true: outside items may
// be dropped at x, y; the canvas then draws its drag frame until the drag
// leaves or drops), Event_HandleDrop, Event_CancelRemove (true keeps the item);
// and Event_Open once the pane has opened and registered its canvas. An event
// without a handler answers false.
//
// The vertical bar moves 5 pixels a click, the horizontal one 15.
class ObjectsScrollCanvas : public DragTrackContainer {
public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 420;
    static constexpr int kBarWidth = 16;

    explicit ObjectsScrollCanvas(ControlHolder holder = nullptr);
    ~ObjectsScrollCanvas() override;

    std::shared_ptr<ObjectsCanvas> theCanvas;
    std::shared_ptr<CanvasScrollBar> ScrollBar1;   // vertical
    std::shared_ptr<CanvasScrollBar> ScrollBar2;   // horizontal

    // The canvas, as the holder of the items.
    std::shared_ptr<ObjectsContainerInterface> Container() const;

    void FireChange(bool flag) { Event_Change(flag); }
    bool FireAcceptDrag(const DragItemRef &item, int x, int y) { return Event_AcceptDrag(item, x, y); }
    bool FireHandleDrop(const DragItemRef &item, int x, int y) { return Event_HandleDrop(item, x, y); }
    bool FireCancelRemove(DraggableObject &obj) { return Event_CancelRemove(obj); }

protected:
    void RaiseOpen() final;
    void Resized() final;

    virtual void Event_Change(bool flag) { (void)flag; }
    virtual bool Event_AcceptDrag(const DragItemRef &item, int x, int y)
    {
        (void)item, (void)x, (void)y;
        return false;
    }
    virtual bool Event_HandleDrop(const DragItemRef &item, int x, int y)
    {
        (void)item, (void)x, (void)y;
        return false;
    }
    virtual bool Event_CancelRemove(DraggableObject &obj)
    {
        (void)obj;
        return false;
    }

private:
    class PaneCanvas;
    friend class PaneCanvas;

    void theCanvas_Open(ObjectsCanvas &canvas);
    bool theCanvas_AcceptDrag(const DragItemRef &item, int x, int y);
};
