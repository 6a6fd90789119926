#pragma once

class RectControl;
class Window;

// Where a control lies relative to the window that holds it and on the screen.
// Container controls may hold each other to any depth: the positions add up
// along the way to the window. Nothing is cached, so a moved window gives the
// new position at once. A control that no window holds raises
// NilObjectException for the screen positions.
namespace RectControlExtensions {
// The control's position in the content area of its window.
int pLeft(const RectControl &control);
int pTop(const RectControl &control);
// The control's position on the screen.
int AbsoluteLeft(const RectControl &control);
int AbsoluteTop(const RectControl &control);
// The window that holds the control, also through container controls; nil
// for a control that no window holds.
::Window *pWindow(const RectControl &control);
}
