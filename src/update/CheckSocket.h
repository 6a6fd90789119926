#pragma once

#include "platform/net/TCPSocket.h"

#include <QByteArray>
#include <functional>
#include <memory>

class Timer;
class TimerOut;
class VersionCheckClass;

// The connection of one update check. It sends the request when connected,
// collects the reply, and ends the check once: with the versions file's verdict
// when the reply is complete, with 1 as soon as the reply is refused (see
// VersionReply), with -1 when the connection stays idle for siteTimeout, when the
// whole check outlasts kDeadlineTimeouts of them, or when the server closes
// before the reply is complete, and with the socket's number on any other
// failure. Before the outcome is raised the timers are stopped and the
// connection is closed; the outcome is raised from the event loop, later events
// are ignored, and afterwards the check and its connection let go of each other.
class CheckSocket : public TCPSocket {
public:
    explicit CheckSocket(std::shared_ptr<VersionCheckClass> owner);
    ~CheckSocket() override;

    // Makes the connection of the check and connects it to the check's host and
    // port, with its time-outs running.
    static std::shared_ptr<CheckSocket> Make(std::shared_ptr<VersionCheckClass> owner);

    std::shared_ptr<VersionCheckClass> owner;
    bool gotLen = false;
    std::shared_ptr<TimerOut> tc;
    int streamLen = 0;
    QByteArray DataBuffer;

    // Ends the check when the reply is complete or refused.
    void CheckFinish();
    // Reads the versions file out of the reply's body into the check's four
    // results; false (and nothing changed) when it is not understood.
    bool ParseResult(const QByteArray &reply);
    // The idle time-out ran out.
    void TimedOut();
    bool Finished() const { return mFinished; }

protected:
    void Event_Connected() override;
    void Event_DataAvailable() override;
    void Event_Error() override;

private:
    void startTimeout();
    void takeArrivedBytes();
    // Ends the check: stops the timers, closes the connection, and raises the
    // outcome from the event loop.
    void finish(std::function<void(VersionCheckClass &)> outcome);
    void finishWithError(int code);
    // After the outcome: the check and its connection let go of each other.
    void release();

    std::shared_ptr<Timer> mDeadline;
    qsizetype mBodyStart = 0;
    bool mFinished = false;
};
