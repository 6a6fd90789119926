/*
 * Put queues pieces, and the thread that the first one starts takes them from the front, enciphers
 * them in place and appends them to the new file. Emptied buffers return to the caller through
 * mSpent. The mutex guards both queues and the failure; the cipher and the file are used outside
 * it, by one thread at a time.
 */
#include "storage/EncipheredWrite.h"

#include <system_error>
#include <utility>

EncipheredWrite::EncipheredWrite(const QString &path, const QByteArray &key) : mFile(path)
{
    mRc4.Init(key);
}

EncipheredWrite::~EncipheredWrite()
{
    {
        const std::lock_guard lock(mMutex);
        mEnding = true;
        mWaiting.clear();
    }
    mChanged.notify_all();
    if (mThread.joinable())
        mThread.join();
}

QByteArray EncipheredWrite::Put(QByteArray piece)
{
    std::unique_lock lock(mMutex);
    mChanged.wait(lock, [this] { return mFailure || mWaiting.size() < kWaiting; });
    rethrowFailure();
    mWaiting.push_back(std::move(piece));
    QByteArray room;
    if (!mSpent.empty()) {
        room = std::move(mSpent.back());
        mSpent.pop_back();
    }
    // The calling side alone touches mThread and mOnCaller, without the lock further down, so Put
    // and Finish belong to one thread.
    const bool start = !mThread.joinable() && !mOnCaller;
    lock.unlock();
    if (start) {
        try {
            mThread = std::thread([this] { run(); });
        } catch (const std::system_error &) {
            mOnCaller = true;   // no thread to be had: the pieces are written here
        }
    }
    if (mOnCaller) {
        lock.lock();
        writeWaiting(lock);
        rethrowFailure();
    } else {
        mChanged.notify_all();
    }
    return room;
}

void EncipheredWrite::Finish()
{
    {
        std::unique_lock lock(mMutex);
        // An empty queue is not enough: the last piece has left it while it is still being
        // written.
        mChanged.wait(lock, [this] { return mFailure || (mWaiting.empty() && !mWriting); });
        rethrowFailure();
    }
    mFile.Commit();
}

void EncipheredWrite::rethrowFailure()
{
    if (mFailure)
        std::rethrow_exception(mFailure);
}

void EncipheredWrite::run()
{
    std::unique_lock lock(mMutex);
    for (;;) {
        mChanged.wait(lock, [this] { return mEnding || !mWaiting.empty(); });
        if (mEnding || !writeWaiting(lock))
            return;
    }
}

// The pieces waiting, in turn, each enciphered and written with the lock let
// go; false once a write failed.
bool EncipheredWrite::writeWaiting(std::unique_lock<std::mutex> &lock)
{
    while (!mWaiting.empty() && !mEnding) {
        QByteArray piece = std::move(mWaiting.front());
        mWaiting.pop_front();
        mWriting = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            // The cipher's state runs on between pieces: after a first piece of 10 bytes, the
            // second starts at keystream byte 10.
            mRc4.Crypt(piece.data(), piece.size());
            mFile.Append(piece.constData(), std::size_t(piece.size()));
        } catch (...) {
            failure = std::current_exception();
        }
        piece.resize(0);   // the room stays for another piece
        lock.lock();
        mWriting = false;
        if (failure) {
            // Never reset, so each later Put or Finish raises it again and Commit is not reached.
            mFailure = failure;
            mWaiting.clear();
        } else {
            mSpent.push_back(std::move(piece));
        }
        mChanged.notify_all();
        if (mFailure)
            return false;
    }
    return true;
}
