#pragma once

// A scripted update server on 127.0.0.1 and the pieces of its replies.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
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
    return "<shadebox>\n<english>\n<lastversion>" + version + "</lastversion>\n<downloadurl>" + url
        + "</downloadurl>\n<titletext>" + title + "</titletext>\n<infotext>" + notes
        + "</infotext>\n</english>\n</shadebox>\n";
}

// A 200 reply carrying the body with its Content-Length.
inline QByteArray Reply(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\n\r\n" + body;
}

}
