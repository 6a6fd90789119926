/*
 * Runs one update check over a TCP connection. Make connects and starts two timers, one for idle
 * time and one for the whole check. Arriving bytes collect in DataBuffer, CheckFinish frames and
 * parses them, and the results are written into the owning check. The ways to end meet in finish,
 * which lets the first caller win through mFinished and queues the outcome; release then breaks
 * the pointer cycle between check and socket.
 */
#include "update/CheckSocket.h"

#include "platform/core/Guard.h"
#include "platform/threads/Timer.h"
#include "update/TimerOut.h"
#include "update/VersionCheckClass.h"
#include "update/VersionReply.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <climits>

namespace {
// Bytes the connection holds before the check has read them; the server cannot
// make the program buffer more than this between two arrivals.
constexpr qint64 kReadBufferBytes = 64 * 1024;
}

CheckSocket::CheckSocket(std::shared_ptr<VersionCheckClass> owner) : owner(std::move(owner))
{
    Address = this->owner->siteHost;
    Port = this->owner->sitePort;
    SetReadBufferSize(kReadBufferBytes);
}

CheckSocket::~CheckSocket() = default;

// The timers need weak pointers to the socket, so they are set up here, once a shared_ptr owns it,
// and not in the constructor.
std::shared_ptr<CheckSocket> CheckSocket::Make(std::shared_ptr<VersionCheckClass> owner)
{
    auto socket = std::make_shared<CheckSocket>(std::move(owner));
    // Computed in 64 bits and then capped: a siteTimeout of 45000 gives 135000 ms, while
    // 1000000000 gives 3000000000, which is cut to INT_MAX. A zero or negative time-out counts as
    // 1.
    const qint64 deadline = qint64(VersionCheckClass::kDeadlineTimeouts) * std::max(1, socket->owner->siteTimeout);
    socket->mDeadline = std::make_shared<Timer>();
    socket->mDeadline->SetPeriod(int(std::min<qint64>(deadline, INT_MAX)));
    // The socket owns this timer, so a strong capture would make a cycle.
    socket->mDeadline->SetActionHandler([weak = std::weak_ptr<CheckSocket>(socket)] {
        if (const auto s = weak.lock())
            s->finishWithError(-1);
    });
    socket->mDeadline->SetMode(Timer::ModeSingle);
    socket->Connect();
    socket->startTimeout();
    return socket;
}

void CheckSocket::startTimeout()
{
    if (mFinished)
        return;
    // Assigning a new timer to tc drops the previous one, so the idle period starts over.
    auto timer = std::make_shared<TimerOut>(std::static_pointer_cast<CheckSocket>(shared_from_this()));
    timer->SetMode(Timer::ModeSingle);
    tc = std::move(timer);
}

void CheckSocket::Event_Connected()
{
    if (mFinished)
        return;
    tc.reset();
    DataBuffer.clear();
    const VersionCheckClass &o = *owner;
    Write("GET /" + o.siteAddress.toUtf8() + " HTTP/1.1\r\n");
    Write("Host: " + o.siteHost.toUtf8() + "\r\n");
    Write("User-Agent: " + o.productName.toUtf8() + "/" + o.productVersion.toUtf8() + " ("
          + o.productLocalization.toUtf8() + ")\r\n");
    Write("\r\n");
    startTimeout();
}

void CheckSocket::Event_DataAvailable()
{
    // Late bytes are read and dropped, leaving DataBuffer as it was when the check ended.
    if (mFinished) {
        ReadAll();
        return;
    }
    startTimeout();
    takeArrivedBytes();
    CheckFinish();
}

void CheckSocket::takeArrivedBytes()
{
    DataBuffer += ReadAll();
}

void CheckSocket::Event_Error()
{
    if (mFinished)
        return;
    const int code = LastErrorCode();
    if (code != 102) {
        finishWithError(code);
        return;
    }
    // The server closed the connection: what it sent before still counts, but
    // a reply that is not complete now never will be.
    takeArrivedBytes();
    // If this completes the check, the call after it finds mFinished set and does nothing.
    CheckFinish();
    finishWithError(-1);
}

void CheckSocket::CheckFinish()
{
    if (mFinished)
        return;
    // The header block is framed until its length is known; later arrivals only compare sizes. The
    // length is at most 256 KiB, so it fits an int.
    if (!gotLen) {
        const VersionReply::Frame frame = VersionReply::FrameReply(DataBuffer);
        if (frame.state == VersionReply::Frame::State::Refused) {
            finishWithError(1);
            return;
        }
        if (frame.length == 0)
            return;   // the header block is not complete yet
        gotLen = true;
        streamLen = int(frame.length);
        mBodyStart = frame.bodyStart;
    }
    if (DataBuffer.size() - mBodyStart < streamLen)
        return;

    if (!ParseResult(DataBuffer.mid(mBodyStart, streamLen))) {
        finishWithError(1);
        return;
    }
    if (VersionReply::CompareVersions(owner->updateVersion, owner->productVersion) > 0)
        finish([](VersionCheckClass &check) { check.UpdateAvailable(); });
    else
        finishWithError(0);
}

bool CheckSocket::ParseResult(const QByteArray &reply)
{
    const auto entry = VersionReply::ParseVersionsFile(reply, owner->productTag, owner->productLocalization);
    if (!entry)
        return false;
    owner->updateVersion = entry->lastversion;
    owner->updateURL = entry->downloadurl;
    owner->updateTitle = entry->titletext;
    owner->updateText = VersionReply::NotesShown(entry->infotext);
    return true;
}

void CheckSocket::TimedOut()
{
    finishWithError(-1);
}

void CheckSocket::finishWithError(int code)
{
    finish([code](VersionCheckClass &check) { check.Error(code); });
}

void CheckSocket::finish(std::function<void(VersionCheckClass &)> outcome)
{
    if (mFinished)
        return;
    // Set before Close, so an event raised while closing finds the check finished.
    mFinished = true;
    // Only switched off here, because finish may be running inside the action of one of these
    // timers; release drops them later from the event loop.
    if (tc)
        tc->SetMode(Timer::ModeOff);
    if (mDeadline)
        mDeadline->SetMode(Timer::ModeOff);
    Close();

    // The queued call holds the socket, and through it the check, until release has run.
    auto self = std::static_pointer_cast<CheckSocket>(shared_from_this());
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, outcome = std::move(outcome)] {
            Guard::Run([&] { outcome(*self->owner); });
            self->release();
        },
        Qt::QueuedConnection);
}

void CheckSocket::release()
{
    tc.reset();
    mDeadline.reset();
    if (owner) {
        // The check's pointer goes first, since owner is needed to reach it.
        owner->s.reset();
        owner.reset();
    }
}
