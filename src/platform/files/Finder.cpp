#include "platform/files/Finder.h"

#include "platform/core/Guard.h"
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

std::optional<std::chrono::milliseconds> &answerTimeForTesting()
{
    static std::optional<std::chrono::milliseconds> time;
    return time;
}

std::chrono::milliseconds answerTime()
{
    return answerTimeForTesting().value_or(kAnswerTime);
}

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// xdg-open's exit status when no tool opens the item's type, and when the
// tool it ran failed.
constexpr int kNoTool = 3;
constexpr int kActionFailed = 4;

Finder::Opened answerOf(int code, QProcess::ExitStatus status)
{
    using Opened = Finder::Opened;
    if (status != QProcess::NormalExit)
        return Opened::Failed;
    if (code == 0)
        return Opened::Done;
    return code == kNoTool || code == kActionFailed ? Opened::NoApplication : Opened::Failed;
}

// One run of the opener: its answer once it ended, and, once it was taken as
// done, who hears a failure it ends with.
struct OpenerRun {
    std::optional<Finder::Opened> answer;
    bool taken = false;
    Finder::LateFailure late;

    void end(Finder::Opened opened)
    {
        answer = opened;
        if (!taken || opened == Finder::Opened::Done || !late)
            return;
        // Told from the event loop, after the process's own signal is done
        // with, as a request answered at once is told from its command.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [hear = std::move(late), opened] { Guard::Run([&] { hear(opened); }); },
            Qt::QueuedConnection);
        late = nullptr;
    }
};

// The desktop's opener, given the URL (an item's file URL, a web page's
// address) as its one argument; its exit status is the answer. An opener
// still running when the time is up has taken the request as far as the
// caller knows: a desktop without a handler of its own runs the application
// in the opener's place until the user quits it. It is watched to its end
// all the same, from the event loop, since some openers try one program after
// another for longer than the wait and fail at the end; such a failure is
// told late. Its process goes once it ended; at the program's quit a failure
// is no longer told, and the process ends with the program's.
Finder::Opened launch(const QString &url, Finder::LateFailure late)
{
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({url});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    auto run = std::make_shared<OpenerRun>();
    QObject::connect(process, &QProcess::finished, process, [process, run](int code, QProcess::ExitStatus status) {
        run->end(answerOf(code, status));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, run](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        run->end(Finder::Opened::Failed);
        process->deleteLater();
    });
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, process,
                     [run] { run->late = nullptr; });
    process->start();
    WaitCooperatively([run] { return run->answer.has_value(); }, answerTime());
    if (run->answer)
        return *run->answer;
    run->taken = true;
    run->late = std::move(late);
    return Finder::Opened::Done;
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
    const QDBusPendingCall reply = (*bus).asyncCall(call, int(answerTime().count()));
    return WaitCooperatively([&reply] { return reply.isFinished(); }, answerTime()) && !reply.isError();
}
}

bool Finder::Activate()
{
    if (handler_())
        return handler_()(Request::Activate, QString());
    return true;
}

Finder::Opened Finder::Open(const QString &path, LateFailure late)
{
    if (handler_())
        return handler_()(Request::Open, path) ? Opened::Done : Opened::Failed;
    return launch(fileUrl(path), std::move(late));
}

Finder::Opened Finder::OpenWebPage(const QString &url, LateFailure late)
{
    return launch(url, std::move(late));
}

bool Finder::Reveal(const QString &path, LateFailure late)
{
    if (handler_())
        return handler_()(Request::Reveal, path);
    if (showItems(path))
        return true;
    return launch(fileUrl(QFileInfo(path).absolutePath()), std::move(late)) == Opened::Done;
}

void Finder::SetHandlerForTesting(Handler handler)
{
    handler_() = std::move(handler);
}

void Finder::SetBusForTesting(std::optional<QString> address)
{
    testBus() = std::move(address);
}

void Finder::SetAnswerTimeForTesting(std::optional<std::chrono::milliseconds> time)
{
    answerTimeForTesting() = time;
}
