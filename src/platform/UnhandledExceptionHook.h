#pragma once

#include <exception>
#include <functional>

// What Qt hands to the program's code (paint, mouse, key and menu events of the
// controls) runs inside GuardEntry, so no exception ever unwinds into Qt. What
// escapes goes to the installed handler: the application object installs its
// report of unexpected failures; until it does, the failure is written to the
// console.
namespace UnhandledExceptionHook {
using Handler = std::function<void(std::exception_ptr)>;

// Installs the handler (an empty one restores the console) and returns the
// one installed before.
Handler SetHandler(Handler handler);

// Hands an exception that nothing caught to the handler.
void Report(std::exception_ptr error);

// Runs body; true when it ended normally, false when it raised (and was reported).
bool GuardEntry(const std::function<void()> &body);
}
