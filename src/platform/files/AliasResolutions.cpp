#include "platform/files/AliasResolutions.h"

#include <algorithm>

namespace {
// The set the GUI thread reads now.
AliasResolutions *gCurrent = nullptr;

// Few threads: the machine is shared with the GUI thread's own work, and the
// file system answers the looks of one folder from its cache.
constexpr unsigned kMostWorkers = 3;
constexpr std::size_t kFewestPerWorker = 16;

std::vector<QByteArray> withoutEmpty(std::vector<QByteArray> records)
{
    records.erase(std::remove_if(records.begin(), records.end(), [](const QByteArray &r) { return r.isEmpty(); }),
                  records.end());
    return records;
}
}

AliasResolutions::AliasResolutions(std::vector<QByteArray> records)
    : mRecords(withoutEmpty(std::move(records))), mTaken(mRecords.size(), false),
      mResolutions(
          mRecords.size(), [this](std::size_t i) { return resolve(mRecords[i]); }, kMostWorkers, kFewestPerWorker),
      mOuter(gCurrent)
{
    for (std::size_t i = 0; i < mRecords.size(); ++i)
        mIndex.insert(mRecords[i], i);
    gCurrent = this;
}

AliasResolutions::~AliasResolutions()
{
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
        r.Kinds = r.Found->KindsByName();
    return r;
}

std::optional<AliasResolutions::Resolution> AliasResolutions::take(const QByteArray &record)
{
    for (auto it = mIndex.constFind(record); it != mIndex.cend() && it.key() == record; ++it) {
        if (mTaken[*it])
            continue;
        mTaken[*it] = true;
        return std::move(mResolutions.Take(*it));
    }
    return std::nullopt;
}
