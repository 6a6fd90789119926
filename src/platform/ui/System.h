#pragma once

#include <QString>
#include <functional>

// Services of the desktop the program runs on.
namespace System {
// Opens a web page in the user's browser. Tests install a recorder in its place.
void ShowURL(const QString &url);
void SetShowURLHandlerForTesting(std::function<void(const QString &)> handler);   // empty: the browser
}
