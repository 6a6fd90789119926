#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <vector>

class QObject;

// The addresses of a host and port, found without blocking the thread that asks:
// a numeric address is read at once, a name is looked up on a thread of its own,
// since the system's lookup may wait seconds for a name server. The result comes
// back on the asking thread from its event loop, never at once and never after
// the lookup was destroyed.
class HostLookup {
public:
    struct Address {
        sockaddr_storage address;
        socklen_t size;
        int family;
    };
    struct Result {
        std::vector<Address> addresses;   // in the order to try them
        int lookupError = 0;              // getaddrinfo's EAI_ value; 0 when found
        int systemError = 0;              // the errno that goes with EAI_SYSTEM
    };
    using Done = std::function<void(const Result &)>;

    HostLookup(const QString &host, int port, Done done);
    ~HostLookup();
    HostLookup(const HostLookup &) = delete;
    HostLookup &operator=(const HostLookup &) = delete;

private:
    struct Shared;
    // Any thread: hands the result to the owner's event loop, unless the owner
    // let go.
    static void post(const std::shared_ptr<Shared> &shared, Result result);

    std::unique_ptr<QObject> mContext;
    std::shared_ptr<Shared> mShared;
};
