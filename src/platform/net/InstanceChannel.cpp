#include "platform/net/InstanceChannel.h"

#include "platform/core/FileDescriptor.h"
#include "platform/core/Guard.h"
#include "platform/net/WatchedSocket.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {
const QByteArray kRequest = "come-forward\n";
const QByteArray kAnswer = "ok\n";
// The longest line either side reads; a peer that sends more without ending its
// line is let go.
constexpr qsizetype kLineLimit = 64;
constexpr int kConnectWindow = 1000;   // ms
constexpr useconds_t kRetryPause = 50000;
constexpr int kBacklog = 8;
// Peers served at a time; later ones wait in the listener's queue. Each holds
// a descriptor, and the descriptors are shared with the program's saves.
constexpr std::size_t kMostPeers = 4;
constexpr int kLineDeadline = 1000;   // ms a peer has to send its line
// How long the listener is left alone when no descriptor can be had for a
// peer: it stays readable meanwhile, and watching it would spin.
constexpr int kAcceptPause = 250;   // ms

// The folder exists (made owner-only when missing), is a real folder, belongs
// to the user and lets nobody else in; else the errno that refuses it.
int privateFolder(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return EACCES;
    return 0;
}

bool sameUser(int fd)
{
    struct ucred cred {};
    socklen_t size = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::geteuid();
}

// The socket address of path; false when the path does not fit in one.
bool addressOf(const QString &path, sockaddr_un &address)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || native.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return true;
}

const sockaddr *generic(const sockaddr_un &address)
{
    return reinterpret_cast<const sockaddr *>(&address);
}

// A socket listening at address in fd, the file there replaced; else the errno.
int listenAt(const sockaddr_un &address, int &fd)
{
    FileDescriptor made(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (made.get() < 0)
        return errno;
    // Only a copy that ended can have left the file: this one holds the lock.
    ::unlink(address.sun_path);
    if (::bind(made.get(), generic(address), sizeof address) != 0 || ::chmod(address.sun_path, 0600) != 0
        || ::listen(made.get(), kBacklog) != 0)
        return errno;
    fd = made.release();
    return 0;
}

// Waits until fd is ready for events or the deadline passed; false then.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, int(std::min<qint64>(deadline.remainingTime(), INT_MAX)));
        if (ready != -1 || errno != EINTR)
            return ready > 0;
    }
}

// A socket connected to the one listening at address. While nobody listens
// there the connection is tried again for a moment: the running copy may be
// between taking its lock and listening. -1 when nobody came.
int connectedTo(const sockaddr_un &address)
{
    const QDeadlineTimer connecting(kConnectWindow);
    for (;;) {
        FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (socket.get() < 0)
            return -1;
        if (::connect(socket.get(), generic(address), sizeof address) == 0)
            return socket.release();
        if (connecting.hasExpired())
            return -1;
        ::usleep(kRetryPause);
    }
}

bool sendAll(int fd, const QByteArray &bytes, const QDeadlineTimer &deadline)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t sent = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (sent >= 0)
            done += sent;
        else if (errno != EINTR && (errno != EAGAIN || !waitFor(fd, POLLOUT, deadline)))
            return false;
    }
    return true;
}

// The first line that comes before the deadline, with its end; empty when none
// comes or it is longer than the limit.
QByteArray receiveLine(int fd, const QDeadlineTimer &deadline)
{
    QByteArray line;
    char bytes[kLineLimit];
    while (!line.contains('\n') && line.size() < kLineLimit) {
        const ssize_t got = ::recv(fd, bytes, size_t(kLineLimit - line.size()), 0);
        if (got > 0)
            line.append(bytes, got);
        else if (got == 0 || (errno != EINTR && (errno != EAGAIN || !waitFor(fd, POLLIN, deadline))))
            break;
    }
    return line.left(line.indexOf('\n') + 1);
}
}

struct InstanceChannel::Peer {
    std::unique_ptr<WatchedSocket> socket;
    QByteArray line;
    QDeadlineTimer due{kLineDeadline};
};

namespace {
std::unique_ptr<QTimer> singleShot(std::function<void()> onTimeout)
{
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(),
                     [onTimeout = std::move(onTimeout)] { Guard::Run(onTimeout); });
    return timer;
}
}

InstanceChannel::InstanceChannel()
    : mFirstDue(singleShot([this] { dropLatePeers(); })), mPause(singleShot([this] { watchListener(); }))
{
}

InstanceChannel::~InstanceChannel()
{
    // A later copy sees by the file whether a copy listens.
    if (mListener)
        ::unlink(mSocketFile.constData());
}

