#pragma once

#include <QString>
#include <exception>
#include <string>

// The program's failures. Every class carries a message and an error number, and
// names itself for the reports that show the type of an unexpected failure.
class RuntimeException : public std::exception {
public:
    explicit RuntimeException(QString message = {}, int errorNumber = 0);
    ~RuntimeException() override = default;

    QString Message;
    int ErrorNumber = 0;

    // The name shown for this kind of failure, as in "NilObjectException".
    virtual QString TypeName() const { return QStringLiteral("RuntimeException"); }
    const char *what() const noexcept override;

private:
    mutable std::string mWhat;
};

#define SHADEBOX_EXCEPTION(Name)                                            \
    class Name : public RuntimeException {                                  \
    public:                                                                 \
        using RuntimeException::RuntimeException;                           \
        QString TypeName() const override { return QStringLiteral(#Name); } \
    };

SHADEBOX_EXCEPTION(NilObjectException)
SHADEBOX_EXCEPTION(KeyNotFoundException)
SHADEBOX_EXCEPTION(OutOfBoundsException)
SHADEBOX_EXCEPTION(TypeMismatchException)
SHADEBOX_EXCEPTION(UnsupportedFormatException)
SHADEBOX_EXCEPTION(UnsupportedOperationException)
SHADEBOX_EXCEPTION(InvalidArgumentException)
SHADEBOX_EXCEPTION(IOException)
SHADEBOX_EXCEPTION(XmlException)
SHADEBOX_EXCEPTION(ThreadEndException)
SHADEBOX_EXCEPTION(IllegalCastException)
SHADEBOX_EXCEPTION(StackOverflowException)
SHADEBOX_EXCEPTION(OutOfMemoryException)
SHADEBOX_EXCEPTION(RegExException)
SHADEBOX_EXCEPTION(RegExSearchPatternException)
SHADEBOX_EXCEPTION(ShellNotRunningException)

// The display name of any exception, ours or the standard library's.
QString ExceptionTypeName(const std::exception &e);

// What a failure tells of its cause: a RuntimeException's message, the
// system's text for a lack of memory, else the library's own text (what());
// empty when it tells nothing.
QString ExceptionCause(const std::exception &e);

// The system's text for an errno ("Permission denied", "No space left on device").
QString SystemErrorText(int errorNumber);
