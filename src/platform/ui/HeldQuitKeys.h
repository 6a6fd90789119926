#pragma once

#include <optional>

// Whether the user holds the quit keys (Ctrl+Q) down at this moment, read
// from the X server's keyboard. A long command holds the user's input back
// between its slices (TimeSlices), the key presses of a quit with it, so
// that the command would run to its end before the quit is seen: each slice's
// turn asks this instead. Only under X11; elsewhere, never held.
namespace HeldQuitKeys {
bool Held();
// Test seam: the keys held or not in place of the keyboard's; empty gives
// the keyboard back.
void SetHeldForTesting(std::optional<bool> held);
}
