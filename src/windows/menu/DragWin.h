#pragma once

#include "windows/menu/MenuWindow.h"

// A window that the user moves by its content: a press that reaches the window
// (not on a control that takes it, nor on a disabled control) followed by a drag
// moves it. The drag cannot lift the window's top, with its title bar where it
// has one, above the top of the main screen's usable area (below the desktop's
// top panel).
class DragWin : public MenuWindow {
public:
    explicit DragWin(Kind kind = Kind::Document);

    int DragX = 0;
    int DragY = 0;
    bool Draggable = false;

    // Whether the point (content coordinates) lies on a disabled control; both
    // bounds count as on it.
    bool OnDIsabledControl(int x, int y) const { return OnDIsabledControl(*this, x, y); }
    static bool OnDIsabledControl(const Window &window, int x, int y);
    // Moves the window by (dx, dy), keeping its top below the desktop's top
    // panel.
    static void MoveWindowBy(Window &window, int dx, int dy);

protected:
    bool Event_MouseDown(int x, int y) final;
    void Event_MouseDrag(int x, int y) final;
    // The press for subclasses, in place of the window's own event.
    virtual bool MouseDown(int x, int y)
    {
        (void)x, (void)y;
        return false;
    }
};
