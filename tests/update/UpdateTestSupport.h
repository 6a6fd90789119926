#pragma once

// A scripted update server on 127.0.0.1, the pieces of its replies, stand-in
// application services, and a helper that acts on a modal window once it shows.

#include "base/VersionCheckEventNotificator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "update/UpdateCheckerServices.h"
#include "update/VersionCheckClass.h"
#include "update/myVersionCheck.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace UpdateTestSupport {

// One step of a reply: after the delay, send the bytes, then close when asked.
struct ReplyStep {
    QByteArray bytes;
    int delayMilliseconds = 0;
    bool close = false;
};
using Script = std::vector<ReplyStep>;

// Listens on 127.0.0.1 at a free port. Each connection's request is recorded;
// once its empty line has come, the script is played on that connection.
class ScriptedServer : public QObject {
public:
    explicit ScriptedServer(Script script) : mScript(std::move(script))
    {
        mServer.listen(QHostAddress::LocalHost, 0);
        connect(&mServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = mServer.nextPendingConnection())
                serve(client);
        });
    }
    int Port() const { return mServer.serverPort(); }
    QList<QByteArray> Requests;

private:
    void serve(QTcpSocket *client)
    {
        const qsizetype index = Requests.size();
        Requests << QByteArray();
        connect(client, &QTcpSocket::readyRead, this, [this, client, index] {
            const bool wasComplete = Requests[index].contains("\r\n\r\n");
            Requests[index] += client->readAll();
            if (!wasComplete && Requests[index].contains("\r\n\r\n"))
                play(client, 0);
        });
    }
    void play(QPointer<QTcpSocket> client, std::size_t step)
    {
        if (step >= mScript.size())
            return;
        QTimer::singleShot(mScript[step].delayMilliseconds, this, [this, client, step] {
            if (!client || client->state() != QAbstractSocket::ConnectedState)
                return;
            client->write(mScript[step].bytes);
            client->flush();
            if (mScript[step].close)
                client->disconnectFromHost();
            else
                play(client, step + 1);
        });
    }

    QTcpServer mServer;
    Script mScript;
};

// A port on 127.0.0.1 where nothing listens.
inline int ClosedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const int port = server.serverPort();
    server.close();
    return port;
}

// A versions file with one entry for Shadebox in English.
inline QByteArray VersionsFile(const QByteArray &version, const QByteArray &title = "Shadebox 5.1",
                               const QByteArray &notes = "Faster hiding.",
                               const QByteArray &url = "https://www.tessary.com/shadebox/download/")
{
    return "<shadebox>\n<english>\n<lastversion>" + version + "</lastversion>\n<downloadurl>" + url +
           "</downloadurl>\n<titletext>" + title + "</titletext>\n<infotext>" + notes +
           "</infotext>\n</english>\n</shadebox>\n";
}

// A 200 reply carrying the body with its Content-Length.
inline QByteArray Reply(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

// The application's side of the update checker, recorded.
struct FakeServices : UpdateCheckerServices {
    double LastCheck = 0;
    int UnderWay = 0;
    bool InProgress = false;
    bool AutoChecks = true;
    int TimerMode = 2;
    int Started = 0;

    FakeServices() { SetCurrent(this); }
    ~FakeServices() override { SetCurrent(nullptr); }

    void CheckVersion(std::shared_ptr<VersionCheckEventNotificator> notificator, bool background) override
    {
        ++Started;
        ++UnderWay;
        InProgress = true;
        std::make_shared<myVersionCheck>(std::move(notificator), background)->CheckForUpdate();
    }
    void SetLastUpdateCheck(double totalSeconds) override { LastCheck = totalSeconds; }
    void CheckEnded() override
    {
        --UnderWay;
        InProgress = UnderWay > 0;
    }
    QString Language() override { return QStringLiteral("English"); }
    bool AutoCheckForUpdates() override { return AutoChecks; }
    void SetAutoCheckForUpdates(bool on) override
    {
        AutoChecks = on;
        TimerMode = on ? 2 : 0;
    }
};

// A notificator that records each event with the code it carried.
struct RecordingNotificator : VersionCheckEventNotificator {
    QStringList Events;
    std::vector<int> Codes;

protected:
    void EventFired(const QString &text) override
    {
        Events << text;
        Codes.push_back(Error);
    }
};

// Aims every check that leaves its server unset at 127.0.0.1 and the given port,
// and puts the defaults back when it goes.
struct AimedAtLoopback {
    VersionCheckClass::Server saved = VersionCheckClass::Defaults();
    AimedAtLoopback(int port, int timeoutMilliseconds = 5000)
    {
        VersionCheckClass::Defaults().host = QStringLiteral("127.0.0.1");
        VersionCheckClass::Defaults().port = port;
        VersionCheckClass::Defaults().timeout = timeoutMilliseconds;
    }
    ~AimedAtLoopback() { VersionCheckClass::Defaults() = saved; }
};

// The open window of the class that is on screen; nil when there is none.
template <class W>
W *OpenWindow()
{
    Application *app = Application::Current();
    for (int i = 0; app && i < app->WindowCount(); ++i)
        if (auto *w = dynamic_cast<W *>(app->WindowAt(i)); w && w->IsOpen() && w->Visible())
            return w;
    return nullptr;
}

// Runs the action once, from the event loop, as soon as the window that the
// getter names is on screen (also inside a modal loop).
class WhenShown : public QObject {
public:
    WhenShown(std::function<Window *()> window, std::function<void()> action)
        : mWindow(std::move(window)), mAction(std::move(action))
    {
        connect(&mPoll, &QTimer::timeout, this, [this] {
            Window *w = mWindow();
            if (!w || !w->Visible())
                return;
            mPoll.stop();
            Ran = true;
            mAction();
        });
        mPoll.start(5);
    }
    bool Ran = false;

private:
    std::function<Window *()> mWindow;
    std::function<void()> mAction;
    QTimer mPoll;
};

}
