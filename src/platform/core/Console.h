#pragma once

#include <QString>
#include <functional>

// The system console (standard error, which the desktop's journal collects).
// Tests install a sink to read what was written.
namespace Console {
void WriteLine(const QString &text);
void SetSinkForTesting(std::function<void(const QString &)> sink);   // empty: stderr
}
