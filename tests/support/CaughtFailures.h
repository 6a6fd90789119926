#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/Guard.h"

#include <QStringList>
#include <exception>

// Collects the type names of the failures that reach the guard's report while
// it lives, and puts the report back when it goes.
struct CaughtFailures {
    QStringList types;
    Guard::Handler before;
    CaughtFailures()
    {
        before = Guard::SetHandlerForTesting([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception &ex) {
                types << ExceptionTypeName(ex);
            }
        });
    }
    ~CaughtFailures() { Guard::SetHandlerForTesting(before); }
    CaughtFailures(const CaughtFailures &) = delete;
    CaughtFailures &operator=(const CaughtFailures &) = delete;
};
