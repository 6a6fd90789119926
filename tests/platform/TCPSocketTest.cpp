/*
 * Runs a socket against a local Qt server and checks the events it raises, their order and the
 * bytes that pass. Connect only starts the work: events come later from the event loop, so the
 * tests set a socket up, start it and then run the loop until a condition holds or time runs out.
 * A subclass keeps the events as text and gathers the received bytes. The peer's orderly close
 * counts as an error too, number 102, which is why a finished exchange ends with two events.
 */
#include "platform/net/TCPSocket.h"
#include "support/Seams.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <netdb.h>

namespace {
// Records the socket's events in order.
class RecordingSocket : public TCPSocket {
public:
    QStringList Events;
    QByteArray Received;
    // When false, arriving bytes stay in the socket for the test to take out itself.
    bool ReadsWhatArrives = true;

protected:
    void Event_Connected() override { Events << QStringLiteral("connected"); }
    void Event_DataAvailable() override
    {
        if (ReadsWhatArrives)
            Received += ReadAll();
    }
    void Event_Error() override
    {
        // Takes what is still buffered before the error is noted, so bytes that came just ahead of
        // the peer's close are not lost.
        Received += ReadAll();
        Events << QStringLiteral("error %1").arg(LastErrorCode());
    }
};

// Address and port are set before Connect. No event has come yet when this returns; the caller has
// to run the loop.
std::shared_ptr<RecordingSocket> connectTo(int port, const QString &address = QStringLiteral("127.0.0.1"))
{
    auto socket = std::make_shared<RecordingSocket>();
    socket->Address = address;
    socket->Port = port;
    socket->Connect();
    return socket;
}

// Keeps what each peer of the server sends in atServer; onBytes, when given,
// then answers the peer.
void keepWhatPeersSend(QTcpServer &server, QByteArray &atServer, const std::function<void(QTcpSocket &)> &onBytes = {})
{
    // The server and atServer are captured by reference and must outlive the connections, while
    // onBytes is copied and may be a temporary.
    QObject::connect(&server, &QTcpServer::newConnection, [&server, &atServer, onBytes] {
        QTcpSocket *peer = server.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [&atServer, onBytes, peer] {
            atServer += peer->readAll();
            if (onBytes)
                onBytes(*peer);
        });
    });
}
}

TEST(TCPSocket, ErrorNumbersFollowWhatWentWrong)
{
    // Unsupported families and protocols give 100, refusals and used-up resources 101, a lost
    // connection 102, and unreachable or silent hosts 104. An error outside these groups keeps its
    // own number above 200: EIO, 5 on Linux, becomes 205.
    const std::vector<std::pair<int, int>> system{
        {EAFNOSUPPORT, 100}, {EPROTONOSUPPORT, 100}, {ECONNREFUSED, 101}, {EACCES, 101},
        {EMFILE, 101},       {ENOBUFS, 101},         {ENETUNREACH, 104},  {EHOSTUNREACH, 104},
        {ETIMEDOUT, 104},    {ECONNRESET, 102},      {EPIPE, 102},        {EIO, 200 + EIO},
    };
    for (const auto &[error, code] : system)
        EXPECT_EQ(TCPSocket::ErrorCodeFor(error), code) << error;
    // For EAI_SYSTEM the second number, an errno, decides: EMFILE gives 101 as it does above.
    // Elsewhere it is 0 and plays no part.
    const std::vector<std::tuple<int, int, int>> lookup{
        {EAI_NONAME, 0, 103}, {EAI_FAIL, 0, 103},   {EAI_AGAIN, 0, 103},       {EAI_NODATA, 0, 103},
        {EAI_MEMORY, 0, 101}, {EAI_FAMILY, 0, 100}, {EAI_SYSTEM, EMFILE, 101}, {EAI_SYSTEM, EIO, 200 + EIO},
    };
    for (const auto &[error, system, code] : lookup)
        EXPECT_EQ(TCPSocket::LookupErrorCodeFor(error, system), code) << error;
}

TEST(TCPSocket, SendsAndReceivesAndKeepsWhatCameBeforeThePeerClosed)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QByteArray atServer;
    keepWhatPeersSend(server, atServer, [&atServer](QTcpSocket &peer) {
        // TCP keeps no boundaries between writes, so "ping" and the newline may arrive together or
        // apart. The answer waits for the newline, which ends the message.
        if (atServer.endsWith("\n")) {
            peer.write("pong and goodbye");
            peer.disconnectFromHost();
        }
    });
    auto socket = connectTo(server.serverPort());
    ASSERT_TRUE(RunLoopUntil([&] { return socket->IsConnected(); }));
    socket->Write("ping");
    socket->Write("\n");
    // The second event is the peer's close, so by then everything it sent must have been received.
    ASSERT_TRUE(RunLoopUntil([&] { return socket->Events.size() == 2; }));
    EXPECT_EQ(atServer, QByteArray("ping\n"));
    EXPECT_EQ(socket->Received, QByteArray("pong and goodbye"));
    EXPECT_EQ(socket->Events, (QStringList{"connected", "error 102"}));
}

