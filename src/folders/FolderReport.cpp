/*
 * Turns the code, context, name and numbers a report carries into the English wording the user
 * sees. Message() and Explanation() take a pair of fixed texts through the same lookup, by code
 * and context, and then put the name, the verb or the place where the text has a placeholder. The
 * short reasons for lists go by the code alone, and the button captions follow Asks(). The texts
 * are made anew on each call and the report is not changed, so whatever the builder methods set
 * must be in place before a text is asked for.
 */
#include "folders/FolderReport.h"

#include "base/GlobalLocales.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Sentence.h"

namespace {
// Both strings can still hold placeholders when they leave the lookup. An empty explanation has a
// meaning of its own: it lets Explanation() give the system's error instead.
struct Texts {
    QString message;
    QString explanation;
};

const QString kChooseAnother = QStringLiteral("Please choose another item to hide.");
const QString kRemoveLock = QStringLiteral("Remove the lock and then try again.");

// The fixed English texts of each code; "<?FDR>" stands for the item's name.
Texts textsOf(FolderResult code)
{
    switch (code) {
    // This wording and the next one speak of choosing an item. When the same two codes arise in
    // hiding or showing, refusedCommand() sends them to refusalTexts() and these are not used.
    case FolderResult::ContainsApplication:
        return {
            QStringLiteral(
                "Sorry, you can't choose the item \u201C<?FDR>\u201D because it contains the Shadebox application."),
            kChooseAnother};
    case FolderResult::ReservedToSystem:
        return {QStringLiteral(
                    "Sorry, you can't choose the item \u201C<?FDR>\u201D because it's reserved to the system."),
                kChooseAnother};
    case FolderResult::AlreadyListed:
        return {QStringLiteral("The item \u201C<?FDR>\u201D is already in the Shadebox window."), kChooseAnother};
    case FolderResult::Application:
        return {QStringLiteral("Sorry, you can't choose \u201C<?FDR>\u201D because it is an application."),
                kChooseAnother};
    // The name shown here is that of a folder, not of the refused item, so a report with this code
    // has to be made with the folder's name.
    case FolderResult::UnreadableName:
        return {
            QStringLiteral(
                "Sorry, you can't choose an item of the folder \u201C<?FDR>\u201D because its name is not UTF-8 text."),
            QStringLiteral("Shadebox keeps the names of its items as text. Rename the item in your file manager, "
                           "then try again.")};
    case FolderResult::Missing:
        return {QStringLiteral("Cannot find the item \u201C<?FDR>\u201D."),
                QStringLiteral("Either the item could be on a not available disk or it does not exist anymore. "
                               "You can remove it using the \u2018delete\u2019 key.")};
    case FolderResult::NameClash:
        return {
            QStringLiteral(
                "Sorry, cannot hide the item \u201C<?FDR>\u201D because a hidden folder with the same name already exists."),
            QStringLiteral("Please rename this item in your file manager or select another folder, then try again.")};
    case FolderResult::NoPermission:
        return {QStringLiteral("Sorry, you are not allowed to change the visible status of the item \u201C<?FDR>\u201D "
                               "because its parent folder has some permission limitations."),
                QStringLiteral("Remove those limitations and then try again.")};
    case FolderResult::Locked:
        return {QStringLiteral(
                    "Sorry, you cannot change the visible status of the item \u201C<?FDR>\u201D because it is locked."),
                kRemoveLock};
    // The two texts need different forms of the verb: "You can't remove the item" but "before
    // removing it". Message() and Explanation() therefore ask for part 1 and part 2 of the same
    // template.
    case FolderResult::Hidden:
        return {QStringLiteral("You can't <?ACT> the item \u201C<?FDR>\u201D because it is hidden."),
                QStringLiteral("You must make this item visible before <?ACT> it.")};
    case FolderResult::ConfirmRemoveMissing:
        return {QStringLiteral("Are you sure you want to remove the hidden item \u201C<?FDR>\u201D which is missing?"),
                QStringLiteral("This action cannot be undone.")};
    case FolderResult::ParentLocked:
        return {QStringLiteral(
                    "Sorry, you cannot make the item \u201C<?FDR>\u201D visible because it is inside a folder "
                    "that has been locked after it had been hidden."),
                kRemoveLock};
    case FolderResult::NameTooLong:
        return {
            QStringLiteral(
                "Sorry, cannot hide the item \u201C<?FDR>\u201D because its name is too long to take the leading dot."),
            QStringLiteral("A name holds at most 255 bytes, and hiding adds one. Give the item a shorter name, "
                           "then try again.")};
    // The explanation is left empty so that the error number given to WithError() can take its
    // place. Any fixed text here would keep the system's answer from being shown.
    case FolderResult::Unexpected:
        return {
            QStringLiteral(
                "Sorry, some unexpected error prevented changing the visible status of the item \u201C<?FDR>\u201D."),
            QString()};
    case FolderResult::NoFileManager:
        return {QStringLiteral("Sorry, no file manager answered the request for the item \u201C<?FDR>\u201D."),
                QStringLiteral("Make sure a file manager is installed and running, then try again.")};
    case FolderResult::NotOpened:
        return {QStringLiteral("Sorry, the item \u201C<?FDR>\u201D could not be opened."),
                QStringLiteral("Make sure an application is set to open items of its type, then try again.")};
    // The one message that takes a second value, the place set by WithPlace(); without that call
    // the quotes at its end stay empty.
    case FolderResult::OtherLeftRenamed:
        return {QStringLiteral("Another item took the place of the item \u201C<?FDR>\u201D while it was being renamed, "
                               "and could not be given its name back: it is now at \u201C<?PLC>\u201D."),
                QStringLiteral("Its name was taken again meanwhile. Shadebox renamed nothing else; look at that item "
                               "in your file manager and name it as it should be. The listed item cannot be found.")};
    case FolderResult::NoApplication:
        return {QStringLiteral("Sorry, the item \u201C<?FDR>\u201D could not be opened because no application is set "
                               "for its type, or the one set could not start."),
                QStringLiteral("Choose an application for items of its type (\u201COpen With\u201D in your file "
                               "manager), then try again.")};
    // Of the present codes only Done, which is the same number as Eligible, comes here and gets
    // empty texts. A new code without a case of its own would also give an empty message.
    default: return {};
    }
}

// A stored record refused for its place, met by a hide or a show: the
// texts of choosing an item would not fit.
bool refusedCommand(FolderResult code, FolderContext context)
{
    return (code == FolderResult::ContainsApplication || code == FolderResult::ReservedToSystem)
        && (context == FolderContext::Hiding || context == FolderContext::Showing);
}

Texts refusalTexts(FolderResult code, FolderContext context)
{
    // Relies on refusedCommand() having been asked first: each context but Hiding reads as "show"
    // here, and each code but ContainsApplication as reserved to the system.
    const QString verb = context == FolderContext::Hiding ? QStringLiteral("hide") : QStringLiteral("show");
    const QString why = code == FolderResult::ContainsApplication
        ? QStringLiteral("it contains the Shadebox application")
        : QStringLiteral("it's reserved to the system");
    // The item's name is not in the text yet, so arg() cannot take a "%1" or "%2" within a name
    // for a place to fill.
    return {QStringLiteral("Sorry, you can't %1 the item \u201C<?FDR>\u201D because %2.").arg(verb, why),
            QStringLiteral("Shadebox hides and shows nothing in such a place. You can remove the item from the list "
                           "using the \u2018delete\u2019 key.")};
}

// Message() and Explanation() both choose their text through this overload, so the two halves fit
// each other. The overload that takes the code alone knows nothing of hiding or showing.
Texts textsOf(FolderResult code, FolderContext context)
{
    return refusedCommand(code, context) ? refusalTexts(code, context) : textsOf(code);
}

// Phrases without a placeholder or a closing period, to stand beside names in a list; the context
// plays no part in them.
QString reasonOf(FolderResult code)
{
    switch (code) {
    case FolderResult::ContainsApplication: return QStringLiteral("Contains the Shadebox application");
    case FolderResult::ReservedToSystem: return QStringLiteral("Reserved to the system");
    case FolderResult::AlreadyListed: return QStringLiteral("Already in the Shadebox window");
    case FolderResult::Application: return QStringLiteral("An application");
    case FolderResult::UnreadableName: return QStringLiteral("A name that is not UTF-8 text");
    case FolderResult::Missing: return QStringLiteral("Cannot be found");
    case FolderResult::NameClash: return QStringLiteral("Another item has the name it would take");
    case FolderResult::NoPermission: return QStringLiteral("Its parent folder has some permission limitations");
    case FolderResult::Locked: return QStringLiteral("Locked");
    case FolderResult::Hidden: return QStringLiteral("Hidden");
    case FolderResult::ConfirmRemoveMissing: return QStringLiteral("Missing");
    case FolderResult::ParentLocked: return QStringLiteral("Inside a folder locked after it had been hidden");
    case FolderResult::Unexpected: return QStringLiteral("Some unexpected error");
    case FolderResult::NoFileManager: return QStringLiteral("No file manager answered");
    case FolderResult::NotOpened: return QStringLiteral("The desktop did not open it");
    case FolderResult::NoApplication: return QStringLiteral("No application for its type could start");
    case FolderResult::NameTooLong: return QStringLiteral("A name too long to take the leading dot");
    case FolderResult::OtherLeftRenamed:
        return QStringLiteral("Another item took its place and could not be given its name back");
    default: return {};
    }
}

QString verbTemplate(FolderContext context)
{
    // A template is the verb's stem and its two endings, parted by bars: "remov|e|ing" holds
    // "remove" and "removing", and "open||ing" has an empty first ending because "open" needs
    // none.
    switch (context) {
    case FolderContext::Removing: return QStringLiteral("remov|e|ing");
    case FolderContext::Opening: return QStringLiteral("open||ing");
    case FolderContext::Revealing: return QStringLiteral("reveal||ing");
    // Only the texts of Hidden take a verb, so a report with that code needs one of the three
    // contexts above; the others have no verb to offer.
    default: return QString();
    }
}

// Only the template's own placeholder is replaced, never one inside the name.
QString replaceFirst(QString text, const QString &placeholder, const QString &value)
{
    const int at = int(text.indexOf(placeholder));
    // A text without the placeholder comes back as it was, so the empty message of Done passes
    // through unharmed.
    return at < 0 ? text : text.replace(at, placeholder.size(), value);
}
}

