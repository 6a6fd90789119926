#pragma once

#include <functional>

// Long loops give the other cooperative threads a turn by calling
// YieldToOtherThreads, which is Thread::Yield unless a test installs a handler
// of its own in its place.
//
// A yield is a point where the world may change (see README.md in this folder):
// never yield inside a render, a rebuild or a change of shared state that is not
// complete at that point, and re-check what the work is about (a generation)
// after every yield before writing anything.
void YieldToOtherThreads();

// Makes every later yield of the calling thread do nothing: for a system
// thread that runs code written for the cooperative ones (a reader started
// at launch), on which neither the cooperative threads nor a handler may run.
void NeverYieldOnThisThread();

// Installs a handler in place of Thread::Yield; an empty function removes it. Returns the
// handler that was installed before, so a caller can restore it.
std::function<void()> SetYieldHandler(std::function<void()> handler);
