/*
 * Fills a check's unset server properties from shared defaults and starts its connection, which
 * later reports back through UpdateAvailable or Error.
 */
#include "update/VersionCheckClass.h"

#include "base/Product.h"
#include "update/CheckSocket.h"

#include <QUrl>

// Returns a reference to one static object, so changes to it reach checks started later.
VersionCheckClass::Server &VersionCheckClass::Defaults()
{
    static Server server{QUrl(QString::fromLatin1(Product::kMakerSite)).host()};
    return server;
}

VersionCheckClass::VersionCheckClass() = default;
VersionCheckClass::~VersionCheckClass() = default;

void VersionCheckClass::CheckForUpdate()
{
    const Server &server = Defaults();
    if (siteHost.isEmpty())
        siteHost = server.host;
    if (siteAddress.isEmpty())
        siteAddress = server.path;
    if (sitePort == 0)
        sitePort = server.port;
    if (siteTimeout == 0)
        siteTimeout = server.timeout;
    // Closes a cycle with the socket's owner pointer, which CheckSocket::release breaks.
    s = CheckSocket::Make(std::static_pointer_cast<VersionCheckClass>(shared_from_this()));
}

void VersionCheckClass::UpdateAvailable()
{
    doUpdateAvailable();
}

void VersionCheckClass::Error(int code)
{
    doError(code);
}
