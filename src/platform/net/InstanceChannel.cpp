#include "platform/net/InstanceChannel.h"

#include "platform/core/Guard.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray kRequest = "come-forward\n";
const QByteArray kAnswer = "ok\n";
constexpr int kConnectWindow = 1000;   // ms
constexpr useconds_t kRetryPause = 50000;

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

bool sameUser(const QLocalSocket &peer)
{
    struct ucred cred {};
    socklen_t size = sizeof cred;
    return ::getsockopt(int(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0
        && cred.uid == ::geteuid();
}
}

InstanceChannel::InstanceChannel() = default;

InstanceChannel::~InstanceChannel() = default;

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
    mOnRequest = std::move(onRequest);
    mServer = std::make_unique<QLocalServer>();
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    // Only a copy that ended can have left the socket: this one holds the lock.
    QLocalServer::removeServer(path);
    if (!mServer->listen(path)) {
        error = EADDRINUSE;
        mServer.reset();
        return false;
    }
    QObject::connect(mServer.get(), &QLocalServer::newConnection, mServer.get(),
                     [this] { Guard::Run([this] { serve(); }); });
    return true;
}

void InstanceChannel::serve()
{
    while (QLocalSocket *peer = mServer->nextPendingConnection()) {
        QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (!sameUser(*peer)) {
            peer->abort();
            continue;
        }
        QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
            Guard::Run([this, peer] {
                if (!peer->canReadLine())
                    return;
                if (peer->readLine(64) == kRequest) {
                    if (mOnRequest)
                        mOnRequest();
                    peer->write(kAnswer);
                    peer->flush();
                }
                peer->disconnectFromServer();
            });
        });
    }
}

bool InstanceChannel::AskToComeForward(const QString &path, int timeoutMs)
{
    if (privateFolder(QFileInfo(path).path()) != 0)
        return false;
    // The running copy may be between taking its lock and listening: the
    // connection is tried again for a moment. Once connected, the answer is
    // waited for up to the timeout.
    const QDeadlineTimer connecting(kConnectWindow);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(int(connecting.remainingTime())))
            break;
        socket.abort();
        if (connecting.hasExpired())
            return false;
        ::usleep(kRetryPause);
    }
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    const QDeadlineTimer answering(timeoutMs);
    while (!socket.canReadLine() && socket.waitForReadyRead(int(answering.remainingTime()))) {}
    return socket.canReadLine() && socket.readLine(64) == kAnswer;
}
