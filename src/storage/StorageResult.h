#pragma once

#include <QString>

// What a storage operation answers: done, or not done with the message that
// tells the user why. Storage shows nothing itself; the caller shows the message.
class StorageResult {
public:
    static StorageResult Done() { return {}; }
    static StorageResult Failed(QString message) { return StorageResult(std::move(message)); }

    bool Ok() const { return !mFailed; }
    explicit operator bool() const { return Ok(); }
    // Empty when done.
    const QString &Message() const { return mMessage; }

private:
    StorageResult() = default;
    explicit StorageResult(QString message) : mMessage(std::move(message)), mFailed(true) {}

    QString mMessage;
    bool mFailed = false;
};
