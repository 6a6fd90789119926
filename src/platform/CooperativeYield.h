#pragma once

#include <functional>

// Long loops give the other cooperative threads a turn by calling
// YieldToOtherThreads. The thread scheduler installs the switch; until it does
// (and in programs without threads) the call returns at once.
void YieldToOtherThreads();

// Installs the scheduler's switch; an empty function removes it. Returns the
// handler that was installed before, so a caller can restore it.
std::function<void()> SetYieldHandler(std::function<void()> handler);
