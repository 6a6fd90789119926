/*
 * Raises contract failures and reports exceptions on their way up. Guarded runs a body and hands
 * whatever escapes it to LogException, which writes two lines through TellConsole when logging is
 * on and rethrows in either case. ExceptionName supplies the text by testing the exception's
 * dynamic type.
 */
#include "base/DBCModule.h"

#include "platform/core/Console.h"

#include <new>
#include <stdexcept>
#include <typeinfo>

bool DBCModule::LogExceptionsToConsole = false;

void DBCModule::Require(bool condition)
{
    if (!condition)
        throw RequireException();
}

void DBCModule::Ensure(bool condition)
{
    if (!condition)
        throw EnsureException();
}

void DBCModule::LogException(std::exception_ptr e, const QString &location)
{
    if (LogExceptionsToConsole) {
        TellConsole(QStringLiteral("Exception type: ") + ExceptionName(e));
        TellConsole(QStringLiteral("Location: ") + location);
    }
    // Reached with logging on or off, so control does not come back to the caller. The pointer
    // must not be null, as rethrow_exception requires.
    std::rethrow_exception(e);
}

void DBCModule::LogException(const QString &location)
{
    LogException(std::current_exception(), location);
}

void DBCModule::Guarded(const QString &location, const std::function<void()> &body)
{
    try {
        body();
    } catch (...) {
        LogException(std::current_exception(), location);
    }
}

void DBCModule::TellConsole(const QString &text)
{
    // A failing console write is logged once through LogException, which writes
    // to the console again; a failure while doing that goes straight up, so a
    // broken console cannot loop.
    static bool reporting = false;
    try {
        Console::WriteLine(text);
    } catch (...) {
        // This is a failure inside the report of an earlier one; its exception goes up in place of
        // the first.
        if (reporting)
            throw;
        reporting = true;
        // LogException leaves by throwing, so the flag is cleared by a destructor during
        // unwinding; otherwise it would stay set after the first failure.
        struct Reset {
            ~Reset() { reporting = false; }
        } reset;
        // With logging off this only rethrows, so the write failure still reaches the caller.
        LogException(std::current_exception(), QStringLiteral("DBCModule.TellConsole"));
    }
}

QString DBCModule::ExceptionName(const std::exception &e)
{
    // The first kind in this order that e belongs to names it; the framework's
    // own failures of the standard library count as their nearest kind.
    if (dynamic_cast<const IllegalCastException *>(&e) || dynamic_cast<const std::bad_cast *>(&e))
        return QStringLiteral("IllegalCastException");
    if (dynamic_cast<const NilObjectException *>(&e))
        return QStringLiteral("NilObjectException");
    if (dynamic_cast<const OutOfBoundsException *>(&e) || dynamic_cast<const std::out_of_range *>(&e))
        return QStringLiteral("OutOfBoundsException");
    if (dynamic_cast<const StackOverflowException *>(&e))
        return QStringLiteral("StackOverflowException");
    if (dynamic_cast<const TypeMismatchException *>(&e))
        return QStringLiteral("TypeMismatchException");
    if (dynamic_cast<const KeyNotFoundException *>(&e))
        return QStringLiteral("KeyNotFoundException");
    if (dynamic_cast<const RegExException *>(&e))
        return QStringLiteral("RegExException");
    if (dynamic_cast<const RegExSearchPatternException *>(&e))
        return QStringLiteral("RegExSearchPatternException");
    if (dynamic_cast<const RequireException *>(&e))
        return QStringLiteral("RequireException");
    if (dynamic_cast<const EnsureException *>(&e))
        return QStringLiteral("EnsureException");
    if (dynamic_cast<const CheckException *>(&e))
        return QStringLiteral("Assertion Exception");
    return QStringLiteral("RuntimeException");
}

QString DBCModule::ExceptionName(std::exception_ptr e)
{
    try {
        // Rethrowing is the way to get a typed reference out of an exception_ptr.
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        return ExceptionName(x);
    } catch (...) {
    }
    // Reached for thrown objects that do not derive from std::exception, such as an int.
    return QStringLiteral("RuntimeException");
}