QString FolderReport::Message() const
{
    // The count matters only to the question: ForItems(3) asks about "the 3 hidden items" and
    // names none, while a count of 1 asks about the item by its name.
    if (Asks() && mCount > 1)
        return QStringLiteral("Are you sure you want to remove the %1 hidden items which are missing?").arg(mCount);
    QString message = textsOf(mCode, mContext).message;
    // Has to match the wording in textsOf() to the letter, curly quotes included, or the root is
    // no longer told as the root.
    const QString item = QStringLiteral("the item \u201C<?FDR>\u201D");
    if (mName == QLatin1String(kRootName) && message.contains(item))
        message = replaceFirst(message, item, NamedItem());
    else
        message = replaceFirst(message, QStringLiteral("<?FDR>"), mName);
    // The verb comes before the name in the message, so it is still the first
    // "<?ACT>" after the name went in.
    if (mCode == FolderResult::Hidden)
        message =
            replaceFirst(message, QStringLiteral("<?ACT>"), GlobalLocales::GetConstant(verbTemplate(mContext), 1));
    // The place comes after the name, so it is still the first "<?PLC>".
    if (mCode == FolderResult::OtherLeftRenamed)
        message = replaceFirst(message, QStringLiteral("<?PLC>"), mPlace);
    return message;
}

