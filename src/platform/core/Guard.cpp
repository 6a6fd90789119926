/*
 * Runs a callable behind a catch-all and passes whatever it throws to one receiver: the test
 * handler if set, else the application's report, else a console line. The setters swap the two
 * process-wide handlers that Report looks at.
 */
#include "platform/core/Guard.h"

#include "platform/core/Console.h"
#include "platform/core/Exceptions.h"

#include <utility>

bool Guard::Run(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (...) {
        Report(std::current_exception());
    }
    return false;
}

namespace {
// Built on first call, so a setter used during static initialisation still finds a constructed
// handler.
Guard::Handler &testHandler()
{
    static Guard::Handler handler;
    return handler;
}

Guard::Handler &applicationReport()
{
    static Guard::Handler report;
    return report;
}
}

Guard::Handler Guard::SetHandlerForTesting(Handler handler)
{
    return std::exchange(testHandler(), std::move(handler));
}

Guard::Handler Guard::SetApplicationReport(Handler report)
{
    return std::exchange(applicationReport(), std::move(report));
}

void Guard::Report(std::exception_ptr error)
{
    if (testHandler()) {
        testHandler()(error);
        return;
    }
    if (applicationReport()) {
        applicationReport()(error);
        return;
    }
    try {
        // An exception_ptr hides the type it holds; rethrowing brings it back, so the catch
        // clauses can choose the text.
        std::rethrow_exception(error);
    } catch (const RuntimeException &e) {
        Console::WriteLine(QStringLiteral("Unhandled exception: ") + e.TypeName() + QStringLiteral(": ") + e.Message);
    } catch (const std::exception &e) {
        Console::WriteLine(QStringLiteral("Unhandled exception: ") + ExceptionTypeName(e) + QStringLiteral(": ")
                           + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Console::WriteLine(QStringLiteral("Unhandled exception of an unknown type"));
    }
}
