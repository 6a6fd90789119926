#pragma once

class Window;

// Where the program's windows may stand: a remembered frame is put back only
// where the user can reach it again, title bar and all.
namespace WindowPlacement {
// The X protocol gives a window's place and size in 16 bits: no screen of a
// desktop lies farther from the origin than this, and no window is larger.
// A stored frame beyond is no frame the program wrote.
constexpr int kFarthest = 32767;
constexpr int kLargest = 32767;
constexpr bool PositionFits(int pixels)
{
    return pixels >= -kFarthest - 1 && pixels <= kFarthest;
}
constexpr bool SizeFits(int pixels)
{
    return pixels >= 0 && pixels <= kLargest;
}

// Places the window at the wanted frame (its content area; a place or a size
// beyond the bounds above is taken at the bound), fitted to its
// screen: the screen is the one that holds the frame once at least 20 pixels
// of it lie on the screens horizontally; the window then lies wholly in that
// screen's available area with what surrounds its content (its title bar,
// borders and menu bar: Window::FrameMargins), and is made smaller where it is
// larger than that area, though never below its minimum size. The window
// keeps the wanted frame to remember while it stands where it was put
// (Window::RememberedBounds), and is fitted again once the window manager
// tells its real frame.
void ValidateWindowPosition(Window &window, int left, int top, int width, int height);
// Places the window, at its current size, with its frame centred on the
// available area of the given screen, fitted as above.
void CentreOnScreen(Window &window, int screen);
// Places the window so that its frame, title bar and menu bar included,
// fills the available area of the given screen from its top-left corner,
// within the window's maximum size, fitted as above.
void FillScreen(Window &window, int screen);
// The screen that holds the window's left edge, else the first one it overlaps
// horizontally, else 0.
int CurrentScreen(const Window &window);
}
