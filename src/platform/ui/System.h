#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

// Services of the desktop the program runs on.
namespace System {
// Opens a web page in the user's browser, through the desktop's opener as
// items are opened (Finder::OpenWebPage); false when no browser could be
// started. A browser that fails only after the answer was due is heard by
// `lateFailure`, from the event loop, unless the program quits first. Tests
// install a recorder in its place, whose answer is the result.
bool ShowURL(const QString &url, std::function<void()> lateFailure = {});
void SetShowURLHandlerForTesting(std::function<bool(const QString &)> handler);   // empty: the browser

// The pointer's position on the screen. While a drag of the desktop is over one
// of the program's windows it is the drag's position, which the window system
// reports with the drag (Wayland gives no pointer position then).
int MouseX();
int MouseY();
// For the platform's drag handling: the drag's screen position, or none.
void SetDragPosition(std::optional<QPoint> position);
void SetMousePositionForTesting(std::optional<QPoint> position);   // none: the pointer

// The desktop's double-click interval, in ticks of 1/60 s.
int DoubleClickTicks();
void SetDoubleClickTicksForTesting(std::optional<int> ticks);   // none: the desktop's
}
