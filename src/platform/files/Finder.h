#pragma once

#include <QString>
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
// Opens the item with the desktop's default application for it (xdg-open).
// True once the desktop answered that it did, or was still at it when the
// answer was due; a refusal (a non-zero exit status) or no opener is false.
bool Open(const QString &path);
// Shows the item selected in a file-manager window: true when the file manager
// answered FileManager1.ShowItems; else opens the item's folder as Open does.
bool Reveal(const QString &path);

// Tests record the requests instead: while a handler is installed it receives
// every request and its answer is the result.
using Handler = std::function<bool(Request, const QString &path)>;
void SetHandlerForTesting(Handler handler);   // empty: the real desktop
// Tests that reach the real requests ask the bus at this address in place of
// the session bus (none: the session bus again).
void SetBusForTesting(std::optional<QString> address);
}
