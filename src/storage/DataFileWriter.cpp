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
        mQueued = Job{std::move(path), std::move(text), std::move(done), nullptr};
    }
    mChanged.notify_all();
}

void DataFileWriter::Write(QString path, MakeText make, Done done)
{
    Write(std::move(path), MakeCachedText([make = std::move(make)](XmlTextCache &) { return make(); }),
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

StorageResult DataFileWriter::write(Job &job)
{
    if (job.Make) {
        try {
            job.Text = job.Make(mTextCache);
        } catch (const RuntimeException &e) {
            return StorageResult::Failed(e.Message);
        } catch (const std::exception &e) {
            return StorageResult::Failed(QString::fromUtf8(e.what()));
        } catch (...) {
            return StorageResult::Failed(QStringLiteral("The data file's text could not be made"));
        }
        // What the text was made from goes here, on this thread.
        job.Make = nullptr;
    }
    return EncryptedXmlFile::SaveTextTo(job.Path, std::move(job.Text));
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
        StorageResult result = write(job);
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
