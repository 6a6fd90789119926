#include "platform/files/ContentTypes.h"

#include "platform/files/FileStamp.h"
#include "platform/threads/BackgroundPool.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QMimeDatabase>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <atomic>
#include <deque>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// Past this many files the kept types start afresh rather than grow without
// end.
constexpr qsizetype kMostKept = 1 << 16;
// The GUI thread hears of the types read in groups of at most this many, so
// that what it does with them makes no long block.
constexpr qsizetype kToldTogether = 128;
// The worker reads at the lowest priority: the types are shown after what the
// user waits for, never in its way.
constexpr int kWorkerNice = 19;

struct Kept {
    FileStamp Stamp;
    ContentTypes::Type Type;
};

struct State {
    QMutex Lock;
    QHash<QString, Kept> Types;
    QLocale Language;
    std::deque<QString> Asked;
    QSet<QString> Waiting;   // asked and not yet read
    bool Reading = false;    // a worker is at the queue
    ContentTypes::Listener Listener;
};

State &state()
{
    static State s;
    return s;
}

std::atomic<long long> gGuiReads{0};

const QMimeDatabase &database()
{
    static const QMimeDatabase db;
    return db;
}

ContentTypes::Type typeOf(const QMimeType &type)
{
    return {type.name(), ContentTypes::KindOf(type)};
}

// A type read for another language is read again.
void keep(State &s, const QString &path, const FileStamp &stamp, const ContentTypes::Type &type)
{
    if (!(QLocale() == s.Language)) {
        s.Types.clear();
        s.Language = QLocale();
    }
    if (s.Types.size() >= kMostKept)
        s.Types.clear();
    s.Types.insert(path, Kept{stamp, type});
}

void tell(const QStringList &paths)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || paths.isEmpty())
        return;
    QMetaObject::invokeMethod(
        application,
        [paths] {
            ContentTypes::Listener listener;
            {
                const QMutexLocker lock(&state().Lock);
                listener = state().Listener;
            }
            if (listener)
                listener(paths);
        },
        Qt::QueuedConnection);
}

// The worker's turn: reads what is asked, telling the GUI thread a group at
// a time, until nothing is left.
void readAsked()
{
    const int niceBefore = ::getpriority(PRIO_PROCESS, 0);
    ::setpriority(PRIO_PROCESS, 0, kWorkerNice);
    State &s = state();
    QStringList told;
    for (;;) {
        QString path;
        {
            const QMutexLocker lock(&s.Lock);
            if (s.Asked.empty()) {
                s.Reading = false;
                break;
            }
            path = std::move(s.Asked.front());
            s.Asked.pop_front();
            s.Waiting.remove(path);
        }
        ContentTypes::Read(path);
        told << path;
        if (told.size() >= kToldTogether)
            tell(std::exchange(told, {}));
    }
    tell(told);
    ::setpriority(PRIO_PROCESS, 0, niceBefore);
}
}

bool ContentTypes::OnGuiThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

ContentTypes::Type ContentTypes::Read(const QString &path)
{
    if (OnGuiThread())
        ++gGuiReads;
    const FileStamp stamp = FileStamp::Of(path);
    const Type type = typeOf(database().mimeTypeForFile(path));
    if (stamp.Known()) {
        const QMutexLocker lock(&state().Lock);
        keep(state(), path, stamp, type);
    }
    return type;
}

std::optional<ContentTypes::Type> ContentTypes::Known(const QString &path)
{
    const FileStamp stamp = FileStamp::Of(path);
    if (!stamp.Known())
        return std::nullopt;
    State &s = state();
    const QMutexLocker lock(&s.Lock);
    const auto found = s.Types.constFind(path);
    if (found == s.Types.cend() || !(found->Stamp == stamp) || !(QLocale() == s.Language))
        return std::nullopt;
    return found->Type;
}

void ContentTypes::Ask(const QString &path)
{
    State &s = state();
    {
        const QMutexLocker lock(&s.Lock);
        if (s.Waiting.contains(path))
            return;
        s.Waiting.insert(path);
        s.Asked.push_back(path);
        if (std::exchange(s.Reading, true))
            return;
    }
    BackgroundPool::Start(readAsked);
}

ContentTypes::Type ContentTypes::Unknown()
{
    static const QMimeType unknown = database().mimeTypeForName(QStringLiteral("application/octet-stream"));
    return typeOf(unknown);
}

void ContentTypes::SetListener(Listener listener)
{
    const QMutexLocker lock(&state().Lock);
    state().Listener = std::move(listener);
}

long long ContentTypes::ReadsOnGuiThread()
{
    return gGuiReads.load();
}

// The database works a description out anew at every call, which costs more
// than finding the type: they are kept per language and type.
QString ContentTypes::KindOf(const QMimeType &type)
{
    static QMutex mutex;
    static QHash<QString, QString> comments;
    const QString key = QLocale().name() + QLatin1Char(' ') + type.name();
    const QMutexLocker lock(&mutex);
    auto it = comments.constFind(key);
    if (it == comments.constEnd())
        it = comments.insert(key, type.comment());
    return *it;
}
