#pragma once

#include "platform/core/Exceptions.h"

#include <QString>
#include <exception>
#include <functional>

// A precondition that did not hold.
class RequireException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
    QString TypeName() const override { return QStringLiteral("RequireException"); }
};

// A postcondition that did not hold.
class EnsureException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
    QString TypeName() const override { return QStringLiteral("EnsureException"); }
};

// An assertion that did not hold.
class CheckException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
    QString TypeName() const override { return QStringLiteral("Assertion Exception"); }
};

// Design-by-contract checks, and the one way of logging an exception on its way
// up: a guarded operation catches whatever its body raises, hands it to
// LogException with a location text ("Class.Operation"), and the exception goes
// on to the operation's caller.
namespace DBCModule {
// Console logging of caught exceptions: off until the application opens.
extern bool LogExceptionsToConsole;

void Require(bool condition);   // raises RequireException when false
void Ensure(bool condition);    // raises EnsureException when false

// Writes "Exception type: <name>" and "Location: <location>" to the console while
// console logging is on, then raises the same exception object again.
[[noreturn]] void LogException(std::exception_ptr e, const QString &location);
// The same for the exception being handled; call it only inside a catch block.
[[noreturn]] void LogException(const QString &location);

// Runs body as a guarded operation named by location.
void Guarded(const QString &location, const std::function<void()> &body);

// One line to the system console (standard error, collected by the journal).
void TellConsole(const QString &text);

// The display name of an exception's kind, as the contract logging shows it.
QString ExceptionName(const std::exception &e);
QString ExceptionName(std::exception_ptr e);
}
