/*
 * A single slot passes texts from the callers to one thread, which saves them and posts each
 * outcome to the thread that made the writer. Write fills the slot under the mutex; run empties it
 * and saves with the lock released, so a caller does not wait for the disk. One condition variable
 * wakes both the writing thread and Wait.
 */
#include "storage/DataFileWriter.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Guard.h"
#include "storage/EncryptedXmlFile.h"

#include <QMetaObject>

DataFileWriter::DataFileWriter()
    : mReceiver(std::make_unique<QObject>()), mThread([this](std::stop_token stop) { run(stop); })
{
}

DataFileWriter::~DataFileWriter()
{
    mThread.request_stop();
    mThread.join();
}

void DataFileWriter::Write(QString path, QByteArray text, Done done)
{
    {
        const std::lock_guard lock(mMutex);
        // A job still in the slot is destroyed here along with its callback.
        mQueued = Job{std::move(path), std::move(text), std::move(done), nullptr};
    }
    mChanged.notify_all();
}

void DataFileWriter::Write(QString path, MakeText make, Done done)
{
    // The whole text goes to the sink as one piece.
    Write(std::move(path),
          MakeCachedText(
              [make = std::move(make)](XmlTextCache &, const EncryptedXmlFile::PieceSink &sink) { sink(make()); }),
          std::move(done));
}

void DataFileWriter::Write(QString path, MakeCachedText make, Done done)
{
    {
        const std::lock_guard lock(mMutex);
        mQueued = Job{std::move(path), QByteArray(), std::move(done), std::move(make)};
    }
    mChanged.notify_all();
}

// What the text was made from goes once it is made, here, on this thread.
StorageResult DataFileWriter::write(Job &job)
{
    if (!job.Make)
        return EncryptedXmlFile::SaveTextTo(job.Path, std::move(job.Text));
    return EncryptedXmlFile::SaveMadeTextTo(job.Path, [&job, this](const EncryptedXmlFile::PieceSink &sink) {
        MakeCachedText make = std::move(job.Make);
        make(mTextCache, sink);
    });
}

void DataFileWriter::Wait()
{
    std::unique_lock lock(mMutex);
    mChanged.wait(lock, [this] { return !mQueued && !mWriting; });
}

bool DataFileWriter::Busy() const
{
    const std::lock_guard lock(mMutex);
    return mQueued || mWriting;
}

void DataFileWriter::run(std::stop_token stop)
{
    std::unique_lock lock(mMutex);
    for (;;) {
        // A stop is seen only once nothing waits to be written.
        mChanged.wait(lock, stop, [this] { return mQueued.has_value(); });
        if (!mQueued)
            return;
        Job job = std::move(*mQueued);
        mQueued.reset();
        // Set under the same lock that empties the slot; otherwise Wait and Busy could find
        // nothing to do while this job is in hand.
        mWriting = true;
        lock.unlock();
        StorageResult result = write(job);
        // Posted before mWriting is cleared, so when Wait returns the outcome is already queued
        // for the receiver's thread.
        deliver(std::move(job.Finished), std::move(result));
        lock.lock();
        mWriting = false;
        mChanged.notify_all();
    }
}

void DataFileWriter::deliver(Done done, StorageResult result)
{
    if (!done)
        return;
    QMetaObject::invokeMethod(
        mReceiver.get(), [done = std::move(done), result = std::move(result)] { Guard::Run([&] { done(result); }); },
        Qt::QueuedConnection);
}