QString InstanceChannel::SocketPath(const QString &dataFolder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString base = runtime.startsWith(QLatin1Char('/')) ? runtime : dataFolder;
    // Copies of other data folders (another HOME) share the runtime folder but
    // not the lock: each listens at a name of its own.
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(dataFolder), QCryptographicHash::Sha1);
    return base + QStringLiteral("/Shadebox/front-") + QString::fromLatin1(digest.toHex().left(16));
}

bool InstanceChannel::Listen(const QString &path, std::function<void()> onRequest, int &error)
{
    error = privateFolder(QFileInfo(path).path());
    if (error != 0)
        return false;
    sockaddr_un address;
    if (!addressOf(path, address)) {
        error = ENAMETOOLONG;
        return false;
    }
    int fd = -1;
    error = listenAt(address, fd);
    if (error != 0)
        return false;
    mOnRequest = std::move(onRequest);
    mSocketFile = address.sun_path;
    mListener = std::make_unique<WatchedSocket>(fd, [this] { accept(); });
    mListener->SetReading(true);
    return true;
}

void InstanceChannel::accept()
{
    while (mPeers.size() < kMostPeers) {
        FileDescriptor fd(::accept4(mListener->Fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (fd.get() < 0 && (errno == EINTR || errno == ECONNABORTED))
            continue;
        if (fd.get() < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            pauseListening();   // no descriptor to be had (EMFILE, ENFILE), or no memory
        if (fd.get() < 0)
            break;
        if (!sameUser(fd.get()))
            continue;
        auto peer = std::make_unique<Peer>();
        Peer *served = peer.get();
        peer->socket = std::make_unique<WatchedSocket>(fd.release(), [this, served] { serve(served); });
        peer->socket->SetReading(true);
        mPeers.push_back(std::move(peer));
    }
    watchListener();
    if (!mFirstDue->isActive())
        timeFirstPeer();
}

void InstanceChannel::serve(Peer *peer)
{
    char bytes[kLineLimit];
    const ssize_t got = ::recv(peer->socket->Fd(), bytes, size_t(kLineLimit - peer->line.size()), 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (got <= 0) {
        take(peer);
        return;
    }
    peer->line.append(bytes, got);
    if (peer->line.contains('\n'))
        answer(take(peer));
    else if (peer->line.size() >= kLineLimit)
        take(peer);
}

// The peer is out of the list, so that nothing that onRequest does can end it
// twice; it is let go when this returns.
void InstanceChannel::answer(std::unique_ptr<Peer> peer)
{
    peer->socket->SetReading(false);
    if (peer->line.left(peer->line.indexOf('\n') + 1) != kRequest)
        return;
    const std::function<void()> onRequest = mOnRequest;
    if (onRequest)
        onRequest();
    // Three bytes into an empty socket: they fit, or the peer is gone.
    (void)::send(peer->socket->Fd(), kAnswer.constData(), size_t(kAnswer.size()), MSG_NOSIGNAL);
}

std::unique_ptr<InstanceChannel::Peer> InstanceChannel::take(Peer *peer)
{
    const auto found = std::find_if(mPeers.begin(), mPeers.end(), [peer](const auto &p) { return p.get() == peer; });
    std::unique_ptr<Peer> taken = std::move(*found);
    mPeers.erase(found);
    watchListener();
    return taken;
}

void InstanceChannel::dropLatePeers()
{
    std::erase_if(mPeers, [](const auto &peer) { return peer->due.hasExpired(); });
    watchListener();
    timeFirstPeer();
}

// The peers came in order and each has as long: the first is due first. A
// peer let go before its time leaves the timer to find nobody late.
void InstanceChannel::timeFirstPeer()
{
    if (mPeers.empty())
        mFirstDue->stop();
    else
        mFirstDue->start(int(std::max<qint64>(mPeers.front()->due.remainingTime(), 0)));
}

void InstanceChannel::pauseListening()
{
    mPause->start(kAcceptPause);
    watchListener();
}

void InstanceChannel::watchListener()
{
    if (mListener)
        mListener->SetReading(mPeers.size() < kMostPeers && !mPause->isActive());
}

bool InstanceChannel::AskToComeForward(const QString &path, int timeoutMs)
{
    sockaddr_un address;
    if (privateFolder(QFileInfo(path).path()) != 0 || !addressOf(path, address))
        return false;
    const FileDescriptor socket(connectedTo(address));
    if (socket.get() < 0)
        return false;
    const QDeadlineTimer answering(timeoutMs);
    return sendAll(socket.get(), kRequest, answering) && receiveLine(socket.get(), answering) == kAnswer;
}
