#pragma once

class Window;

// Where the program's windows may stand: a remembered frame is put back only
// where the user can reach it again.
namespace WindowPlacement {
// Gives the window the wanted frame, corrected so that at least 20 pixels of it
// lie on the screens horizontally and its top lies 21 pixels inside its
// screen's usable height. Only the window's minimum size is enforced.
void ValidateWindowPosition(Window &window, int left, int top, int width, int height);
// The screen that holds the window's left edge, else the first one it overlaps
// horizontally, else 0.
int CurrentScreen(const Window &window);
}
