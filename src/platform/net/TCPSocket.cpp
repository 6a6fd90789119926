#include "platform/net/TCPSocket.h"

#include "platform/core/Guard.h"
#include "platform/net/WatchedSocket.h"

#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <utility>

namespace {
// How long one address may take to take the connection before the next one is
// tried: a host may have an address whose packets go nowhere.
constexpr int kConnectTimeout = 30000;   // ms
// What one read takes from the socket, and how many reads one readiness gets
// before the event loop has its turn again.
constexpr qint64 kChunk = 16384;
constexpr int kChunksPerTurn = 16;
}

TCPSocket::TCPSocket() : mConnectTimer(std::make_unique<QTimer>())
{
    QTimer *timer = mConnectTimer.get();
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [this] { Guard::Run([this] { connectFinished(ETIMEDOUT); }); });
}

TCPSocket::~TCPSocket() = default;

int TCPSocket::ErrorCodeFor(int systemError)
{
    switch (systemError) {
    case EAFNOSUPPORT:
    case EPFNOSUPPORT:
    case EPROTONOSUPPORT:
    case ESOCKTNOSUPPORT: return 100;
    case ECONNREFUSED:
    case EACCES:
    case EPERM:
    case EADDRINUSE:
    case EADDRNOTAVAIL:
    case EAGAIN:
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM: return 101;
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ETIMEDOUT:
    case ECONNABORTED: return 104;
    // A reset is the peer's way of closing too: what it sent before still
    // counts, as after an orderly close.
    case ECONNRESET:
    case EPIPE: return 102;
    default: return 200 + systemError;
    }
}

int TCPSocket::LookupErrorCodeFor(int lookupError, int systemError)
{
    switch (lookupError) {
    case EAI_SYSTEM: return ErrorCodeFor(systemError);
    case EAI_MEMORY: return 101;
    case EAI_FAMILY: return 100;
    // No address came of the name: it is unknown (EAI_NONAME, EAI_NODATA), the
    // name servers failed (EAI_FAIL) or did not answer (EAI_AGAIN, as offline).
    default: return 103;
    }
}

void TCPSocket::Connect()
{
    Close();
    mLastErrorCode = 0;
    mState = State::LookingUp;
    mLookup =
        std::make_unique<HostLookup>(Address, Port, [this](const HostLookup::Result &result) { resolved(result); });
}

bool TCPSocket::IsConnected() const
{
    return mState == State::Connected;
}

void TCPSocket::Write(const QByteArray &bytes)
{
    if (mState == State::Closed)
        return;
    mToSend += bytes;
    if (mState == State::Connected && !mToSend.isEmpty())
        mSocket->SetWriting(true);
}

QByteArray TCPSocket::ReadAll()
{
    QByteArray bytes = std::exchange(mReceived, QByteArray());
    updateReading();
    return bytes;
}

void TCPSocket::Close()
{
    shutDown();
    mReceived.clear();
}

void TCPSocket::SetReadBufferSize(qint64 bytes)
{
    mReadLimit = std::max<qint64>(bytes, 0);
    updateReading();
}

// Each step that the event loop starts keeps the socket alive to its end, even
// when an event handler lets go of the last reference.
void TCPSocket::resolved(const HostLookup::Result &result)
{
    const auto keep = weak_from_this().lock();
    if (result.lookupError != 0) {
        fail(LookupErrorCodeFor(result.lookupError, result.systemError));
        return;
    }
    mAddresses = result.addresses;
    mNextAddress = 0;
    mConnectError = 0;
    connectToNext();
}

void TCPSocket::connectToNext()
{
    while (mNextAddress < mAddresses.size()) {
        const HostLookup::Address &address = mAddresses[mNextAddress++];
        const int fd = ::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (fd < 0) {
            mConnectError = errno;
            continue;
        }
        mSocket = std::make_unique<WatchedSocket>(
            fd, [this] { readable(); }, [this] { writable(); });
        // Interrupted, the connection goes on as one in progress does; either
        // way writability tells how it ended.
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address.address), address.size) == 0
            || errno == EINPROGRESS || errno == EINTR) {
            mState = State::Connecting;
            mSocket->SetWriting(true);
            mConnectTimer->start(kConnectTimeout);
            return;
        }
        mConnectError = errno;
        mSocket.reset();
    }
    fail(ErrorCodeFor(mConnectError));
}

void TCPSocket::connectFinished(int error)
{
    const auto keep = weak_from_this().lock();
    mConnectTimer->stop();
    if (error != 0) {
        mConnectError = error;
        mSocket.reset();
        connectToNext();
        return;
    }
    mState = State::Connected;
    mAddresses.clear();
    mSocket->SetWriting(!mToSend.isEmpty());
    updateReading();
    deliver(&TCPSocket::Event_Connected);
}

void TCPSocket::readable()
{
    const auto keep = weak_from_this().lock();
    const unsigned session = mSession;
    int error = 0;
    bool ended = false;
    if (receive(error, ended)) {
        deliver(&TCPSocket::Event_DataAvailable);
        if (session != mSession)
            return;   // the handler closed the connection
    }
    if (ended)
        fail(102);
    else if (error != 0)
        fail(ErrorCodeFor(error));
}

// Takes what waits on the socket, up to the limit; true when bytes came. The
// peer's end or a failure is only told once the bytes before it are taken.
bool TCPSocket::receive(int &error, bool &ended)
{
    bool arrived = false;
    char chunk[kChunk];
    for (int reads = 0; reads < kChunksPerTurn;) {
        const qint64 room = mReadLimit > 0 ? std::min(kChunk, mReadLimit - mReceived.size()) : kChunk;
        if (room <= 0)
            break;
        const ssize_t got = ::recv(mSocket->Fd(), chunk, size_t(room), 0);
        if (got > 0) {
            mReceived.append(chunk, got);
            arrived = true;
            ++reads;
        } else if (got == 0) {
            ended = true;
            break;
        } else if (errno != EINTR) {
            if (errno != EAGAIN)
                error = errno;
            break;
        }
    }
    updateReading();
    return arrived;
}

void TCPSocket::writable()
{
    const auto keep = weak_from_this().lock();
    if (mState != State::Connecting) {
        send();
        return;
    }
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(mSocket->Fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    connectFinished(error);
}

// Sends what is queued, as much as the socket takes; the rest waits for the
// next writability.
void TCPSocket::send()
{
    while (!mToSend.isEmpty()) {
        const ssize_t sent = ::send(mSocket->Fd(), mToSend.constData(), size_t(mToSend.size()), MSG_NOSIGNAL);
        if (sent >= 0) {
            mToSend.remove(0, sent);
        } else if (errno == EAGAIN) {
            return;
        } else if (errno != EINTR) {
            fail(ErrorCodeFor(errno));
            return;
        }
    }
    mSocket->SetWriting(false);
}

void TCPSocket::updateReading()
{
    if (mState == State::Connected)
        mSocket->SetReading(mReadLimit == 0 || mReceived.size() < mReadLimit);
}

void TCPSocket::fail(int code)
{
    shutDown();
    mLastErrorCode = code;
    deliver(&TCPSocket::Event_Error);
}

// Ends the connection but keeps what was received.
void TCPSocket::shutDown()
{
    ++mSession;
    mState = State::Closed;
    mConnectTimer->stop();
    mLookup.reset();
    mSocket.reset();
    mAddresses.clear();
    mToSend.clear();
}

void TCPSocket::deliver(void (TCPSocket::*event)())
{
    Guard::Run([this, event] { (this->*event)(); });
}
