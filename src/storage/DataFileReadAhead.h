#pragma once

#include "platform/core/KeystreamAhead.h"
#include "storage/DataFile.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <future>
#include <memory>
#include <thread>

// The data file read, deciphered and parsed on a thread of its own while the
// launch goes on; the launch takes the outcome when it comes to read the
// file. The thread touches nothing but the file and the dictionary it makes,
// so that it may start before anything else of the program is set up.
class DataFileReadAhead {
public:
    // What starts at once: the whole reading, or only the making of its
    // keystream, which costs the thread that makes it alone; the rest then
    // starts with Go.
    enum class Start { Now, KeystreamFirst };
    // Starts reading the file at `path`, deciphered with `key`.
    DataFileReadAhead(const QString &path, const QByteArray &key, Start start = Start::Now);
    explicit DataFileReadAhead(const FolderItemRef &file);
    // The reading of the data file where the program finds it, when it is
    // there already; nil otherwise. Nothing is made or changed.
    static std::unique_ptr<DataFileReadAhead> OfExisting(const QByteArray &key, Start start = Start::Now);
    // Gives up a reading whose outcome was not taken, and waits for its end.
    ~DataFileReadAhead();
    // Starts the rest of a reading that began with its keystream; nothing
    // when it runs already. Wait and Take start it too.
    void Go();
    // Waits until the reading has ended (Take waits for it as well); what it
    // leaves may still be put away on its thread meanwhile.
    void Wait();
    DataFileReadAhead(const DataFileReadAhead &) = delete;
    DataFileReadAhead &operator=(const DataFileReadAhead &) = delete;

    // The outcome of the reading, when it read the file at the same path with
    // the key of the program's files, the file has not changed since, and it
    // was not taken yet; otherwise the file is parsed now, on this thread, as
    // it is now.
    DataFile::Parsed Take(const FolderItemRef &file);
    // When the reading began and ended, on the monotonic clock in nanoseconds
    // (the end is waited for).
    long long Begun() const { return mBegun; }
    long long Ended();

private:
    QString mPath;
    QByteArray mKey;
    long long mBegun = 0;
    long long mEnded = 0;   // written by the reading's thread before its end
    std::atomic<bool> mDropped{false};
    std::unique_ptr<KeystreamAhead> mKeystream;   // made ahead, until the reading takes it
    std::promise<DataFile::Parsed> mPromise;
    std::future<DataFile::Parsed> mParsed;
    std::thread mThread;
};
