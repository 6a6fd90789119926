#include "platform/files/AliasResolutions.h"

#include <algorithm>

namespace {
// The set the GUI thread reads now.
AliasResolutions *gCurrent = nullptr;

// Few threads: the machine is shared with the GUI thread's own work, and the
// file system answers the looks of one folder from its cache.
constexpr unsigned kMostWorkers = 3;
constexpr std::size_t kFewestPerWorker = 16;
}

AliasResolutions::AliasResolutions(std::vector<QByteArray> records)
    : mEntries(std::make_unique<Entry[]>(records.size())), mCount(records.size()), mOuter(gCurrent)
{
    for (std::size_t i = 0; i < mCount; ++i) {
        mEntries[i].Record = std::move(records[i]);
        if (!mEntries[i].Record.isEmpty())
            mIndex.insert(mEntries[i].Record, i);
    }
    gCurrent = this;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto workers = std::min<std::size_t>({kMostWorkers, cores > 1 ? cores - 1 : 0, mCount / kFewestPerWorker});
    for (std::size_t i = 0; i < workers; ++i)
        mWorkers.emplace_back([this] { work(); });
}

AliasResolutions::~AliasResolutions()
{
    mStop = true;
    mWorkers.clear();   // joins
    gCurrent = mOuter;
}

std::optional<AliasResolutions::Resolution> AliasResolutions::Take(const QByteArray &record)
{
    return gCurrent ? gCurrent->take(record) : std::nullopt;
}

AliasResolutions::Resolution AliasResolutions::resolve(const QByteArray &record)
{
    Resolution r;
    r.Read = r.Alias.SetRecord(record);
    if (!r.Read)
        return r;
    r.Found = r.Alias.Resolve(0);
    const FolderItem::Status &look = r.Alias.FoundLook();
    if (r.Found && look.Exists && !look.Directory)
        r.Found->KindsByName();
    return r;
}

// Each worker takes the next record no one has claimed, in the order the GUI
// thread will ask for them.
void AliasResolutions::work()
{
    while (!mStop) {
        const std::size_t i = mNext.fetch_add(1);
        if (i >= mCount)
            return;
        Entry &entry = mEntries[i];
        int waiting = kWaiting;
        if (entry.Record.isEmpty() || !entry.State.compare_exchange_strong(waiting, kClaimed))
            continue;
        try {
            entry.Result = resolve(entry.Record);
            entry.State.store(kDone, std::memory_order_release);
        } catch (...) {
            // The GUI thread resolves it again, and meets the failure there.
            entry.State.store(kWaiting, std::memory_order_release);
        }
        entry.State.notify_all();
    }
}

std::optional<AliasResolutions::Resolution> AliasResolutions::take(const QByteArray &record)
{
    for (auto it = mIndex.constFind(record); it != mIndex.cend() && it.key() == record; ++it) {
        Entry &entry = mEntries[*it];
        if (entry.Taken)
            continue;
        entry.Taken = true;
        int state = kWaiting;
        if (entry.State.compare_exchange_strong(state, kClaimed))
            return resolve(record);
        while ((state = entry.State.load(std::memory_order_acquire)) == kClaimed)
            entry.State.wait(kClaimed, std::memory_order_acquire);
        if (state == kWaiting)
            return resolve(record);
        return std::move(entry.Result);
    }
    return std::nullopt;
}
