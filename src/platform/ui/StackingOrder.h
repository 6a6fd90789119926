#pragma once

#include <optional>

class QWindow;

// What the window system tells of the windows stacked above one of ours. X11
// tells it (the frames of the root window's children, bottom to top); other
// window systems keep it to themselves.
namespace StackingOrder {
// Whether the window's frame is hidden from the user: no part of it lies on
// the screen outside the frames of the windows shown above it. nullopt where
// the window system does not tell, or the window is not shown.
std::optional<bool> Covered(const QWindow &window);
}
