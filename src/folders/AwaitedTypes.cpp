#include "folders/AwaitedTypes.h"

#include "folders/MainWindowServices.h"
#include "folders/ManagedFolder.h"
#include "platform/core/Guard.h"
#include "platform/files/ContentTypes.h"
#include "platform/files/FolderChangedNotification.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QTimer>
#include <atomic>
#include <deque>

namespace {
// The records are told in slices of this long at most, with the event loop
// turning between them: thousands of types come in at once after an add.
// The window redraws the records told in a slice once it ends, which takes
// longer than telling them: a slice tells a bounded number.
constexpr qint64 kSliceMilliseconds = 10;
constexpr int kMostInSlice = 1000;
// How often a command that runs, or a launch, is asked whether it has ended.
constexpr int kCommandWaitMilliseconds = 50;

// A record may be let go of on another thread: the tables are locked.
struct Waiting {
    QMutex Lock;
    QHash<const ManagedFolder *, QString> PathOf;
    QMultiHash<QString, ManagedFolder *> ByPath;
    // What was read, for records that are still to be told.
    std::deque<ContentTypes::Answer> Read;
    bool Listening = false;
    bool SliceAsked = false;
};

Waiting &waiting()
{
    static Waiting w;
    return w;
}

std::atomic<long long> gAwaited{0};

void leave(Waiting &w, const ManagedFolder &record)
{
    const auto found = w.PathOf.constFind(&record);
    if (found == w.PathOf.cend())
        return;
    w.ByPath.remove(*found, const_cast<ManagedFolder *>(&record));
    w.PathOf.erase(found);
}
}

long long AwaitedTypes::Awaited()
{
    return gAwaited.load();
}

void AwaitedTypes::Await(ManagedFolder &record, const QString &path)
{
    ++gAwaited;
    Waiting &w = waiting();
    {
        const QMutexLocker lock(&w.Lock);
        leave(w, record);
        w.PathOf.insert(&record, path);
        w.ByPath.insert(path, &record);
        if (!std::exchange(w.Listening, true))
            ContentTypes::SetListener(&AwaitedTypes::typesRead);
    }
    ContentTypes::Ask(path);
}

void AwaitedTypes::Leave(ManagedFolder &record)
{
    Waiting &w = waiting();
    const QMutexLocker lock(&w.Lock);
    leave(w, record);
}

void AwaitedTypes::typesRead(const QList<ContentTypes::Answer> &answers)
{
    {
        Waiting &w = waiting();
        const QMutexLocker lock(&w.Lock);
        w.Read.insert(w.Read.end(), answers.cbegin(), answers.cend());
    }
    tellSlice();
}

// The next record waiting for a path read, taken out of the tables, with
// what was read; nil when none is left.
ManagedFolder *AwaitedTypes::nextTold(ContentTypes::Type &read)
{
    Waiting &w = waiting();
    const QMutexLocker lock(&w.Lock);
    while (!w.Read.empty()) {
        const auto found = w.ByPath.find(w.Read.front().Path);
        if (found == w.ByPath.end()) {
            w.Read.pop_front();
            continue;
        }
        ManagedFolder *record = *found;
        w.ByPath.erase(found);
        w.PathOf.remove(record);
        read = w.Read.front().Read;
        return record;
    }
    return nullptr;
}

// The records told in one slice are told as one delivery of the watch; what
// is left once the slice has lasted its time goes on at the next turn of the
// event loop.
// A command that runs (an add) places its items after telling their records:
// what is told of them meanwhile is told again once they are placed, all at
// once. The records are told after it instead, and after a launch's first
// paint (when the watches held back until then are made).
void AwaitedTypes::tellSlice()
{
    const MainWindowServices *window = MainWindowServices::Current();
    if ((window && window->CommandRunning()) || FolderChangedNotification::DeferredWatches() > 0) {
        tellLater(kCommandWaitMilliseconds);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const FolderChangedNotification::TellTogether together;
    int told = 0;
    ContentTypes::Type read;
    while (ManagedFolder *record = nextTold(read)) {
        record->ContentTypeRead(read);
        if (++told == kMostInSlice || clock.hasExpired(kSliceMilliseconds)) {
            tellLater(0);
            return;
        }
    }
}

void AwaitedTypes::tellLater(int milliseconds)
{
    Waiting &w = waiting();
    const QMutexLocker lock(&w.Lock);
    if (std::exchange(w.SliceAsked, true))
        return;
    QTimer::singleShot(milliseconds, QCoreApplication::instance(), [] {
        {
            Waiting &w = waiting();
            const QMutexLocker lock(&w.Lock);
            w.SliceAsked = false;
        }
        Guard::Run(&AwaitedTypes::tellSlice);
    });
}
