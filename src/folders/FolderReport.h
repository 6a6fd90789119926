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
    // The system's error number behind the code, which the explanation of a
    // failure that no code explains gives (0: none known).
    FolderReport &WithError(int errorNumber)
    {
        mErrorNumber = errorNumber;
        return *this;
    }
    // Where another item that the operation moved now lies, which the
    // message of FolderResult::OtherLeftRenamed gives.
    FolderReport &WithPlace(QString place)
    {
        mPlace = std::move(place);
        return *this;
    }
    const QString &Place() const { return mPlace; }
    // The same report for `count` items, the one named among them: a
    // question about several missing hidden items is asked once, for all.
    FolderReport &ForItems(int count)
    {
        mCount = count;
        return *this;
    }
    int Count() const { return mCount; }
    bool Ok() const { return mCode == FolderResult::Done; }
    explicit operator bool() const { return Ok(); }

    // The message and its explanation, the name in place of the item. A
    // stored record refused for its place (a code below 0) that the user asked
    // to hide or show is told so in those words.
    QString Message() const;
    QString Explanation() const;
    // The name as the messages give it, in its quotes. The file system's root
    // is named "/", which no other item's name can be, and is told as the root.
    static constexpr const char *kRootName = "/";
    QString NamedItem() const;
    // What the code says of the item in a few words, for a message that lists
    // several items by what each met.
    QString Reason() const;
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
    int mErrorNumber = 0;
    QString mPlace;
    int mCount = 1;
};
