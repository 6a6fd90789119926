#pragma once

#include <QString>
#include <exception>

// The last resort for an exception that the code which caught it did not expect:
// a beep, then a modal alert that names the kind of failure and asks the user to
// report it; its only button, "Quit", quits the program.
namespace Quorda_Error_Handling {
void CatchAndHandleTheError(std::exception_ptr e);
void CatchAndHandleTheError(const std::exception &e);

// The alert itself, for a failure whose kind ErrorText has already named; an
// empty text is told as an unknown failure.
void ShowAlert(const QString &errorText);

// The alert's message for an exception: the kinds it names have their fixed
// texts; any other is named by its own name, followed by the cause it tells
// (ExceptionCause). Never empty.
QString ErrorText(const std::exception &e);
}
