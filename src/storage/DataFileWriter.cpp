#include "storage/DataFileWriter.h"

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
        mQueued = Job{std::move(path), std::move(text), std::move(done)};
    }
    mChanged.notify_all();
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
        mWriting = true;
        lock.unlock();
        StorageResult result = EncryptedXmlFile::SaveTextTo(job.Path, std::move(job.Text));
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
