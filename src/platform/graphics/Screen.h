#pragma once

#include <vector>

// One screen of the desktop, in global coordinates. The available area leaves out
// the desktop's panels and bars. Screen 0 is the main screen.
struct Screen {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int AvailableLeft = 0;
    int AvailableTop = 0;
    int AvailableWidth = 0;
    int AvailableHeight = 0;
    int Depth = 32;

    // The screens attached now; at least one.
    static int Count();
    // Screen i, 0 to Count() - 1; OutOfBoundsException otherwise.
    static Screen At(int index);

    // The top inset of the screen under the pointer (the menu bar or top panel
    // that the available area leaves out); 0 when there is none. MenuBarHeightAt
    // asks for the screen holding a global point, the first screen when none does.
    static int MenuBarHeight();
    static int MenuBarHeightAt(int x, int y);
    // True when a global point lies no lower than the top inset of the screen
    // holding it (of the first screen when none does), each screen measured from
    // its own top edge.
    static bool OverMenuBarAt(int x, int y);

    // Tests lay out screens of their own; an empty list gives back the real ones.
    static void SetLayoutForTesting(std::vector<Screen> screens);
};
