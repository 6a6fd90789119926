#include "platform/files/AliasResolutions.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace {
// The set the GUI thread reads now.
AliasResolutions *gCurrent = nullptr;

// Few threads: the machine is shared with the GUI thread's own work, and the
// file system answers the looks of one folder from its cache.
constexpr unsigned kMostWorkers = 3;
constexpr std::size_t kFewestPerWorker = 16;

// The bytes a taker gives are mostly the very bytes the set was made of.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size()
        && (a.constData() == b.constData() || std::memcmp(a.constData(), b.constData(), std::size_t(a.size())) == 0);
}

}

AliasResolutions::AliasResolutions(std::vector<QByteArray> records, Ahead ahead)
    : AliasResolutions(withoutEmpty(std::move(records), ahead.KindsWanted), std::move(ahead.Test))
{
}

// The records that are not empty, with whether their kinds are wanted.
AliasResolutions::Kept AliasResolutions::withoutEmpty(std::vector<QByteArray> records,
                                                      const std::vector<bool> &kindsWanted)
{
    Kept kept;
    kept.Records.reserve(records.size());
    kept.KindsWanted.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].isEmpty())
            continue;
        kept.Records.push_back(std::move(records[i]));
        kept.KindsWanted.push_back(i >= kindsWanted.size() || kindsWanted[i]);
    }
    return kept;
}

AliasResolutions::AliasResolutions(Kept kept, FoundTest test)
    : mRecords(std::move(kept.Records)), mKindsWanted(std::move(kept.KindsWanted)), mTest(std::move(test)),
      mTaken(mRecords.size(), false), mNames(namesOf(mRecords)),
      mNamesAhead(
          mRecords.size(), [this](std::size_t i) { return mKindsWanted[i] ? askName(mRecords[i]) : std::nullopt; }, 1,
          kFewestPerWorker),
      mResolutions(
          mRecords.size(), [this](std::size_t i) { return resolve(mRecords[i]); }, kMostWorkers, kFewestPerWorker),
      mOuter(gCurrent)
{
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

bool AliasResolutions::WaitForWorkers()
{
    const bool named = mNamesAhead.WaitForWorkers();
    return mResolutions.WaitForWorkers() && named;
}

bool AliasResolutions::Holds(const QString &path, const FolderItem::Identity &object)
{
    return gCurrent && gCurrent->holds(path, object);
}

bool AliasResolutions::holds(const QString &path, const FolderItem::Identity &object) const
{
    const QByteArray native = QFile::encodeName(path);
    for (auto it = mNames.constFind(native); it != mNames.cend() && it.key() == native; ++it)
        if (!AliasRecord::SameItem(AliasRecord::IdentityOf(mRecords[*it]), object))
            return true;
    return false;
}

std::optional<AliasResolutions::RecordName> AliasResolutions::askName(const QByteArray &record)
{
    AliasRecord alias;
    if (!alias.SetRecord(record))
        return std::nullopt;
    const QString path = alias.Path();
    RecordName named;
    named.Name = path.sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
    named.Kinds = FolderItem::KindsOfName(named.Name);
    return named;
}

// The paths of the records, as their bytes hold them, made once before any
// worker starts: the workers only read them.
QMultiHash<QByteArray, std::size_t> AliasResolutions::namesOf(const std::vector<QByteArray> &records)
{
    QMultiHash<QByteArray, std::size_t> names;
    names.reserve(qsizetype(records.size()));
    for (std::size_t i = 0; i < records.size(); ++i)
        if (const QByteArrayView path = AliasRecord::NativePathOf(records[i]); !path.isEmpty())
            names.insert(path.toByteArray(), i);
    return names;
}

// A record's object is never taken under a name that another record of the
// set gives.
AliasResolutions::Resolution AliasResolutions::resolve(const QByteArray &record) const
{
    Resolution r;
    r.Read = r.Alias.SetRecord(record);
    if (!r.Read)
        return r;
    r.Found = r.Alias.Resolve(0, [this](const QString &path, const FolderItem::Identity &object) {
        return holds(path, object);
    });
    const FolderItem::Status &look = r.Alias.FoundLook();
    if (r.Found && look.Exists) {
        AliasRecord fresh;
        if (fresh.Create(*r.Found, look.Id, r.Alias.Folder(), r.Alias.Volume()) == 0)
            r.Fresh = fresh.GetRecord();
        if (r.Fresh == record)
            r.Fresh = record;   // one copy of the bytes for both
    }
    if (r.Found && mTest)
        r.Tested = mTest(r.Found, look);
    return r;
}

std::optional<AliasResolutions::Resolution> AliasResolutions::take(const QByteArray &record)
{
    std::optional<std::size_t> at;
    if (mNext < mRecords.size() && !mTaken[mNext] && sameBytes(mRecords[mNext], record))
        at = mNext;
    else
        at = untakenOutOfOrder(record);
    if (!at)
        return std::nullopt;
    mTaken[*at] = true;
    mNext = *at + 1;
    Resolution resolution = std::move(mResolutions.Take(*at));
    takeKinds(*at, resolution);
    return resolution;
}

// A file found under another name than its record's (renamed, hidden or shown
// since) is left to the taker to ask, and so is one whose name the worker has
// not come to yet: the taker mostly keeps the kind it stored, and does not
// wait for what it may not need (a name that gives no type takes the
// database longest to tell).
void AliasResolutions::takeKinds(std::size_t at, Resolution &resolution)
{
    const FolderItem::Status &look = resolution.Alias.FoundLook();
    if (!resolution.Found || !look.Exists || look.Directory)
        return;
    std::optional<RecordName> *named = mNamesAhead.TakeIfDone(at);
    if (named && *named && (*named)->Name == resolution.Found->NameView())
        resolution.Kinds = std::move((*named)->Kinds);
}

std::optional<std::size_t> AliasResolutions::untakenOutOfOrder(const QByteArray &record)
{
    if (mIndex.isEmpty())
        for (std::size_t i = 0; i < mRecords.size(); ++i)
            mIndex.insert(mRecords[i], i);
    // Records met twice are taken in their order.
    std::optional<std::size_t> first;
    for (auto it = mIndex.constFind(record); it != mIndex.cend() && it.key() == record; ++it)
        if (!mTaken[*it] && (!first || *it < *first))
            first = *it;
    return first;
}
