/*
 * Gives failures a display name and a cause text. A RuntimeException answers for itself; other
 * exceptions are told apart by dynamic_cast, and those not recognised are named RuntimeException.
 */
#include "platform/core/Exceptions.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

RuntimeException::RuntimeException(QString message, int errorNumber)
    : Message(std::move(message)), ErrorNumber(errorNumber)
{
}

const char *RuntimeException::what() const noexcept
{
    // Building the text can itself throw, for instance when memory runs out, and an exception
    // leaving a noexcept function ends the program; a literal needs no memory.
    try {
        mWhat = (TypeName() + QStringLiteral(": ") + Message).toStdString();
    } catch (...) {
        return "RuntimeException";
    }
    // The pointer refers to mWhat, so it holds until the next call of what() or the end of this
    // object.
    return mWhat.c_str();
}

QString ExceptionTypeName(const std::exception &e)
{
    if (auto *r = dynamic_cast<const RuntimeException *>(&e))
        return r->TypeName();
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return QStringLiteral("OutOfMemoryException");
    if (dynamic_cast<const std::out_of_range *>(&e))
        return QStringLiteral("OutOfBoundsException");
    return QStringLiteral("RuntimeException");
}

QString ExceptionCause(const std::exception &e)
{
    if (auto *r = dynamic_cast<const RuntimeException *>(&e))
        return r->Message;
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return SystemErrorText(ENOMEM);
    const char *what = e.what();
    return what ? QString::fromLocal8Bit(what) : QString();
}

QString SystemErrorText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}