TEST(TCPSocket, ARefusedConnectionReports101AndCloseSilencesTheSocket)
{
    QTcpServer server;
    // Listening and closing again yields a port number that was just free, so a connection to it
    // is refused.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const int port = server.serverPort();
    server.close();
    auto refused = connectTo(port);
    ASSERT_TRUE(RunLoopUntil([&] { return !refused->Events.isEmpty(); }));
    EXPECT_EQ(refused->Events, QStringList{"error 101"});

    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    auto closed = connectTo(server.serverPort());
    closed->Close();
    // Silence can only be shown by waiting: a late event would have these 50 ms to turn up.
    RunLoopFor(50);
    EXPECT_TRUE(closed->Events.isEmpty());
    EXPECT_FALSE(closed->IsConnected());
}

TEST(TCPSocket, AHostNameIsLookedUpBeforeTheConnection)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const std::vector<std::pair<QString, QStringList>> rows{
        {QStringLiteral("localhost"), {"connected"}},
        // No name server is asked in a test: a name that cannot be a host's
        // fails before the lookup.
        {QStringLiteral("no such host"), {"error 103"}},
        {QString(), {"error 103"}},
    };
    for (const auto &[address, events] : rows) {
        auto socket = connectTo(server.serverPort(), address);
        // This holds for the names that fail without a lookup as well: their error also waits for
        // the event loop and does not come from inside Connect.
        EXPECT_TRUE(socket->Events.isEmpty()) << "an event before Connect returned";
        ASSERT_TRUE(RunLoopUntil([&] { return !socket->Events.isEmpty(); }, 20000)) << address.toStdString();
        // Runs on a little after the first event, so that a second one would show in the
        // comparison.
        RunLoopFor(20);
        EXPECT_EQ(socket->Events, events) << address.toStdString();
    }
}

TEST(TCPSocket, CloseOrTheSocketsEndDuringTheLookupLeavesNoEvent)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    for (const QString &address : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        auto closed = connectTo(server.serverPort(), address);
        closed->Close();
        // Dropped while its name is looked up: the lookup's result finds nobody.
        connectTo(server.serverPort(), address).reset();
        RunLoopFor(100);
        EXPECT_TRUE(closed->Events.isEmpty()) << address.toStdString();
        EXPECT_FALSE(closed->IsConnected());
    }
}

TEST(TCPSocket, WhatTheSocketCannotTakeAtOnceIsSentLaterInOrder)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QByteArray atServer;
    keepWhatPeersSend(server, atServer);
    // More than the system's send buffer takes in one call.
    QByteArray bytes(16 * 1024 * 1024, Qt::Uninitialized);
    // The pattern repeats every 251 bytes, a prime, so blocks of a power of two in size that were
    // lost or swapped would not line up. A 4096-byte shift, for example, moves the pattern by 80.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    auto socket = connectTo(server.serverPort());
    // Both writes come before the loop has run, so before the connection is reported. They have to
    // be held and then sent in the order they were made.
    socket->Write(bytes);
    socket->Write("end");
    ASSERT_TRUE(RunLoopUntil([&] { return atServer.size() >= bytes.size() + 3; }, 30000));
    // Compared inside EXPECT_TRUE so that a failure does not print 16 MiB of bytes.
    EXPECT_TRUE(atServer == bytes + "end");
    EXPECT_EQ(socket->Events, QStringList{"connected"});
}

TEST(TCPSocket, TheReadBufferHoldsAtMostItsSizeAndThePeersEndComesAfterTheLastByte)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QByteArray bytes(1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 241);
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *peer = server.nextPendingConnection();
        // All of it is queued at once, and disconnectFromHost() waits until it is written. At
        // 65536 bytes a time, the reader has to empty its buffer at least 16 times.
        peer->write(bytes);
        peer->disconnectFromHost();
    });
    constexpr qint64 kLimit = 65536;
    auto socket = std::make_shared<RecordingSocket>();
    // Otherwise the data event would empty the buffer first, and the sizes measured below would
    // say nothing about the limit.
    socket->ReadsWhatArrives = false;
    socket->SetReadBufferSize(kLimit);
    socket->Address = QStringLiteral("127.0.0.1");
    socket->Port = server.serverPort();
    socket->Connect();
    qsizetype largest = 0;
    // The condition does the reading itself. Each check empties the buffer and so makes room for
    // more; without that the buffer would stay full and the peer's end, which comes after the last
    // byte, would not be reached.
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            const QByteArray held = socket->ReadAll();
            largest = std::max(largest, held.size());
            socket->Received += held;
            return socket->Events.size() == 2;
        },
        30000));
    EXPECT_LE(largest, kLimit);
    EXPECT_TRUE(socket->Received == bytes);
    EXPECT_EQ(socket->Events, (QStringList{"connected", "error 102"}));
}
