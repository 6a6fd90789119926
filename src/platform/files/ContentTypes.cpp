#include "platform/files/ContentTypes.h"

#include "platform/core/Guard.h"
#include "platform/files/FileStamp.h"
#include "platform/files/FolderItem.h"
#include "platform/threads/BackgroundPool.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMimeDatabase>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <atomic>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// The types kept come in two generations: once the newer holds this many
// files, it becomes the older and the older is dropped, so that a type just
// read stays known for at least this many reads more, however many files are
// read, rather than be read again for whoever was told of it.
constexpr qsizetype kMostKept = 1 << 16;
// The GUI thread hears of the types read in groups of at most this many, so
// that what it does with them makes no long block.
constexpr qsizetype kToldTogether = 128;

struct Kept {
    FileStamp Stamp;   // unknown: the file could not be looked at
    ContentTypes::Type Type;
};

class KeptTypes {
public:
    const Kept *Find(const QString &path) const
    {
        if (const auto found = mNewer.constFind(path); found != mNewer.cend())
            return &*found;
        if (const auto found = mOlder.constFind(path); found != mOlder.cend())
            return &*found;
        return nullptr;
    }
    void Insert(const QString &path, Kept kept)
    {
        mOlder.remove(path);
        if (mNewer.size() >= kMostKept && !mNewer.contains(path))
            mOlder = std::exchange(mNewer, {});
        mNewer.insert(path, std::move(kept));
    }
    void Remove(const QString &path)
    {
        mNewer.remove(path);
        mOlder.remove(path);
    }
    void Clear()
    {
        mNewer.clear();
        mOlder.clear();
    }

private:
    QHash<QString, Kept> mNewer, mOlder;
};

struct State {
    QMutex Lock;
    KeptTypes Types;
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
std::atomic<long long> gReads{0};

const QMimeDatabase &database()
{
    static const QMimeDatabase db;
    return db;
}

ContentTypes::Type typeOf(const QMimeType &type)
{
    return {type.name(), ContentTypes::KindOf(type)};
}

ContentTypes::Type unreadable()
{
    ContentTypes::Type type = ContentTypes::Unknown();
    type.Unreadable = true;
    return type;
}

// A regular file is read only when it opens; the database tells any other
// kind of file by its kind, without opening it (a pipe would not answer).
bool opens(const QByteArray &native, const struct stat &st)
{
    if (!S_ISREG(st.st_mode))
        return true;
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// A name that gives no type leaves it to the contents alone: matching the
// name against every pattern again costs more than reading them.
ContentTypes::Type contentsType(const QString &path)
{
    const QStringView name = QStringView(path).sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QMimeDatabase::MatchMode mode =
        FolderItem::TypesByName(name).isEmpty() ? QMimeDatabase::MatchContent : QMimeDatabase::MatchDefault;
    return typeOf(database().mimeTypeForFile(path, mode));
}

// A type read for another language is read again.
void keep(State &s, const QString &path, const FileStamp &stamp, const ContentTypes::Type &type)
{
    if (!(QLocale() == s.Language)) {
        s.Types.Clear();
        s.Language = QLocale();
    }
    s.Types.Insert(path, Kept{stamp, type});
}

void tell(const QList<ContentTypes::Answer> &answers)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || answers.isEmpty())
        return;
    QMetaObject::invokeMethod(
        application,
        [answers] {
            ContentTypes::Listener listener;
            {
                const QMutexLocker lock(&state().Lock);
                listener = state().Listener;
            }
            if (listener)
                Guard::Run([&] { listener(answers); });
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
// asked meanwhile goes first. As the program ends it stops after the file at
// hand: what is left stays queued for a worker started later.
void readAsked()
{
    State &s = state();
    QList<ContentTypes::Answer> told;
    for (;;) {
        QString path;
        bool ahead = false;
        {
            const QMutexLocker lock(&s.Lock);
            if (BackgroundPool::Ending()) {
                s.Reading = false;
                break;
            } else if (!s.Asked.empty()) {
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
        // A path asked for twice, the second time after its first read, is
        // answered from what was kept.
        const std::optional<ContentTypes::Type> known = ContentTypes::Known(path);
        told << ContentTypes::Answer{path, known ? *known : ContentTypes::Read(path)};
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
    ++gReads;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    const bool looked = !path.isEmpty() && ::stat(native.constData(), &st) == 0;
    const FileStamp stamp = looked ? FileStamp::Of(st) : FileStamp();
    const Type type = looked && opens(native, st) ? contentsType(path) : unreadable();
    const QMutexLocker lock(&state().Lock);
    keep(state(), path, stamp, type);
    return type;
}

// A file that cannot be looked at has the unknown stamp, which is the one
// kept for a read that could not look at it either.
std::optional<ContentTypes::Type> ContentTypes::Known(const QString &path)
{
    const FileStamp stamp = FileStamp::Of(path);
    State &s = state();
    const QMutexLocker lock(&s.Lock);
    const Kept *found = s.Types.Find(path);
    if (!found || !(found->Stamp == stamp) || !(QLocale() == s.Language))
        return std::nullopt;
    return found->Type;
}

void ContentTypes::Renamed(const QString &from, const QString &to)
{
    State &s = state();
    {
        const QMutexLocker lock(&s.Lock);
        if (!s.Types.Find(from))
            return;
    }
    const FileStamp now = FileStamp::Of(to);
    const QMutexLocker lock(&s.Lock);
    const Kept *found = s.Types.Find(from);
    if (!found)
        return;
    const FileStamp &was = found->Stamp;
    // A rename changes the time of the file's last change of status, and
    // nothing else of it. A link whose target is gone still leads nowhere
    // under its new name.
    if (was.Known() != now.Known())
        return;
    if (was.Known()
        && (was.Device != now.Device || was.Inode != now.Inode || was.Size != now.Size || was.Modified != now.Modified))
        return;
    const Type type = found->Type;
    s.Types.Remove(from);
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

long long ContentTypes::Reads()
{
    return gReads.load();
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
