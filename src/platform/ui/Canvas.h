#pragma once

#include "platform/core/Color.h"
#include "platform/ui/AccessiblePart.h"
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
// MouseMove follows the pointer over the canvas while no button is held.
// MouseWheel gets the wheel's movement in pixels, positive toward the end of the
// content (down, right): a touchpad's pixel deltas as they come, a wheel's notch
// as the desktop's lines per notch times WheelLineStep pixels. True takes the
// event; false passes it on to what holds the canvas.
//
// KeyDown receives the typed text; keys without text come as the characters
// the program's keyboard handling expects: the arrows left, right, up, down as
// 28, 29, 30, 31, Return 13, Enter 3, Tab 9, Backspace 8, Delete 127, Escape 27,
// Home 1, End 4, Page Up 11, Page Down 12. Keys arrive only while the canvas has
// the focus, which it takes on a click when AcceptFocus is on, and by the Tab
// key when AcceptFocus or TabStop is on (never while it is disabled). A canvas
// that stands for a button is a stop of the Tab key only: a click on it leaves
// the focus where it was.
// The pointer shapes a canvas can show over itself; None is the default arrow.
enum class Cursors { None, HandOpen, HandClosed };

class Canvas : public RectControl {
public:
    explicit Canvas(ControlHolder holder = nullptr);
    ~Canvas() override;

    bool AcceptFocus() const;
    void SetAcceptFocus(bool value);
    bool TabStop() const;
    void SetTabStop(bool value);
    // A see-through canvas lets presses, wheel turns and drops reach the
    // controls beneath it; it only draws.
    bool MouseTransparent() const;
    void SetMouseTransparent(bool value);
    void SetFocus();

    Cursors MouseCursor() const { return mCursor; }
    void SetMouseCursor(Cursors cursor);

    // Moves what is drawn, and the controls placed on the canvas, by (dx, dy)
    // pixels; the uncovered strip is painted anew.
    void Scroll(int dx, int dy);

    // The colour of text on the canvas's background, from the palette the
    // canvas draws with: a canvas that draws its text over what its holder
    // paints uses it, so that the text stays readable on a dark palette.
    Color TextColor() const;

    // While a press is delivered to MouseDown: whether it asks for a contextual
    // menu (the right button, or the left with Control held).
    bool IsContextualClick() const { return mContextualClick; }

    // How the canvas reads to assistive technology (a screen reader): a
    // picture until its role is set, named by its accessible name (which every
    // canvas but a decoration must have), checked when AccessibleChecked says,
    // with the parts it draws as its children. Enabled and the keyboard focus
    // are read from the canvas itself.
    AccessibleRole AccessibleKind() const { return mRole; }
    void SetAccessibleRole(AccessibleRole role);
    virtual QString AccessibleText() const { return AccessibleName(); }
    virtual bool AccessibleChecked() const { return false; }
    virtual int AccessiblePartCount() const { return 0; }
    virtual AccessiblePart AccessiblePartAt(int index) const
    {
        (void)index;
        return {};
    }
    // The part that has the keyboard focus while the canvas has it; -1 none.
    virtual int AccessibleFocusedPart() const { return -1; }
    // The part drawn at (x, y), in the canvas's coordinates, the last one
    // where several are; -1 none. This one asks every part for its rectangle:
    // a canvas of many parts answers from an index of its own.
    virtual int AccessiblePartUnder(int x, int y) const;

    // Tell assistive technology of a change the canvas drew: the part that
    // now has the focus; the selection (of that part alone, or -1 of several);
    // the parts came, went or moved; the name changed; the canvas (or its
    // part) was enabled or disabled; it was checked or unchecked. Each says a
    // change: a caller tells only what did change.
    void NotifyAccessibleFocus(int part);
    void NotifyAccessibleSelection(int part);
    void NotifyAccessibleParts();
    void NotifyAccessibleName();
    void NotifyAccessibleEnabled(int part = -1);
    void NotifyAccessibleChecked(int part = -1);

    // The canvas behind a widget of the platform; nil for any other widget
    // and once the canvas let its widget go.
    static Canvas *FromWidget(QObject *widget);

protected:
    virtual void Paint(Graphics &g) { (void)g; }
    virtual bool MouseDown(int x, int y)
    {
        (void)x, (void)y;
        return false;
    }
    virtual void MouseDrag(int x, int y) { (void)x, (void)y; }
    virtual void MouseUp(int x, int y) { (void)x, (void)y; }
    virtual void MouseMove(int x, int y) { (void)x, (void)y; }
    virtual bool MouseWheel(int x, int y, int deltaX, int deltaY)
    {
        (void)x, (void)y, (void)deltaX, (void)deltaY;
        return false;
    }
    // The pixels of one line of wheel scrolling on an axis.
    virtual int WheelLineStep(bool vertical) const
    {
        (void)vertical;
        return 1;
    }
    virtual void MouseEnter() {}
    virtual void MouseExit() {}
    virtual bool KeyDown(const QString &key)
    {
        (void)key;
        return false;
    }
    // The keyboard focus went elsewhere (the Tab key, a click on another
    // control, a menu or another window).
    virtual void FocusLost() {}

    void ApplyEnabled(bool value) override;

private:
    friend class CanvasWidget;
    CanvasWidget &canvasWidget() const;

    void applyFocusPolicy();

    // The focus the canvas takes while enabled (a Qt::FocusPolicy).
    int mFocusPolicy = 0;
    Cursors mCursor = Cursors::None;
    AccessibleRole mRole = AccessibleRole::Graphic;
    bool mContextualClick = false;
    // Whether assistive technology last heard of the canvas as enabled.
    bool mToldEnabled = true;
};
