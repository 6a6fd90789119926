#pragma once

#include <QString>

// What a storage operation answers: done, or not done with the message that
// tells the user what failed and the cause (the system's error text, or where
// the file is damaged). Storage shows nothing itself; the caller shows them.
class StorageResult {
public:
    static StorageResult Done() { return {}; }
    static StorageResult Failed(QString message, QString cause = {})
    {
        StorageResult result(std::move(message));
        result.mCause = std::move(cause);
        return result;
    }
    // Failed because of what the file holds (it was read, and cannot be used)
    // or of what stands in its place: either is to be moved aside.
    static StorageResult Damaged(QString message, QString cause)
    {
        StorageResult result = Failed(std::move(message), std::move(cause));
        result.mDamaged = true;
        return result;
    }

    // Not read because the user may not read the file: the rights are to be
    // set right, and the file is kept where it is.
    static StorageResult Unreadable(QString message, QString cause)
    {
        StorageResult result = Failed(std::move(message), std::move(cause));
        result.mUnreadable = true;
        return result;
    }

    bool Ok() const { return !mFailed; }
    explicit operator bool() const { return Ok(); }
    // Empty when done.
    const QString &Message() const { return mMessage; }
    // Why, as the user reads it; empty when done or not known.
    const QString &Cause() const { return mCause; }
    // Whether the file was read and its content is at fault.
    bool FileDamaged() const { return mDamaged; }
    bool FileUnreadable() const { return mUnreadable; }

private:
    StorageResult() = default;
    explicit StorageResult(QString message) : mMessage(std::move(message)), mFailed(true) {}

    QString mMessage;
    QString mCause;
    bool mFailed = false;
    bool mDamaged = false;
    bool mUnreadable = false;
};
