#pragma once

#include "platform/ui/RectControl.h"

#include <QString>

class CanvasWidget;
class Graphics;

// A control that draws itself and takes the mouse and keyboard itself. Its events
// are virtual functions that a subclass overrides; Qt's events reach them through
// the platform's guard, so an exception never unwinds into Qt.
//
// Mouse delivery: MouseDown is raised for every press, also while the canvas is
// disabled (the canvas decides what a disabled press means). The MouseDrag and
// MouseUp of a press reach the canvas only when its MouseDown returned true, also
// while the pointer is outside it. A release that a pop-up menu or other modal
// loop took while MouseDown ran is delivered as MouseUp when MouseDown returns,
// at the pointer's position then. Coordinates are relative to the canvas.
//
// KeyDown receives the typed text; keys without text come as the characters
// the program's keyboard handling expects: the arrows left, right, up, down as
// 28, 29, 30, 31, Return 13, Enter 3, Tab 9, Backspace 8, Delete 127, Escape 27,
// Home 1, End 4, Page Up 11, Page Down 12. Keys arrive only while the canvas has
// the focus, which it takes on a click when AcceptFocus is on.
class Canvas : public RectControl {
public:
    explicit Canvas(ControlHolder holder = nullptr);
    ~Canvas() override;

    bool AcceptFocus() const;
    void SetAcceptFocus(bool value);
    void SetFocus();

protected:
    virtual void Paint(Graphics &g) { (void)g; }
    virtual bool MouseDown(int x, int y)
    {
        (void)x, (void)y;
        return false;
    }
    virtual void MouseDrag(int x, int y) { (void)x, (void)y; }
    virtual void MouseUp(int x, int y) { (void)x, (void)y; }
    virtual void MouseEnter() {}
    virtual void MouseExit() {}
    virtual bool KeyDown(const QString &key)
    {
        (void)key;
        return false;
    }

    void ApplyEnabled(bool value) override;

private:
    friend class CanvasWidget;
    CanvasWidget &canvasWidget() const;
};
