#pragma once

// The ring that shows which control has the keyboard focus once the user
// moves it with the keyboard (Tab, Shift+Tab, a shortcut): two pixels in the
// palette's highlight colour along the inside of the control's edges, over
// whatever the control draws. A click in the window puts the ring away, as
// the desktop's own controls stop showing their focus then; it comes back with
// the next move of the focus by the keyboard.
//
// One ring serves the whole program: it stands over no control, or over the
// one with the focus. It lets every press through to the control beneath.
namespace FocusRing {
// Starts following the focus: once per program, from the first window on.
void Follow();
}
