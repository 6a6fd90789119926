#pragma once

#include <chrono>
#include <functional>

// Waits for an answer that arrives through the event loop (a process that
// ends, a D-Bus reply) without holding the windows up: they keep painting and
// the other cooperative threads take their turns. A cooperative thread sleeps
// in short turns. The main context runs an event loop of the wait's own, as a
// modal dialog would, and holds the user's input back until the wait ends, so
// that no command starts inside the one that waits.
//
// Either way the wait is a switch point (see README.md in this folder). A quit
// request (QuitRequest) ends the wait at once: its answer no longer matters.
// Answers whether `done` answered true before the wait ended.
bool WaitCooperatively(const std::function<bool()> &done, std::chrono::milliseconds limit);
