#include "platform/net/TCPSocket.h"
#include "support/Seams.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {
// Records the socket's events in order.
class RecordingSocket : public TCPSocket {
public:
    QStringList Events;
    QByteArray Received;

protected:
    void Event_Connected() override { Events << QStringLiteral("connected"); }
    void Event_DataAvailable() override { Received += ReadAll(); }
    void Event_Error() override
    {
        Received += ReadAll();
        Events << QStringLiteral("error %1").arg(LastErrorCode());
    }
};

std::shared_ptr<RecordingSocket> connectTo(int port)
{
    auto socket = std::make_shared<RecordingSocket>();
    socket->Address = QStringLiteral("127.0.0.1");
    socket->Port = port;
    socket->Connect();
    return socket;
}
}

TEST(TCPSocket, ErrorNumbersFollowWhatWentWrong)
{
    const std::vector<std::pair<QAbstractSocket::SocketError, int>> rows{
        {QAbstractSocket::UnsupportedSocketOperationError, 100},
        {QAbstractSocket::ConnectionRefusedError, 101},
        {QAbstractSocket::SocketAccessError, 101},
        {QAbstractSocket::SocketResourceError, 101},
        {QAbstractSocket::RemoteHostClosedError, 102},
        {QAbstractSocket::HostNotFoundError, 103},
        {QAbstractSocket::SocketTimeoutError, 104},
        {QAbstractSocket::NetworkError, 104},
        {QAbstractSocket::ProxyConnectionRefusedError, 200 + int(QAbstractSocket::ProxyConnectionRefusedError)},
        {QAbstractSocket::UnknownSocketError, 199},
    };
    for (const auto &[error, code] : rows)
        EXPECT_EQ(TCPSocket::ErrorCodeFor(int(error)), code) << int(error);
}

TEST(TCPSocket, SendsAndReceivesAndKeepsWhatCameBeforeThePeerClosed)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QByteArray atServer;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *peer = server.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [&, peer] {
            atServer += peer->readAll();
            if (atServer.endsWith("\n")) {
                peer->write("pong and goodbye");
                peer->disconnectFromHost();
            }
        });
    });
    auto socket = connectTo(server.serverPort());
    ASSERT_TRUE(RunLoopUntil([&] { return socket->IsConnected(); }));
    socket->Write("ping");
    socket->Write("\n");
    ASSERT_TRUE(RunLoopUntil([&] { return socket->Events.size() == 2; }));
    EXPECT_EQ(atServer, QByteArray("ping\n"));
    EXPECT_EQ(socket->Received, QByteArray("pong and goodbye"));
    EXPECT_EQ(socket->Events, (QStringList{"connected", "error 102"}));
}

TEST(TCPSocket, ARefusedConnectionReports101AndCloseSilencesTheSocket)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const int port = server.serverPort();
    server.close();
    auto refused = connectTo(port);
    ASSERT_TRUE(RunLoopUntil([&] { return !refused->Events.isEmpty(); }));
    EXPECT_EQ(refused->Events, QStringList{"error 101"});

    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    auto closed = connectTo(server.serverPort());
    closed->Close();
    RunLoopFor(50);
    EXPECT_TRUE(closed->Events.isEmpty());
    EXPECT_FALSE(closed->IsConnected());
}
