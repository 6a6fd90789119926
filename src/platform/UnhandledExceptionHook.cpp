/*
 * Keeps one handler for exceptions that nothing caught, with the console as fallback. GuardEntry
 * catches what its body throws and passes it to Report, which tries the handler first.
 */
#include "platform/UnhandledExceptionHook.h"

#include "platform/Console.h"
#include "platform/Exceptions.h"

namespace {
UnhandledExceptionHook::Handler &installed()
{
    // Made on first use, so a handler can be set even during another source file's static
    // initialisation.
    static UnhandledExceptionHook::Handler handler;
    return handler;
}

void writeToConsole(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        Console::WriteLine(QStringLiteral("Unhandled exception: ") + ExceptionTypeName(e));
    } catch (...) {
        Console::WriteLine(QStringLiteral("Unhandled exception of an unknown type"));
    }
}
}

UnhandledExceptionHook::Handler UnhandledExceptionHook::SetHandler(Handler handler)
{
    Handler before = std::move(installed());
    installed() = std::move(handler);
    return before;
}

void UnhandledExceptionHook::Report(std::exception_ptr error)
{
    // The handler itself must not throw back into Qt either.
    try {
        if (installed()) {
            installed()(error);
            return;
        }
    } catch (...) {
        // What the handler threw takes the place of the error it was given, and the console names
        // that one.
        error = std::current_exception();
    }
    writeToConsole(error);
}

bool UnhandledExceptionHook::GuardEntry(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (...) {
        Report(std::current_exception());
    }
    return false;
}
