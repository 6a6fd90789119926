/*
 * Sounds the system beep through QApplication, or calls the handler in its place when one is set.
 */
#include "platform/ui/Beep.h"

#include <QApplication>

namespace {
std::function<void()> &handler_()
{
    static std::function<void()> h;
    return h;
}
}

void Beep::Play()
{
    if (handler_()) {
        handler_()();
        return;
    }
    QApplication::beep();
}

void Beep::SetHandlerForTesting(std::function<void()> handler)
{
    handler_() = std::move(handler);
}
