#pragma once

#include "folders/FolderResult.h"

#include <QString>

// What an operation on a managed item answers: its code, the item's name and
// the operation it arose in, and what the user is told of it. Building the
// texts touches nothing; the window shows them (as storage answers a
// StorageResult that the application shows).
class FolderReport {
public:
    FolderReport() = default;
    FolderReport(FolderResult code, QString name, FolderContext context = FolderContext::Other)
        : mCode(code), mName(std::move(name)), mContext(context)
    {
    }

    FolderResult Code() const { return mCode; }
    const QString &Name() const { return mName; }
    FolderContext Context() const { return mContext; }
    bool Ok() const { return mCode == FolderResult::Done; }
    explicit operator bool() const { return Ok(); }

    // The message and its explanation, the name in place of the item.
    QString Message() const;
    QString Explanation() const;
    // The action button's caption ("OK", "Remove" when it asks).
    QString ActionCaption() const;
    // A question with a Cancel button, which is the default: removing an item
    // that is missing.
    bool Asks() const { return mCode == FolderResult::ConfirmRemoveMissing; }
    QString CancelCaption() const;
    // A beep comes before the message: a name too long to take the dot.
    bool Beeps() const { return mCode == FolderResult::NameTooLong; }

private:
    FolderResult mCode = FolderResult::Done;
    QString mName;
    FolderContext mContext = FolderContext::Other;
};
