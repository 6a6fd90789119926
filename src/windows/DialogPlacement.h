#pragma once

#include <QPoint>
#include <QSize>
#include <functional>

class Window;

// Centres a dialog, at its current size, in the usable area of the screen of
// the program's front window (the main screen when there is no front window).
void CentreOnParentScreen(Window &dialog);

// Lays out a dialog of a fixed size with an empty title, centred as above.
void LayOutFixedDialog(Window &dialog, int width, int height);

// The side of its anchor window a palette would rather stand on.
enum class PaletteSide { Right, Left };

// Where a palette of the given size first stands, before it has a remembered
// place, on the anchor window's screen, frames and title bars included: beside
// the anchor (its content's top level with the anchor's), on the preferred side,
// else on the other; where the floating windows already shown stand there, next
// to them or below them. It never covers a floating window already shown while
// the screen has room elsewhere, and covers the anchor only where the screen
// has no room beside it (then inside the preferred edge of the screen first).
// At a larger scale the screen holds fewer pixels of the program's, and the
// palettes that no longer fit beside the anchor still stand apart.
QPoint PlaceBeside(const Window &anchor, const Window &palette, QSize size, PaletteSide preferred);

// A remembered place of a palette is one it was closed at; (0, 0) stands for
// none, since no window closed there (its title bar would be off the screen).
bool HasRememberedPlace(int left, int top);

// Puts a palette of the given size where it opens: at its remembered place,
// fitted to the screen as `validate` fits every frame, unless it covers a
// floating window already shown there (a place left at another scale, or beside
// a window that has moved since); else, and when it has none, beside the
// anchor as PlaceBeside says.
using ValidatePlace = std::function<void(Window &, int left, int top, int width, int height)>;
void PlacePalette(Window &palette, const Window *anchor, QPoint remembered, QSize size, PaletteSide preferred,
                  const ValidatePlace &validate);
