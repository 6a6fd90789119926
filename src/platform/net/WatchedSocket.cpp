/*
 * Pairs a socket's descriptor with a Qt notifier for each direction that has a callback;
 * SetReading and SetWriting switch these on and off.
 */
#include "platform/net/WatchedSocket.h"

#include "platform/core/Guard.h"

#include <QSocketNotifier>

namespace {
std::unique_ptr<QSocketNotifier> notifier(int fd, QSocketNotifier::Type type, std::function<void()> callback)
{
    // Without a callback there is no notifier, and the setter for that direction does nothing.
    if (!callback)
        return nullptr;
    auto made = std::make_unique<QSocketNotifier>(type);
    // setSocket leaves the notifier disabled, so both directions start off.
    made->setSocket(fd);
    QObject::connect(made.get(), &QSocketNotifier::activated, made.get(),
                     [callback = std::move(callback)] { Guard::Run(callback); });
    return made;
}
}

WatchedSocket::WatchedSocket(int fd, std::function<void()> onReadable, std::function<void()> onWritable)
    : mFd(fd), mReading(notifier(fd, QSocketNotifier::Read, std::move(onReadable))),
      mWriting(notifier(fd, QSocketNotifier::Write, std::move(onWritable)))
{
}

WatchedSocket::~WatchedSocket() = default;

void WatchedSocket::SetReading(bool on)
{
    if (mReading)
        mReading->setEnabled(on);
}

void WatchedSocket::SetWriting(bool on)
{
    if (mWriting)
        mWriting->setEnabled(on);
}
