#include "platform/files/Finder.h"

#include "platform/threads/CooperativeWait.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace {
Finder::Handler &handler_()
{
    static Finder::Handler h;
    return h;
}

// How long a request may take to be answered.
constexpr std::chrono::milliseconds kAnswerTime{3000};

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// xdg-open's exit status when no tool opens the item's type, and when the
// tool it ran failed.
constexpr int kNoTool = 3;
constexpr int kActionFailed = 4;

// The desktop's opener, given the URL (an item's file URL, a web page's
// address) as its one argument; its exit status is the answer. An opener
// still running when the time is up has taken the request: a desktop without
// a handler of its own runs the application in the opener's place until the
// user quits it. It is left to end by itself.
Finder::Opened launch(const QString &url)
{
    using Opened = Finder::Opened;
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({url});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    auto answer = std::make_shared<std::optional<Opened>>();
    QObject::connect(process, &QProcess::finished, process, [process, answer](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit)
            *answer = Opened::Failed;
        else if (code == 0)
            *answer = Opened::Done;
        else
            *answer = code == kNoTool || code == kActionFailed ? Opened::NoApplication : Opened::Failed;
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, answer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        *answer = Opened::Failed;
        process->deleteLater();
    });
    process->start();
    WaitCooperatively([answer] { return answer->has_value(); }, kAnswerTime);
    return answer->value_or(Opened::Done);
}

std::optional<QString> &testBus()
{
    static std::optional<QString> address;
    return address;
}

// The session bus; a test's bus is connected for the request alone.
class RequestBus {
public:
    RequestBus() : mBus(connect()) {}
    ~RequestBus()
    {
        if (testBus())
            QDBusConnection::disconnectFromBus(kName);
    }
    RequestBus(const RequestBus &) = delete;
    RequestBus &operator=(const RequestBus &) = delete;

    QDBusConnection &operator*() { return mBus; }

private:
    static inline const QString kName = QStringLiteral("shadebox-test-bus");

    static QDBusConnection connect()
    {
        if (const auto &address = testBus())
            return QDBusConnection::connectToBus(*address, kName);
        return QDBusConnection::sessionBus();
    }

    QDBusConnection mBus;
};

// FileManager1.ShowItems: true once the file manager answered that it shows
// the item; an error, no file manager on the bus or no answer in time is false.
bool showItems(const QString &path)
{
    RequestBus bus;
    if (!(*bus).isConnected())
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{fileUrl(path)} << QString();
    const QDBusPendingCall reply = (*bus).asyncCall(call, int(kAnswerTime.count()));
    return WaitCooperatively([&reply] { return reply.isFinished(); }, kAnswerTime) && !reply.isError();
}
}

bool Finder::Activate()
{
    if (handler_())
        return handler_()(Request::Activate, QString());
    return true;
}

Finder::Opened Finder::Open(const QString &path)
{
    if (handler_())
        return handler_()(Request::Open, path) ? Opened::Done : Opened::Failed;
    return launch(fileUrl(path));
}

Finder::Opened Finder::OpenWebPage(const QString &url)
{
    return launch(url);
}

bool Finder::Reveal(const QString &path)
{
    if (handler_())
        return handler_()(Request::Reveal, path);
    if (showItems(path))
        return true;
    return launch(fileUrl(QFileInfo(path).absolutePath())) == Opened::Done;
}

void Finder::SetHandlerForTesting(Handler handler)
{
    handler_() = std::move(handler);
}

void Finder::SetBusForTesting(std::optional<QString> address)
{
    testBus() = std::move(address);
}
