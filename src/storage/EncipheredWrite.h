#pragma once

#include "platform/core/Rc4.h"
#include "platform/files/FileReplacement.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// A file replaced by a text that is handed over a piece at a time while the
// rest of it is still being made: a thread of its own enciphers each piece in
// turn and writes it to the new file (FileReplacement), so that making the
// text and writing it overlap; without a thread to be had, each piece is
// written as it comes. The pieces are enciphered as one stream, in the order
// they came. The file is replaced only by Finish; a write that ends without
// it leaves the old file as it was.
class EncipheredWrite {
public:
    // Pieces that may wait for the thread before Put waits in turn.
    static constexpr std::size_t kWaiting = 8;

    // Makes the new file beside `path` (IOException when it cannot be made)
    // and the cipher from `key`; the thread starts with the first piece.
    EncipheredWrite(const QString &path, const QByteArray &key);
    // Stops the thread once the piece it is at is written, and removes the
    // new file unless Finish replaced the old one with it.
    ~EncipheredWrite();
    EncipheredWrite(const EncipheredWrite &) = delete;
    EncipheredWrite &operator=(const EncipheredWrite &) = delete;

    // Hands over the next piece, and answers the room of a piece written
    // before, emptied, for the next one (an empty array when none is free).
    // Waits while kWaiting pieces wait already. Once a write has failed, its
    // IOException is raised here, and nothing more is written.
    QByteArray Put(QByteArray piece);
    // Waits until every piece is written, then replaces the file; the
    // IOException of a write or of the replacement when either failed.
    void Finish();

private:
    void run();
    bool writeWaiting(std::unique_lock<std::mutex> &lock);
    void rethrowFailure();

    Rc4 mRc4;
    FileReplacement mFile;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<QByteArray> mWaiting;
    std::vector<QByteArray> mSpent;   // written, their room kept
    bool mWriting = false;
    bool mEnding = false;
    bool mOnCaller = false;   // set when no thread could be made
    std::exception_ptr mFailure;
    std::thread mThread;
};
