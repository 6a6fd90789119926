#pragma once

#include "storage/EncryptedXmlFile.h"
#include "storage/StorageResult.h"
#include "storage/XmlTextCache.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Writes the data file's text away from the GUI thread: the cipher, the write
// and the flush to disk of one text at a time run on a thread of their own.
// A text handed over while another is being written waits; a newer one
// replaces it, since the newer state holds everything the older one held.
// Each write's outcome comes back to the GUI thread through a queued call.
class DataFileWriter {
public:
    // The outcome of the write, on the GUI thread; not called for a text that
    // a newer one replaced before it was written, nor once the writer is gone.
    using Done = std::function<void(const StorageResult &)>;

    DataFileWriter();
    // Writes what was handed over and not yet written before it ends.
    ~DataFileWriter();
    DataFileWriter(const DataFileWriter &) = delete;
    DataFileWriter &operator=(const DataFileWriter &) = delete;

    // The UTF-8 text to be written, enciphered, over the file at `path`.
    void Write(QString path, QByteArray text, Done done);
    // The same for the text that `make` gives, called on the writer's thread
    // (the GUI thread hands over what is cheap to take, the writer does the
    // rest); an exception it raises is the write's failure.
    using MakeText = std::function<QByteArray()>;
    void Write(QString path, MakeText make, Done done);
    // The same for a text that `make` hands to the sink a piece at a time
    // (EncryptedXmlFile::SaveMadeTextTo), each written while the rest is made,
    // with the writer's own cache of section texts, which lives on its thread
    // from one text to the next (XmlTextCache).
    using MakeCachedText = std::function<void(XmlTextCache &, const EncryptedXmlFile::PieceSink &)>;
    void Write(QString path, MakeCachedText make, Done done);
    // Returns once every text handed over has been written (the outcomes are
    // still on their way).
    void Wait();
    // Whether a text is waiting or being written.
    bool Busy() const;

private:
    struct Job {
        QString Path;
        QByteArray Text;
        Done Finished;
        MakeCachedText Make;   // when set, makes the text in place of Text
    };

    StorageResult write(Job &job);

    void run(std::stop_token stop);
    void deliver(Done done, StorageResult result);

    // The outcomes are queued calls to this object of the GUI thread: they go
    // with it when the writer ends.
    std::unique_ptr<QObject> mReceiver;
    mutable std::mutex mMutex;
    std::condition_variable_any mChanged;
    std::optional<Job> mQueued;
    bool mWriting = false;
    // Used only on the writer's thread, by one job at a time.
    XmlTextCache mTextCache;
    // Last: started when everything above is made, stopped before it goes.
    std::jthread mThread;
};
