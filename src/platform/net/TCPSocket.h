#pragma once

#include "platform/core/Object.h"
#include "platform/net/HostLookup.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QTimer;
class WatchedSocket;

// A TCP connection driven by the event loop. Connect starts the connection to
// Address and Port and returns at once; what follows arrives as events on the
// main thread, each through the guard: Connected, DataAvailable (bytes wait to be
// read with ReadAll) and Error (LastErrorCode tells which). A socket is shared: it
// must be made with std::make_shared, and it stays alive while one of its events
// runs.
//
// Error numbers:
//   100  the system has no network for the socket
//   101  the connection was refused or the socket could not be opened
//   102  the peer closed the connection (bytes that came before it stay readable)
//   103  the host name was not found
//   104  the network failed or the connection timed out
//   200 + n  any other failure, n being the system's error number (errno)
class TCPSocket : public Object {
public:
    TCPSocket();
    ~TCPSocket() override;
    TCPSocket(const TCPSocket &) = delete;
    TCPSocket &operator=(const TCPSocket &) = delete;

    QString Address;
    int Port = 0;

    void Connect();
    bool IsConnected() const;
    // Queues the bytes for sending, unchanged.
    void Write(const QByteArray &bytes);
    // Every byte received and not read yet.
    QByteArray ReadAll();
    // Drops the connection at once; no event follows.
    void Close();
    int LastErrorCode() const { return mLastErrorCode; }
    // The most bytes held unread; the socket stops reading from the network
    // while that many wait. 0: no limit.
    void SetReadBufferSize(qint64 bytes);

    // The number above for the errno of a socket call.
    static int ErrorCodeFor(int systemError);
    // The number above for a host name's lookup that failed: getaddrinfo's EAI_
    // value, with the errno that goes with EAI_SYSTEM.
    static int LookupErrorCodeFor(int lookupError, int systemError = 0);

protected:
    virtual void Event_Connected() {}
    virtual void Event_DataAvailable() {}
    virtual void Event_Error() {}

private:
    enum class State { Closed, LookingUp, Connecting, Connected };

    void resolved(const HostLookup::Result &result);
    void connectToNext();
    void connectFinished(int error);
    void readable();
    bool receive(int &error, bool &ended);
    void writable();
    void send();
    void updateReading();
    void fail(int code);
    void shutDown();
    void deliver(void (TCPSocket::*event)());

    State mState = State::Closed;
    std::unique_ptr<HostLookup> mLookup;
    std::vector<HostLookup::Address> mAddresses;
    std::size_t mNextAddress = 0;
    int mConnectError = 0;
    std::unique_ptr<WatchedSocket> mSocket;
    std::unique_ptr<QTimer> mConnectTimer;
    QByteArray mReceived;
    QByteArray mToSend;
    qint64 mReadLimit = 0;
    // Changes whenever the connection ends: what an event handler did to it
    // shows after the event.
    unsigned mSession = 0;
    int mLastErrorCode = 0;
};
