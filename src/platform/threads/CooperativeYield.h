#pragma once

#include <functional>

// Long loops give the other cooperative threads a turn by calling
// YieldToOtherThreads, which is Thread::Yield unless a test installs a handler
// of its own in its place.
void YieldToOtherThreads();

// Installs a handler in place of Thread::Yield; an empty function removes it. Returns the
// handler that was installed before, so a caller can restore it.
std::function<void()> SetYieldHandler(std::function<void()> handler);
