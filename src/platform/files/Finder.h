#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// The desktop's file manager, asked to open or to reveal items. Paths travel as
// file URLs or D-Bus arguments; no shell ever sees them. Each request waits a
// few seconds at most for its answer, cooperatively (WaitCooperatively): it is
// a switch point.
namespace Finder {
enum class Request { Activate, Open, Reveal };

// Bringing the file manager forward is the desktop's business on Linux: there
// is nothing to send, so this always succeeds.
bool Activate();
// How the desktop answered a request to open an item.
enum class Opened {
    Done,            // it opened the item, or was still at it when the answer was due
    Failed,          // no opener, or a refusal it gave no reason for
    NoApplication,   // no application is set for the item's type, or the one set failed
};
// An opener still at it when its answer is due is taken as done, and watched
// to its end: when it fails then, this hears the failure (Failed or
// NoApplication), once, from the event loop, as a request answered at once
// would have been told. Nothing is heard of an opener that succeeds, nor once
// the program is about to quit.
using LateFailure = std::function<void(Opened)>;
// Opens the item with the desktop's default application for it (xdg-open),
// whose exit status is the answer: 0 done, 3 (no tool for the type) and 4 (the
// action failed) no application, any other failure, or no opener, failed.
Opened Open(const QString &path, LateFailure late = {});
// Opens a web page (an http or https address) in the desktop's browser,
// through the same opener and answered the same way: NoApplication when no
// browser is set or the one set failed to start.
Opened OpenWebPage(const QString &url, LateFailure late = {});
// Shows the item selected in a file-manager window: true when the file manager
// answered FileManager1.ShowItems; else opens the item's folder as Open does
// (a late failure of that open is heard by `late`).
bool Reveal(const QString &path, LateFailure late = {});

// Tests record the requests instead: while a handler is installed it receives
// every request and its answer is the result (an open it refuses has failed).
using Handler = std::function<bool(Request, const QString &path)>;
void SetHandlerForTesting(Handler handler);   // empty: the real desktop
// Tests that reach the real requests ask the bus at this address in place of
// the session bus (none: the session bus again).
void SetBusForTesting(std::optional<QString> address);
// Tests wait this long for an answer in place of the desktop's few seconds
// (none: the usual time again).
void SetAnswerTimeForTesting(std::optional<std::chrono::milliseconds> time);
}
