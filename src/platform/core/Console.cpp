/*
 * Sends a line either to the installed sink or to standard error, not both. Standard error is
 * flushed after each line, so the text is out at once.
 */
#include "platform/core/Console.h"

#include <cstdio>

namespace {
std::function<void(const QString &)> &sink_()
{
    static std::function<void(const QString &)> s;
    return s;
}
}

void Console::WriteLine(const QString &text)
{
    if (sink_()) {
        sink_()(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void Console::SetSinkForTesting(std::function<void(const QString &)> sink)
{
    sink_() = std::move(sink);
}
