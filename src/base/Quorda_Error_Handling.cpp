/*
 * Turns an exception into a sentence and shows it in an alert that can quit the program. Both
 * forms of CatchAndHandleTheError get their text from ErrorText, which tries the kinds it knows
 * one by one and leaves the rest to otherKind, and then go to showAlert. The exception_ptr form
 * also takes thrown values that are no std::exception.
 */
#include "base/Quorda_Error_Handling.h"

#include "platform/ui/Application.h"
#include "platform/ui/Beep.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Sentence.h"
#include "platform/ui/MessageDialog.h"

#include <new>
#include <stdexcept>
#include <typeinfo>

namespace {
QString couldNot(const char *article, const char *name)
{
    return QStringLiteral("This action couldn't be completed because %1 \"%2\" error occurred.")
        .arg(QLatin1String(article), QLatin1String(name));
}

// What is known of a failure of no known kind.
const char *const kUnknownFailure = "This action couldn't be completed because an unknown error occurred.";

// A kind the table does not name: its own name, then the cause it tells.
QString otherKind(const std::exception &e)
{
    const QString kind = ExceptionTypeName(e);
    // The article goes by the first letter: the kind "IOException" with the cause "Disk full"
    // gives "because an "IOException" error occurred: Disk full" before Sentence::Ended. The test
    // for empty must come first, as front() needs a character.
    const bool vowel = !kind.isEmpty() && QStringLiteral("AEIOUaeiou").contains(kind.front());
    QString text = QStringLiteral("This action couldn't be completed because %1 \"%2\" error occurred")
                       .arg(vowel ? QStringLiteral("an") : QStringLiteral("a"), kind);
    if (const QString cause = ExceptionCause(e).trimmed(); !cause.isEmpty())
        text += QStringLiteral(": ") + cause;
    return Sentence::Ended(text);
}

void showAlert(const QString &error)
{
    MessageDialog alert;
    alert.IconKind = MessageDialog::Icon::Note;
    // The alert always says what failed: a text of no cause at all is told
    // as an unknown failure, never left out.
    alert.Message = error.trimmed().isEmpty() ? QString::fromLatin1(kUnknownFailure) : error;
    alert.Explanation = QStringLiteral("Please report this problem to Quorda Support Team.");
    alert.ActionButton.Caption = QStringLiteral("Quit");
    alert.ActionButton.Default = true;
    alert.CancelButton.Visible = false;
    alert.AlternateActionButton.Visible = false;

    Beep::Play();
    // Only the action button's answer quits; ended any other way, the alert leaves the program
    // running.
    if (alert.ShowModal() != MessageDialog::Answer::Action)
        return;
    if (Application *app = Application::Current())
        app->Quit();
}
}

// Each dynamic_cast also matches classes derived from the kind it names, so a derived exception
// gets its base's text, and the first match wins. A more special kind must therefore be tested
// above its base. Standard exceptions share the text of their counterpart: std::bad_alloc is told
// as OutOfMemoryException.
QString Quorda_Error_Handling::ErrorText(const std::exception &e)
{
    if (dynamic_cast<const StackOverflowException *>(&e))
        return couldNot("a", "StackOverflowException");
    if (dynamic_cast<const IllegalCastException *>(&e) || dynamic_cast<const std::bad_cast *>(&e))
        return couldNot("an", "illegalCastException");
    if (dynamic_cast<const OutOfBoundsException *>(&e) || dynamic_cast<const std::out_of_range *>(&e))
        return couldNot("an", "OutOfBoundsException");
    if (dynamic_cast<const TypeMismatchException *>(&e))
        return couldNot("a", "TypeMismatchException");
    if (dynamic_cast<const NilObjectException *>(&e))
        return couldNot("a", "NilObjectException");
    if (dynamic_cast<const RegExException *>(&e) || dynamic_cast<const RegExSearchPatternException *>(&e))
        return couldNot("a", "RegexException");
    if (dynamic_cast<const KeyNotFoundException *>(&e))
        return couldNot("a", "KeyNotFoundException");
    if (dynamic_cast<const OutOfMemoryException *>(&e) || dynamic_cast<const std::bad_alloc *>(&e))
        return couldNot("an", "OutOfMemoryException");
    if (dynamic_cast<const ShellNotRunningException *>(&e))
        return couldNot("a", "ShellNotRunningException");
    return otherKind(e);
}

void Quorda_Error_Handling::ShowAlert(const QString &errorText)
{
    showAlert(errorText);
}

void Quorda_Error_Handling::CatchAndHandleTheError(const std::exception &e)
{
    showAlert(ErrorText(e));
}

void Quorda_Error_Handling::CatchAndHandleTheError(std::exception_ptr e)
{
    QString error;
    try {
        // Rethrowing is how the exception behind the pointer is reached, so e must not be null.
        // The alert waits until after the handlers, so an exception thrown while showing it is not
        // taken for the one being told.
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        error = ErrorText(x);
    } catch (...) {
        error = QString::fromLatin1(kUnknownFailure);
    }
    showAlert(error);
}
