#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class WatchedSocket;

// How a copy of the program that finds another one running asks it to come
// forward: a local socket in a folder of the user's alone (0700, owned by the
// user). The running copy listens and serves only peers of its own user; the
// other connects, asks and waits for the answer. Request and answer are lines of
// at most 64 bytes. A few peers are served at a time, each for a second at most,
// so that no client can take the descriptors the program's own files need.
class InstanceChannel {
public:
    InstanceChannel();
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel &) = delete;
    InstanceChannel &operator=(const InstanceChannel &) = delete;

    // The socket of the copy that keeps its data in dataFolder:
    // "Shadebox/front-<digest of the folder>" in the runtime folder
    // ($XDG_RUNTIME_DIR), else in dataFolder itself (which must be private
    // already).
    static QString SocketPath(const QString &dataFolder);

    // Listens at path, until the channel goes and takes the socket file along.
    // A socket file left there by a copy that ended is replaced, so the caller
    // must hold the instance lock. Each request of a peer of the same user runs
    // onRequest; a peer whose line has not come within a second is let go.
    // When the system has no descriptor left for a peer, the listener is left
    // alone for a moment. False, with an errno, when the folder is not private
    // or the socket cannot be made.
    bool Listen(const QString &path, std::function<void()> onRequest, int &error);
    // Asks the copy listening at path to come forward; true once it answered.
    // False when nobody listens there within a second (a copy may be about to
    // listen), when the answer does not come within timeoutMs, or when the
    // folder is not private.
    static bool AskToComeForward(const QString &path, int timeoutMs);

private:
    struct Peer;

    void accept();
    void serve(Peer *peer);
    void answer(std::unique_ptr<Peer> peer);
    std::unique_ptr<Peer> take(Peer *peer);
    void dropLatePeers();
    void timeFirstPeer();
    void pauseListening();
    void watchListener();

    QByteArray mSocketFile;
    std::unique_ptr<WatchedSocket> mListener;
    std::vector<std::unique_ptr<Peer>> mPeers;   // in the order they came
    std::function<void()> mOnRequest;
    std::unique_ptr<QTimer> mFirstDue;   // when the first peer's line is due
    std::unique_ptr<QTimer> mPause;      // while it runs, the listener is not watched
};
