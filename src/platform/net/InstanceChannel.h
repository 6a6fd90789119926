#pragma once

#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

// How a copy of the program that finds another one running asks it to come
// forward: a local socket in a folder of the user's alone (0700, owned by the
// user). The running copy listens and serves only peers of its own user; the
// other connects, asks and waits for the answer.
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

    // Listens at path. A socket file left there by a copy that ended is
    // replaced, so the caller must hold the instance lock. Each request of a
    // peer of the same user runs onRequest. False, with an errno, when the
    // folder is not private or the socket cannot be made.
    bool Listen(const QString &path, std::function<void()> onRequest, int &error);
    // Asks the copy listening at path to come forward; true once it answered.
    // False when nobody listens there within a second (a copy may be about to
    // listen), when the answer does not come within timeoutMs, or when the
    // folder is not private.
    static bool AskToComeForward(const QString &path, int timeoutMs);

private:
    void serve();

    std::unique_ptr<QLocalServer> mServer;
    std::function<void()> mOnRequest;
};
