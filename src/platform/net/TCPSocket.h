#pragma once

#include "platform/core/Object.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QTcpSocket;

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
//   200 + n  any other failure, n being the socket library's own error number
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

    // The number above for one of the socket library's error values.
    static int ErrorCodeFor(int socketError);

protected:
    virtual void Event_Connected() {}
    virtual void Event_DataAvailable() {}
    virtual void Event_Error() {}

private:
    struct Deleter {
        void operator()(QTcpSocket *socket) const;
    };

    void deliver(void (TCPSocket::*event)());

    std::unique_ptr<QTcpSocket, Deleter> mSocket;
    int mLastErrorCode = 0;
};
