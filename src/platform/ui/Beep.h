#pragma once

#include <functional>

// The system beep. Tests install a counter in its place.
namespace Beep {
void Play();
void SetHandlerForTesting(std::function<void()> handler);   // empty: the real beep
}
