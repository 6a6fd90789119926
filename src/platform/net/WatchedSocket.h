#pragma once

#include "platform/core/FileDescriptor.h"

#include <functional>
#include <memory>

class QSocketNotifier;

// A non-blocking socket's descriptor, watched by the event loop of the thread
// that made the watch: while reading (writing) is on, onReadable (onWritable)
// runs there, through the guard, whenever the socket can be read (written). Both
// start off. The descriptor is closed once, when the watch is destroyed, after
// its notifiers are gone, so that none watches a number the system has meanwhile
// given to another socket. A callback may destroy its own watch.
class WatchedSocket {
public:
    WatchedSocket(int fd, std::function<void()> onReadable, std::function<void()> onWritable = {});
    ~WatchedSocket();
    WatchedSocket(const WatchedSocket &) = delete;
    WatchedSocket &operator=(const WatchedSocket &) = delete;

    int Fd() const { return mFd.get(); }
    void SetReading(bool on);
    void SetWriting(bool on);

private:
    FileDescriptor mFd;   // first: it goes after the notifiers
    std::unique_ptr<QSocketNotifier> mReading;
    std::unique_ptr<QSocketNotifier> mWriting;
};
