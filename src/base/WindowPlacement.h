#pragma once

class Window;

// Where the program's windows may stand: a remembered frame is put back only
// where the user can reach it again.
namespace WindowPlacement {
// Gives the window the wanted frame, fitted to its screen: the screen is the one
// that holds the frame once at least 20 pixels of it lie on the screens
// horizontally; the frame then lies wholly in that screen's available area,
// 21 pixels below its top for the title bar, and is made smaller where it is
// larger than that area, though never below the window's minimum size.
void ValidateWindowPosition(Window &window, int left, int top, int width, int height);
// The screen that holds the window's left edge, else the first one it overlaps
// horizontally, else 0.
int CurrentScreen(const Window &window);
}
