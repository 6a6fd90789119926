/*
 * Resolves a host and port with getaddrinfo, first as a numeric address in the constructor, then,
 * only when that answers EAI_NONAME, by name on a detached thread. Every outcome goes through
 * post, which queues the callback on a QObject made on the asking thread, so that thread must run
 * an event loop. The detached thread co-owns Shared and can outlive the HostLookup; the mutex
 * orders its post against the destructor's clearing of the context.
 */
#include "platform/net/HostLookup.h"

#include "platform/core/Guard.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <system_error>
#include <thread>

// What the lookup's thread shares with its owner: where to post the result,
// cleared under the lock when the owner lets go.
struct HostLookup::Shared {
    std::mutex mutex;
    QObject *context = nullptr;
    Done done;
};

namespace {
HostLookup::Result lookUp(const QByteArray &host, const QByteArray &port, int flags)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = flags | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    HostLookup::Result result;
    result.lookupError = ::getaddrinfo(host.constData(), port.constData(), &hints, &found);
    // errno is read at once, before another call can overwrite it.
    if (result.lookupError == EAI_SYSTEM)
        result.systemError = errno;
    if (result.lookupError != 0)
        return result;
    for (const addrinfo *entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        HostLookup::Address address{};
        std::memcpy(&address.address, entry->ai_addr, entry->ai_addrlen);
        address.size = entry->ai_addrlen;
        address.family = entry->ai_family;
        result.addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    // With every entry skipped as too long, success turns into EAI_NONAME, so a zero lookupError
    // comes with at least one address.
    if (result.addresses.empty())
        result.lookupError = EAI_NONAME;
    return result;
}
}

void HostLookup::post(const std::shared_ptr<Shared> &shared, Result result)
{
    // Held until the call is queued: the destructor waits here, so the context cannot be destroyed
    // between the test and invokeMethod.
    const std::lock_guard lock(shared->mutex);
    if (!shared->context)
        return;
    QMetaObject::invokeMethod(
        shared->context, [shared, result = std::move(result)] { Guard::Run([&] { shared->done(result); }); },
        Qt::QueuedConnection);
}

HostLookup::HostLookup(const QString &host, int port, Done done)
    : mContext(std::make_unique<QObject>()), mShared(std::make_shared<Shared>())
{
    mShared->context = mContext.get();
    mShared->done = std::move(done);
    const QByteArray service = QByteArray::number(quint16(port));
    Result numeric = lookUp(host.toUtf8(), service, AI_NUMERICHOST);
    // Success ends here too, as does a failure that says more than "not numeric".
    if (numeric.lookupError != EAI_NONAME) {
        post(mShared, std::move(numeric));
        return;
    }
    // Without a name getaddrinfo would answer with the local host.
    const QByteArray name = QUrl::toAce(host);
    if (name.isEmpty()) {
        post(mShared, Result{{}, EAI_NONAME});
        return;
    }
    try {
        std::thread([shared = mShared, name, service] { post(shared, lookUp(name, service, 0)); }).detach();
    } catch (const std::system_error &error) {
        // The thread could not be started; the callback still gets a result, with that error's
        // code as systemError.
        post(mShared, Result{{}, EAI_SYSTEM, error.code().value()});
    }
}

HostLookup::~HostLookup()
{
    // Once the context is cleared the thread posts nothing; what it posted
    // before goes with the context.
    const std::lock_guard lock(mShared->mutex);
    mShared->context = nullptr;
}