QString FolderReport::Explanation() const
{
    QString explanation = textsOf(mCode, mContext).explanation;
    // The error number never displaces a fixed explanation: Locked with an error set still tells
    // the user to remove the lock. Unexpected with error 0 stays without an explanation.
    if (explanation.isEmpty() && mErrorNumber != 0)
        return Sentence::Ended(QStringLiteral("The system's answer: %1").arg(SystemErrorText(mErrorNumber)));
    // No explanation names the item, so the verb is the only placeholder to fill here.
    if (mCode == FolderResult::Hidden)
        explanation =
            replaceFirst(explanation, QStringLiteral("<?ACT>"), GlobalLocales::GetConstant(verbTemplate(mContext), 2));
    return explanation;
}

QString FolderReport::ActionCaption() const
{
    return Asks() ? GlobalLocales::kRemove() : GlobalLocales::kOk();
}

QString FolderReport::CancelCaption() const
{
    // Null unless the report asks, so the Cancel caption goes together with the "Remove" caption.
    return Asks() ? GlobalLocales::kCancel() : QString();
}

QString FolderReport::NamedItem() const
{
    // Worded to stand in the middle of a sentence, since Message() puts it where "the item" and
    // the quoted name were.
    if (mName == QLatin1String(kRootName))
        return QStringLiteral("the file system's root \u201C/\u201D");
    return QStringLiteral("\u201C%1\u201D").arg(mName);
}

QString FolderReport::Reason() const
{
    return reasonOf(mCode);
}
