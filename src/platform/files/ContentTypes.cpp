#include "platform/files/ContentTypes.h"

#include "platform/core/Guard.h"
#include "platform/files/FileStamp.h"
#include "platform/files/FolderItem.h"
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
#include <utility>

namespace {
// Past this many files the kept types start afresh rather than grow without
// end.
constexpr qsizetype kMostKept = 1 << 16;
// The GUI thread hears of the types read in groups of at most this many, so
// that what it does with them makes no long block.
constexpr qsizetype kToldTogether = 128;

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
    // The lists to read ahead, each kept whole as it was handed over (an add
    // of 50,000 files hands one over at once), and where the first is at.
    std::deque<QStringList> Ahead;
    qsizetype AheadAt = 0;
    bool Reading = false;   // a worker is at the queue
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
                Guard::Run([&] { listener(paths); });
        },
        Qt::QueuedConnection);
}

// A file read ahead whose name gives one type, or whose type is known, is
// not read.
void readAhead(const QString &path)
{
    const QStringView name = QStringView(path).sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (FolderItem::TypesByName(name).size() != 1 && !ContentTypes::Known(path))
        ContentTypes::Read(path);
}

// The worker's turn: reads what is asked, telling the GUI thread a group at
// a time, then what is to be read ahead, until nothing is left. What is
// asked meanwhile goes first.
void readAsked()
{
    State &s = state();
    QStringList told;
    for (;;) {
        QString path;
        bool ahead = false;
        {
            const QMutexLocker lock(&s.Lock);
            if (!s.Asked.empty()) {
                path = std::move(s.Asked.front());
                s.Asked.pop_front();
                s.Waiting.remove(path);
            } else if (!s.Ahead.empty()) {
                path = std::exchange(s.Ahead.front()[s.AheadAt++], QString());
                if (s.AheadAt == s.Ahead.front().size()) {
                    s.Ahead.pop_front();
                    s.AheadAt = 0;
                }
                ahead = true;
            } else {
                s.Reading = false;
                break;
            }
        }
        if (ahead) {
            // The records waiting meanwhile hear of what was read before.
            tell(std::exchange(told, {}));
            readAhead(path);
            continue;
        }
        ContentTypes::Read(path);
        told << path;
        if (told.size() >= kToldTogether)
            tell(std::exchange(told, {}));
    }
    tell(told);
}

// A worker reads what is asked or read ahead, unless one does already.
void startReading(State &s)
{
    if (!std::exchange(s.Reading, true))
        BackgroundPool::Start(readAsked);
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
    // A name that gives no type leaves it to the contents alone: matching the
    // name against every pattern again costs more than reading them.
    const QStringView name = QStringView(path).sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QMimeDatabase::MatchMode mode =
        FolderItem::TypesByName(name).isEmpty() ? QMimeDatabase::MatchContent : QMimeDatabase::MatchDefault;
    const Type type = typeOf(database().mimeTypeForFile(path, mode));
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

void ContentTypes::Renamed(const QString &from, const QString &to)
{
    State &s = state();
    {
        const QMutexLocker lock(&s.Lock);
        if (!s.Types.contains(from))
            return;
    }
    const FileStamp now = FileStamp::Of(to);
    const QMutexLocker lock(&s.Lock);
    const auto found = s.Types.constFind(from);
    if (found == s.Types.cend() || !now.Known())
        return;
    const FileStamp &was = found->Stamp;
    // A rename changes the time of the file's last change of status, and
    // nothing else of it.
    if (was.Device != now.Device || was.Inode != now.Inode || was.Size != now.Size || was.Modified != now.Modified)
        return;
    const Type type = found->Type;
    s.Types.erase(found);
    keep(s, to, now, type);
}

void ContentTypes::Ask(const QString &path)
{
    State &s = state();
    const QMutexLocker lock(&s.Lock);
    if (s.Waiting.contains(path))
        return;
    s.Waiting.insert(path);
    s.Asked.push_back(path);
    startReading(s);
}

void ContentTypes::ReadAhead(QStringList paths)
{
    if (paths.isEmpty())
        return;
    State &s = state();
    const QMutexLocker lock(&s.Lock);
    s.Ahead.push_back(std::move(paths));
    startReading(s);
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
