#pragma once

#include <QString>
#include <functional>

// The desktop's file manager, asked to open or to reveal items. Paths travel as
// file URLs or D-Bus arguments; no shell ever sees them.
namespace Finder {
enum class Request { Activate, Open, Reveal };

// Bringing the file manager forward is the desktop's business on Linux: there
// is nothing to send, so this always succeeds.
bool Activate();
// Opens the item with the desktop's default application for it.
bool Open(const QString &path);
// Shows the item selected in a file-manager window (FileManager1.ShowItems),
// else opens its folder.
bool Reveal(const QString &path);

// Tests record the requests instead: while a handler is installed it receives
// every request and its answer is the result.
using Handler = std::function<bool(Request, const QString &path)>;
void SetHandlerForTesting(Handler handler);   // empty: the real desktop
}
