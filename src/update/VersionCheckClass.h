#pragma once

#include "platform/core/Object.h"

#include <QString>
#include <memory>

class CheckSocket;

// One update check: asks the update server for the versions file with a plain
// HTTP/1.1 GET, reads this product's entry in this language and compares its
// version with the program's. It ends in exactly one outcome, raised from the
// event loop: doUpdateAvailable, or doError with a result code (0: no newer
// version; 1: the reply or the versions file was refused; -1: no complete reply
// in time; else the connection's error number). A check serves once; the check
// and its connection keep each other alive until the outcome has been handled.
class VersionCheckClass : public Object {
public:
    // The versions file's default place, used for the properties left empty (or 0)
    // when the check starts.
    struct Server {
        QString host;   // the host of the maker's web site
        QString path = QStringLiteral("version_checking/versions.txt");
        int port = 80;
        int timeout = 45000;   // milliseconds without news on the connection
    };
    static Server &Defaults();

    VersionCheckClass();
    ~VersionCheckClass() override;

    std::shared_ptr<CheckSocket> s;
    QString siteAddress;   // path of the versions file, without its leading "/"
    QString siteHost;
    QString productName;
    QString productVersion;
    QString productLocalization;
    int sitePort = 0;
    QString productTag;
    QString updateVersion;
    QString updateURL;
    QString updateText;
    int siteTimeout = 0;
    QString updateTitle;

    // Applies the defaults and opens the connection; returns at once. Must be
    // called on a check owned by a std::shared_ptr.
    void CheckForUpdate();
    // Raise the outcome events.
    void UpdateAvailable();
    void Error(int code);

    // The whole check gives up after this many idle time-outs, however often
    // bytes trickle in.
    static constexpr int kDeadlineTimeouts = 3;

protected:
    virtual void doError(int code) { (void)code; }
    virtual void doUpdateAvailable() {}
};
