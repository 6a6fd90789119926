#pragma once

#include <exception>
#include <functional>

// The one door from Qt into the program's code. Every event, slot and timer that
// Qt delivers runs through Guard::Run, so no exception ever unwinds through Qt:
// whatever escapes is handed to the application's report of unhandled exceptions
// (or, when no application has installed its report, written to the console).
namespace Guard {
// Runs body; returns true when it ended normally, false when it raised.
bool Run(const std::function<void()> &body);
// Hands an exception that nothing caught to the report.
void Report(std::exception_ptr error);

// Tests read what reaches the report: while a handler is installed it receives
// every failure in place of the report. Returns the handler installed before.
using Handler = std::function<void(std::exception_ptr)>;
Handler SetHandlerForTesting(Handler handler);

// The application object installs its report of unhandled exceptions while it
// lives (an empty handler removes it). Returns the report installed before.
Handler SetApplicationReport(Handler report);
}
