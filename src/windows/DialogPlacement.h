#pragma once

class Window;

// Centres a dialog, at its current size, in the usable area of the screen that
// holds the centre of the program's front window (the main screen when there is
// no front window or no screen holds it).
void CentreOnParentScreen(Window &dialog);

// Lays out a dialog of a fixed size with an empty title, centred as above.
void LayOutFixedDialog(Window &dialog, int width, int height);
