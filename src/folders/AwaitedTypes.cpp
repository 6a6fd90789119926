#include "folders/AwaitedTypes.h"

#include "folders/ManagedFolder.h"
#include "platform/files/ContentTypes.h"
#include "platform/files/FolderChangedNotification.h"

#include <QHash>
#include <QMutex>
#include <vector>

namespace {
// A record may be let go of on another thread: the tables are locked.
struct Waiting {
    QMutex Lock;
    QHash<const ManagedFolder *, QString> PathOf;
    QMultiHash<QString, ManagedFolder *> ByPath;
    bool Listening = false;
};

Waiting &waiting()
{
    static Waiting w;
    return w;
}

void leave(Waiting &w, const ManagedFolder &record)
{
    const auto found = w.PathOf.constFind(&record);
    if (found == w.PathOf.cend())
        return;
    w.ByPath.remove(*found, const_cast<ManagedFolder *>(&record));
    w.PathOf.erase(found);
}
}

void AwaitedTypes::Await(ManagedFolder &record, const QString &path)
{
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

void AwaitedTypes::typesRead(const QStringList &paths)
{
    std::vector<ManagedFolder *> told;
    {
        Waiting &w = waiting();
        const QMutexLocker lock(&w.Lock);
        for (const QString &path : paths) {
            for (auto it = w.ByPath.find(path); it != w.ByPath.end() && it.key() == path; it = w.ByPath.erase(it)) {
                told.push_back(*it);
                w.PathOf.remove(*it);
            }
        }
    }
    const FolderChangedNotification::TellTogether together;
    for (ManagedFolder *record : told)
        record->ContentTypeRead();
}
