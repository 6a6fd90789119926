#include "storage/DataFileReadAhead.h"

#include "platform/threads/CooperativeYield.h"
#include "storage/EncryptedXmlFile.h"

#include <chrono>

namespace {
long long monotonicNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}

DataFileReadAhead::DataFileReadAhead(const QString &path, const QByteArray &key, Start start) : mPath(path), mKey(key)
{
    if (mPath.isEmpty())
        return;
    mBegun = monotonicNow();
    mParsed = mPromise.get_future();
    if (start == Start::KeystreamFirst)
        mKeystream = std::make_unique<KeystreamAhead>(key, EncryptedXmlFile::ExpectedSize(path));
    else
        Go();
}

// What the reading leaves (its workers to join, its buffers to give back) is
// put away on its thread once the outcome is handed on.
void DataFileReadAhead::Go()
{
    if (mPath.isEmpty() || mThread.joinable())
        return;
    mThread = std::thread([this] {
        NeverYieldOnThisThread();
        DataFile::Leftovers leftovers;
        try {
            DataFile::Parsed outcome =
                DataFile::Parse(mPath, mKey, DataFile::ReadingThreads(), &mDropped, leftovers, mKeystream.get());
            mEnded = monotonicNow();
            mPromise.set_value(std::move(outcome));
        } catch (...) {
            mEnded = monotonicNow();
            mPromise.set_exception(std::current_exception());
        }
    });
}

DataFileReadAhead::DataFileReadAhead(const FolderItemRef &file)
    : DataFileReadAhead(file ? file->NativePath() : QString(), EncryptedXmlFile::CipherKey())
{
}

std::unique_ptr<DataFileReadAhead> DataFileReadAhead::OfExisting(const QByteArray &key, Start start)
{
    const FolderItemRef existing = DataFile::Existing();
    if (!existing)
        return nullptr;
    return std::make_unique<DataFileReadAhead>(existing->NativePath(), key, start);
}

DataFileReadAhead::~DataFileReadAhead()
{
    mDropped = true;
    if (mThread.joinable())
        mThread.join();
}

void DataFileReadAhead::Wait()
{
    Go();
    if (mParsed.valid())
        mParsed.wait();
}

long long DataFileReadAhead::Ended()
{
    Wait();
    return mEnded;
}

DataFile::Parsed DataFileReadAhead::Take(const FolderItemRef &file)
{
    if (file && mParsed.valid() && file->NativePath() == mPath) {
        Go();
        DataFile::Parsed parsed = mParsed.get();
        // Another copy of the program may have saved the file since it was
        // read: then it is read again, as it is now.
        if (mKey == EncryptedXmlFile::CipherKey() && parsed.Read.Known() && parsed.Read == FileStamp::Of(mPath))
            return parsed;
    }
    return DataFile(file).Parse();
}
