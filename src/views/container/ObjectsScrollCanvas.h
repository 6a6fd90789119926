#pragma once

#include "views/container/DragTrackContainer.h"
#include "views/container/IconViewEvents.h"
#include "views/container/ObjectsContainerInterface.h"

#include <memory>

class CanvasScrollBar;
class ObjectsCanvas;

// The pane of the icon view: the icon canvas with a vertical scroll bar along
// its right edge and a horizontal one along its bottom edge, 16 pixels each, so
// that whoever holds the pane deals with one control. The pane takes the
// desktop's drags over itself and hands every step and drop to its canvas.
//
// Its events (IconViewEvents) are the canvas's, passed on with the same
// arguments; when Event_AcceptDrag answers true the canvas draws its drag frame
// until the drag leaves or drops. Event_Open comes once the pane has opened
// and registered its canvas.
//
// The vertical bar moves 5 pixels a click, the horizontal one 15.
class ObjectsScrollCanvas : public DragTrackContainer, public IconViewEvents {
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
    bool FireDelete() { return Event_Delete(); }

protected:
    void RaiseOpen() final;
    void Resized() final;

private:
    class PaneCanvas;
    friend class PaneCanvas;

    void theCanvas_Open(ObjectsCanvas &canvas);
    bool theCanvas_AcceptDrag(const DragItemRef &item, int x, int y);
};
