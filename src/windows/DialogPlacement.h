#pragma once

#include <QPoint>
#include <QSize>

class Window;

// Centres a dialog, at its current size, in the usable area of the screen of
// the program's front window (the main screen when there is no front window).
void CentreOnParentScreen(Window &dialog);

// Lays out a dialog of a fixed size with an empty title, centred as above.
void LayOutFixedDialog(Window &dialog, int width, int height);

// The side of its anchor window a palette would rather stand on.
enum class PaletteSide { Right, Left };

// Where a palette of the given size first stands, before it has a remembered
// place: beside the anchor window (its content's top level with the anchor's),
// on the preferred side when it fits there on the anchor's screen, else on the
// other side when it fits there, else inside the preferred edge of that screen.
// Palettes that prefer different sides thus never open over each other.
QPoint PlaceBeside(const Window &anchor, QSize size, PaletteSide preferred);

// A remembered place of a palette is one it was closed at; (0, 0) stands for
// none, since no window closed there (its title bar would be off the screen).
bool HasRememberedPlace(int left, int top);
