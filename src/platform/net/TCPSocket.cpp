#include "platform/net/TCPSocket.h"

#include "platform/core/Guard.h"

#include <QTcpSocket>

void TCPSocket::Deleter::operator()(QTcpSocket *socket) const
{
    // The socket may be inside one of its own signals: Qt lets it go later.
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
}

TCPSocket::TCPSocket() : mSocket(new QTcpSocket)
{
    QTcpSocket *socket = mSocket.get();
    QObject::connect(socket, &QTcpSocket::connected, socket, [this] { deliver(&TCPSocket::Event_Connected); });
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { deliver(&TCPSocket::Event_DataAvailable); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [this](QAbstractSocket::SocketError error) {
        mLastErrorCode = ErrorCodeFor(int(error));
        deliver(&TCPSocket::Event_Error);
    });
}

TCPSocket::~TCPSocket() = default;

void TCPSocket::deliver(void (TCPSocket::*event)())
{
    const auto keep = weak_from_this().lock();
    Guard::Run([this, event] { (this->*event)(); });
}

int TCPSocket::ErrorCodeFor(int socketError)
{
    switch (QAbstractSocket::SocketError(socketError)) {
    case QAbstractSocket::UnsupportedSocketOperationError: return 100;
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::SocketAccessError:
    case QAbstractSocket::SocketResourceError: return 101;
    case QAbstractSocket::RemoteHostClosedError: return 102;
    case QAbstractSocket::HostNotFoundError: return 103;
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError: return 104;
    default: return 200 + socketError;
    }
}

void TCPSocket::Connect()
{
    mLastErrorCode = 0;
    mSocket->connectToHost(Address, quint16(Port));
}

bool TCPSocket::IsConnected() const
{
    return mSocket->state() == QAbstractSocket::ConnectedState;
}

void TCPSocket::Write(const QByteArray &bytes)
{
    mSocket->write(bytes);
}

QByteArray TCPSocket::ReadAll()
{
    return mSocket->readAll();
}

void TCPSocket::Close()
{
    mSocket->abort();
}

void TCPSocket::SetReadBufferSize(qint64 bytes)
{
    mSocket->setReadBufferSize(bytes);
}
