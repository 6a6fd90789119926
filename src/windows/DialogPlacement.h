#pragma once

class Window;

// Centres a dialog, at its current size, in the usable area of the screen of
// the program's front window (the main screen when there is no front window).
void CentreOnParentScreen(Window &dialog);

// Lays out a dialog of a fixed size with an empty title, centred as above.
void LayOutFixedDialog(Window &dialog, int width, int height);
