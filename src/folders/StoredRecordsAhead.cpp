/*
 * Runs two sets of work ahead over the stored records, one for icons and one for aliases, and
 * hands the results to the reading thread. The constructor makes the set current and the
 * destructor brings back the one before, so nested sets must end in the reverse order of their
 * making. The static look-ups go through gCurrent and find a record by its dictionary's address.
 * An alias has to be asked for before the icons are taken, since positionOf no longer finds a
 * taken record.
 */
#include "folders/StoredRecordsAhead.h"

#include <atomic>
#include <utility>

namespace {
// The set the GUI thread reads now.
StoredRecordsAhead *gCurrent = nullptr;
std::atomic<long long> gChecksByReader{0};

// Decoding a record's pictures takes longer than the rest of its reading:
// a few threads, as many records each as make it worth a thread.
constexpr unsigned kIconWorkers = 2;
constexpr std::size_t kFewestPerWorker = 16;
}

// The aliases are copied into mAliasRecords before mAliases takes over the vector itself; AliasOf
// reads the copy.
StoredRecordsAhead::StoredRecordsAhead(std::vector<DictionaryRef> records, std::vector<QByteArray> aliases,
                                       std::vector<bool> kindsWanted)
    : mRecords(std::move(records)), mAliasRecords(aliases), mTaken(mRecords.size(), false),
      mIcons(
          mRecords.size(), [this](std::size_t i) { return iconsOf(i); }, kIconWorkers, kFewestPerWorker),
      mAliases(std::move(aliases),
               {[this](const FolderItemRef &found, const FolderItem::Status &look) {
                    // The same test runs on workers and on the reading thread; only the latter's
                    // runs are counted.
                    if (std::this_thread::get_id() == mReader)
                        NoteCheckByReader();
                    return int(mReading.Test(found, look));
                },
                std::move(kindsWanted)}),
      mOuter(gCurrent)
{
    gCurrent = this;
}

StoredRecordsAhead::~StoredRecordsAhead()
{
    gCurrent = mOuter;
}

// A record that is no dictionary is never read: it has no icons to read.
ManagedFolder::StoredIcons StoredRecordsAhead::iconsOf(std::size_t i) const
{
    if (!mRecords[i])
        return {};
    if (std::this_thread::get_id() == mReader)
        NoteCheckByReader();
    return ManagedFolder::ReadStoredIcons(mRecords[i]);
}

std::optional<QByteArray> StoredRecordsAhead::AliasOf(const DictionaryRef &record)
{
    if (!gCurrent || !record)
        return std::nullopt;
    const std::optional<std::size_t> at = gCurrent->positionOf(record.get());
    if (!at || *at >= gCurrent->mAliasRecords.size() || gCurrent->mAliasRecords[*at].isEmpty())
        return std::nullopt;
    return gCurrent->mAliasRecords[*at];
}

std::optional<ManagedFolder::StoredIcons> StoredRecordsAhead::TakeIcons(const DictionaryRef &record)
{
    if (!gCurrent || !record)
        return std::nullopt;
    const std::optional<std::size_t> at = gCurrent->positionOf(record.get());
    if (!at)
        return std::nullopt;
    // Marked before Take, so icons that raise are not offered a second time.
    gCurrent->mTaken[*at] = true;
    gCurrent->mNext = *at + 1;
    return std::move(gCurrent->mIcons.Take(*at));
}

std::optional<std::size_t> StoredRecordsAhead::positionOf(const Dictionary *record)
{
    // After record 4 is taken, a request for record 5 matches here and needs no index.
    if (mNext < mRecords.size() && !mTaken[mNext] && mRecords[mNext].get() == record)
        return mNext;
    if (mIndex.isEmpty())
        for (std::size_t i = 0; i < mRecords.size(); ++i)
            if (mRecords[i])
                mIndex.insert(mRecords[i].get(), i);
    const auto found = mIndex.constFind(record);
    if (found == mIndex.cend() || mTaken[*found])
        return std::nullopt;
    return *found;
}

bool StoredRecordsAhead::WaitForWorkers()
{
    // Both waits run before the answers are joined: a false from the icons must not skip the wait
    // for the aliases.
    const bool icons = mIcons.WaitForWorkers();
    return mAliases.WaitForWorkers() && icons;
}

long long StoredRecordsAhead::ChecksByReader()
{
    return gChecksByReader.load();
}

void StoredRecordsAhead::NoteCheckByReader()
{
    gChecksByReader.fetch_add(1);
}
