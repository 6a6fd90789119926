#include "folders/ManagedFolder.h"
#include "folders/AwaitedTypes.h"

#include "folders/FoldersManagement.h"
#include "folders/MainWindowServices.h"
#include "folders/MyFolderNotification.h"
#include "platform/core/Clock.h"
#include "platform/core/Console.h"
#include "platform/files/AliasRecord.h"
#include "platform/files/AliasResolutions.h"
#include "platform/files/ContentTypes.h"

#include <QFile>
#include <atomic>
#include <unordered_map>
#include <utility>

namespace {
// Resolutions with an alias record, counted over all records.
int gAttempts = 0;
// Every record that exists by the path it holds, on the GUI thread.
std::unordered_multimap<QString, const ManagedFolder *> gRecords;
}

ManagedFolder::Enlisted::~Enlisted()
{
    Hold(QString());
}

void ManagedFolder::Enlisted::Hold(const QString &path)
{
    if (path == Path)
        return;
    if (!Path.isEmpty()) {
        const auto [from, to] = gRecords.equal_range(Path);
        for (auto at = from; at != to; ++at) {
            if (at->second == Record) {
                gRecords.erase(at);
                break;
            }
        }
    }
    Path = path;
    if (!Path.isEmpty())
        gRecords.emplace(Path, Record);
}

// The item held, or for a record that holds none, the one its alias record
// names.
QString ManagedFolder::heldPath() const
{
    return mFolder ? mFolder->NativePath()
                   : QFile::decodeName(AliasRecord::NativePathOf(FolderAliasRecord).toByteArray());
}

// Asked when a resolution finds the record's object under another name than
// its own. While a launch reads its records, those still to be read are asked
// too. A record of the very same item (a list may hold one twice) is no other.
bool ManagedFolder::heldByAnother(const QString &path, const FolderItem::Identity &object) const
{
    if (AliasResolutions::Holds(path, object))
        return true;
    const auto [from, to] = gRecords.equal_range(path);
    for (auto at = from; at != to; ++at) {
        if (at->second != this && !AliasRecord::SameItem(at->second->heldIdentity(), object))
            return true;
    }
    return false;
}

void ManagedFolder::ReadKindsAhead(const std::vector<FolderItemRef> &items)
{
    QStringList paths;
    paths.reserve(qsizetype(items.size()));
    for (const FolderItemRef &item : items)
        if (item)
            paths << item->NativePath();
    ContentTypes::ReadAhead(std::move(paths));
}

ManagedFolder::ManagedFolder(FolderItemRef item)
{
    SetFolder(std::move(item));
    // The look SetFolder took came before the watch; the one Folder takes
    // comes after it, and the watch vouches for it: the title reads that one.
    const FolderItemRef folder = Folder();
    mDragData = NewDictionary();
    mDragData->SetValue(QStringLiteral("Text"), FolderTitle());
    mDragData->SetValue(QStringLiteral("FolderItem"), folder);
}

// The notifier ends its subscription with the record, so a record that
// leaves the window is no longer told of changes.
ManagedFolder::~ManagedFolder()
{
    AwaitedTypes::Leave(*this);
}

int ManagedFolder::Attempts()
{
    return gAttempts;
}

FolderItemRef ManagedFolder::Folder()
{
    if (mFolder)
        takeLook();
    // The item found is taken as the resolution looked at it: a look taken
    // again might meet another object put in its place meanwhile.
    if (!mFolder || !mLook.Exists) {
        FolderItem::Status look;
        FolderItemRef found = getFolder(look);
        takeFolder(std::move(found), look);
    }
    return mFolder;
}

// A look taken while the watch is on is vouched for by the watch until it
// reports a change of the item's attributes.
void ManagedFolder::takeLook()
{
    if (lookHeld())
        return;
    mLook = mFolder->Look();
    mHeldLookOf = mFolder.get();
    mLookCurrent = mLook.Exists && fn && fn->Watching();
    if (mLookCurrent)
        fn->MarkLooked();
}

// The views read every item at each sort: while the watch has reported
// nothing since the last look, the item is still there under the name looked
// at, and the file system is not asked again for what they show. The watch
// does not vouch for everything a look holds (a change of the lock flags is
// not reported), so operations take a look of their own (Folder). A move of a
// folder above the item is not reported either; the watch pass finds it
// (RefreshFolder).
bool ManagedFolder::lookHolds()
{
    return mFolder && mLookCurrent && fn && !fn->AttributesChanged();
}

void ManagedFolder::SetFolder(FolderItemRef item)
{
    if (item == mFolder)
        return;
    noteHeldItemChange();
    noteFolderTaken();
    leaveFolder();
    mFolder = std::move(item);
    notePath();
    UpdateFolder();
}

// SetFolder for an item just looked at: the look is not taken again.
void ManagedFolder::takeFolder(FolderItemRef item, const FolderItem::Status &look)
{
    if (!look.Exists) {
        SetFolder(std::move(item));
        return;
    }
    if (item == mFolder)
        return;
    noteHeldItemChange();
    noteFolderTaken();
    leaveFolder();
    mFolder = std::move(item);
    notePath();
    updateFolder(look);
}

// Any read of what the views show may find the item moved and take it; the
// next watch pass then tells the views, which still show the item held before.
void ManagedFolder::noteHeldItemChange()
{
    if (mFolder)
        mHeldItemChanged = true;
}

void ManagedFolder::leaveFolder()
{
    refreshAlias();
    keepTitle();
    forgetNamedKinds();
}

FolderItemRef ManagedFolder::GetFolder()
{
    FolderItem::Status look;
    return getFolder(look);
}

// The resolution's look at the found item answers whether it is there; an
// item found by a scan of its folder is looked at here. With `another`, as
// before a rename, another object at the stored path is not taken in place
// of the item: the item counts as missing, and `another` is that path.
FolderItemRef ManagedFolder::getFolder(FolderItem::Status &look, QString *another)
{
    FolderItemRef found;
    look = FolderItem::Status();
    if (placeRefused()) {
        FolderMissing = true;
        return found;
    }
    refreshAlias();
    if (!FolderAliasRecord.isEmpty()) {
        int option = 0;
        if (gAttempts % 10 == 0) {
            gAttempts = 0;
            option = 1;
        }
        ++gAttempts;
        AliasRecord alias;
        // A launch resolves its records ahead, on worker threads.
        std::optional<AliasResolutions::Resolution> ahead = std::exchange(mResolutionAhead, std::nullopt);
        if (!ahead)
            ahead = AliasResolutions::Take(FolderAliasRecord);
        if (ahead) {
            alias = std::move(ahead->Alias);
            found = std::move(ahead->Found);
            look = alias.FoundLook();
            if (ahead->Kinds) {
                mKindsAheadOf = found.get();
                mKindsAhead = std::move(*ahead->Kinds);
            }
            if (storedKindHolds(found, alias))
                mStoredKindOf = found.get();
            if (ahead->Tested) {
                mPlaceAheadOf = found.get();
                mPlaceAhead = FolderResult(*ahead->Tested);
            }
            if (!ahead->Fresh.isEmpty()) {
                mFreshAheadOf = found.get();
                mFreshAhead = std::move(ahead->Fresh);
            }
        } else if (alias.SetRecord(FolderAliasRecord)) {
            found = alias.Resolve(option, [this](const QString &path, const FolderItem::Identity &object) {
                return heldByAnother(path, object);
            });
            look = alias.FoundLook();
        }
        if (alias.TookAnotherObject() && another) {
            *another = found->NativePath();
            mKindsAheadOf = mFreshAheadOf = mPlaceAheadOf = nullptr;
            found.reset();
        } else if (alias.TookAnotherObject()) {
            Console::WriteLine(QStringLiteral("Shadebox: the item listed as %1 is not found; another item of that "
                                              "name is listed in its place")
                                   .arg(found->NativePath()));
        }
        if (alias.NeedsUpdate() && found && alias.Update(*found) == 1) {
            FolderAliasRecord = alias.GetRecord();
            notePath();
        }
    }
    if (!found || !(look.Exists || found->Exists())) {
        FolderMissing = true;
    } else {
        FolderMissing = false;
        SetNoticeMissingFolder(false);
    }
    return found;
}

// The kind read with the stored form holds for a file found where and as its
// alias record names it.
bool ManagedFolder::storedKindHolds(const FolderItemRef &found, const AliasRecord &alias) const
{
    const FolderItem::Status &look = alias.FoundLook();
    if (!found || !look.Exists || look.Directory || FolderDirectory || FolderKind.isEmpty())
        return false;
    return found->NativePath() == alias.Path();
}

// The three tests by which a found item counts as another than the one held:
// another object, another folder, or another name.
bool ManagedFolder::differsFrom(const FolderItemRef &found)
{
    if (!FoldersManagement::Equal(found, mFolder))
        return true;
    if (found->ParentPath() != mFolder->ParentPath())
        return true;
    return found->Name() != mFolder->Name();
}

bool ManagedFolder::RefreshFolder()
{
    const bool wasMissing = FolderMissing;
    const bool taken = std::exchange(mHeldItemChanged, false);
    FolderItem::Status look;
    FolderItemRef found = getFolder(look);
    if (!found || !look.Exists) {
        const bool noticed = NoticeIfMissing();
        mHeldItemChanged = false;
        return noticed || taken;
    }
    if (!differsFrom(found) && !wasMissing && !taken)
        return false;
    takeFolder(std::move(found), look);
    mHeldItemChanged = false;
    dropCachedInfo();
    return true;
}

// An item found missing is drawn missing at once, in the views and in the
// information window: the record takes no item, and shows what it knew.
bool ManagedFolder::NoticeIfMissing()
{
    if (!FolderMissing || NoticeMissingFolder())
        return false;
    SetFolder(nullptr);
    dropCachedInfo();
    SetNoticeMissingFolder(true);
    return true;
}

void ManagedFolder::dropCachedInfo()
{
    SetInfoProcessed(false);
    SizeCalculated = false;
    mBigIcon.reset();
    mSmallIcon.reset();
}

QByteArray ManagedFolder::GetAlias(const FolderItemRef &item, bool fresh)
{
    if (fresh && item)
        return freshAlias(*item, item->FileIdentity(), FolderItem::Identity());
    refreshAlias();
    return FolderAliasRecord;
}

// The folder not Valid, or the volume not Known: each is looked at by the
// item's path.
QByteArray ManagedFolder::freshAlias(const FolderItem &item, const FolderItem::Identity &id,
                                     const FolderItem::Identity &folder, const MountedVolumes::Place &volume)
{
    AliasRecord alias;
    if (alias.Create(item, id, folder, volume) == 0)
        return alias.GetRecord();
    // A record that cannot be made anew never loses the old one.
    return FolderAliasRecord;
}

// The record's own item, made anew: the record takes items only in its own
// folder (getFolder) and renames them only there (folderHolding), so the
// folder its record knows stays, and so does its place on its volume (which
// by now may be another's mount); one that knows none learns it by the path.
QByteArray ManagedFolder::ownAlias(const FolderItem &item, const FolderItem::Identity &id)
{
    return freshAlias(item, id, AliasRecord::FolderOf(FolderAliasRecord), AliasRecord::VolumeOf(FolderAliasRecord));
}

// The alias record of a renamed item is made from the item and the identity
// it had when renamed, so it comes out as it would have then.
void ManagedFolder::refreshAlias()
{
    if (!mAliasStale)
        return;
    mAliasStale = false;
    FolderAliasRecord = ownAlias(*mFolder, mAliasId);
}

void ManagedFolder::UpdateFolder()
{
    updateFolder(mFolder ? mFolder->Look() : FolderItem::Status());
}

// One look at the item answers whether it exists, its identity for the alias
// record and the watch, and whether it is a folder. A hide or show leaves the
// alias record to be made when it is next needed.
void ManagedFolder::updateFolder(const FolderItem::Status &look, bool aliasNow)
{
    mLook = look;
    mLookCurrent = false;
    if (!mLook.Exists) {
        FolderMissing = true;
        if (fn) {
            fn->Unsubscribe();
            fn.reset();
        }
        return;
    }
    FolderMissing = false;
    // Subscribing again ends the earlier subscription; a renamed item keeps its
    // watch.
    if (!fn)
        fn.emplace(this);
    fn->Subscribe(mFolder, mLook);
    mLookCurrent = fn->Watching();
    // A hide or show renames the item inside its folder, and leaves the alias
    // record to be made when it is needed.
    mAliasStale = !aliasNow;
    if (aliasNow) {
        FolderAliasRecord = mFolder.get() == std::exchange(mFreshAheadOf, nullptr) ? std::exchange(mFreshAhead, {})
                                                                                   : ownAlias(*mFolder, mLook.Id);
        FolderPath = mFolder->ParentPath();
    } else {
        mAliasId = mLook.Id;
    }
    mTitleIsName = true;
    FolderKind = kindOf(mLook.Directory);
    FolderDirectory = mLook.Directory;
    // Last: the icons drawn anew look at the item again, by its path, which
    // may lead elsewhere by now.
    SetNoticeMissingFolder(false);
}

// Hiding and showing turn the name back and forth between two names, and what
// a name alone says of the kind does not change: the kinds of the last two
// names are kept for the way back, and that of the toggled name is taken
// along where it is known. Between two forgettings only a leading dot comes
// and goes, so the length of the name tells which name it is. A kind read
// from the contents is never kept, since the contents may change. A record
// read at launch takes what its resolution ahead found of its item's name.
QString ManagedFolder::kindOf(bool directory)
{
    mKindFromContents = false;
    if (directory)
        return mFolder->Kind(true);
    if (mFolder.get() == std::exchange(mStoredKindOf, nullptr))
        return storedKind();
    const qsizetype length = mFolder->NameView().size();
    for (const NamedKind &known : mNamedKinds)
        if (known.Length == length)
            return known.Kind;
    const FolderItem::NameKinds byName =
        mFolder.get() == std::exchange(mKindsAheadOf, nullptr) ? std::move(mKindsAhead) : mFolder->KindsByName();
    if (byName.Kind.isEmpty())
        return kindByContents();
    if (byName.Toggled && !byName.Toggled->isEmpty())
        rememberKind(mFolder->NativeName().startsWith('.') ? length - 1 : length + 1, *byName.Toggled);
    rememberKind(length, byName.Kind);
    return byName.Kind;
}

// A record read at launch whose file is found under the name it was stored
// with shows the kind stored with it: the name gives the same, and the
// contents are taken to be of the same type. Only a kind shown while the
// contents were still to be read is asked for again.
QString ManagedFolder::storedKind()
{
    if (FolderKind == ContentTypes::Unknown().Kind) {
        mKindFromContents = true;
        AwaitedTypes::Await(*this, mFolder->NativePath());
    }
    return FolderKind;
}

// A name that says nothing leaves the kind to the contents, which a worker
// reads (ContentTypes); the record is told when it has. Meanwhile it shows
// the kind it showed of a file (a record read at launch its stored kind, a
// renamed file its kind before), else that of data of no known type; so does
// a file whose contents cannot be read (a link whose target is gone).
QString ManagedFolder::kindByContents()
{
    mKindFromContents = true;
    const QString path = mFolder->NativePath();
    if (const std::optional<ContentTypes::Type> read = ContentTypes::Known(path))
        return read->Unreadable ? kindShownMeanwhile() : read->Kind;
    AwaitedTypes::Await(*this, path);
    return kindShownMeanwhile();
}

QString ManagedFolder::kindShownMeanwhile() const
{
    return !FolderDirectory && !FolderKind.isEmpty() ? FolderKind : ContentTypes::Unknown().Kind;
}

// The kind and the icons shown meanwhile are replaced by what the contents
// tell, and the views are told when that differs. The answer told is taken
// as it is, even where the file changed since it was read, as it is for a
// change made after the answer: asking again here would ask for ever of a
// file that cannot be read or keeps changing.
void ManagedFolder::ContentTypeRead(const ContentTypes::Type &read)
{
    if (!mFolder || FolderMissing || FolderDirectory)
        return;
    bool changed = false;
    if (mKindFromContents && !read.Unreadable && FolderKind != read.Kind) {
        FolderKind = read.Kind;
        changed = true;
    }
    // An icon drawn meanwhile shows the type the name gives first, or none.
    if (FolderIcon && !mIconLook.isEmpty() && mIconLook != lookAt(mIconSize)) {
        FolderIcon.reset();
        changed = true;
    }
    if (!changed)
        return;
    mBigIcon.reset();
    mSmallIcon.reset();
    Changed();
}

void ManagedFolder::rememberKind(qsizetype length, const QString &kind)
{
    mNamedKinds[1] = std::exchange(mNamedKinds[0], NamedKind{length, kind});
}

// The record takes another item, or gives its item another name.
void ManagedFolder::forgetNamedKinds()
{
    mNamedKinds[0] = mNamedKinds[1] = NamedKind();
}

// The title is taken from the item before the record lets it go, and when it
// is read.
void ManagedFolder::keepTitle()
{
    if (mTitleIsName && mFolder)
        takeTitle(mFolder->NameView());
    mTitleIsName = false;
}

// The title is the name without a leading dot. The views read every title
// at each sort: an unchanged one is kept.
void ManagedFolder::takeTitle(QStringView name)
{
    if (name.startsWith(QLatin1Char('.')))
        name = name.sliced(1);
    if (name != mFolderTitle)
        mFolderTitle = name.toString();
}

void ManagedFolder::Changed()
{
    SetInfoProcessed(false);
    if (MainWindowServices *window = MainWindowServices::Current())
        window->FolderChanged(*this);
}

// A missing item is looked for by the watch pass (RefreshFolder) and when the
// user acts on it, not at every read of what the views show: each look may
// scan its folder.
FolderItemRef ManagedFolder::shownFolder()
{
    if (FolderMissing)
        return nullptr;
    return lookHolds() ? mFolder : Folder();
}

QString ManagedFolder::FolderTitle()
{
    return titleFrom(shownFolder());
}

QString ManagedFolder::titleFrom(const FolderItemRef &item)
{
    if (item) {
        takeTitle(item->NameView());
        mTitleIsName = false;
    }
    keepTitle();
    return mFolderTitle;
}

void ManagedFolder::SetFolderTitle(const QString &title)
{
    mTitleIsName = false;
    mFolderTitle = title;
}

bool ManagedFolder::InfoProcessed()
{
    FolderItem::Status look;
    FolderItemRef found = getFolder(look);
    if (found && differsFrom(found)) {
        takeFolder(std::move(found), look);
        mInfoProcessed = false;
    }
    return mInfoProcessed;
}

void ManagedFolder::SetInfoProcessed(bool processed)
{
    mInfoProcessed = processed;
}

bool ManagedFolder::FolderVisible()
{
    if (mFolder && (lookHeld() ? mLook.Exists : (lookHolds() || mFolder->Exists())))
        noteVisibility(mFolder->Visible());
    mVisibilityAnswered = true;
    return mFolderVisible;
}

// Linux keeps no visible flag apart from the name, so there is nothing to set
// on disk: the rename that goes with it has done the work.
void ManagedFolder::SetFolderVisible(bool visible)
{
    noteVisibility(visible);
}

namespace {
std::atomic<std::uint64_t> gVisibilityChanges{0};
}

std::uint64_t ManagedFolder::VisibilityChanges()
{
    return gVisibilityChanges.load(std::memory_order_relaxed);
}

void ManagedFolder::noteVisibility(bool visible)
{
    if (mVisibilityAnswered && visible != mFolderVisible)
        gVisibilityChanges.fetch_add(1, std::memory_order_relaxed);
    mFolderVisible = visible;
}

// The item taken may be named otherwise: what was answered of the one before
// no longer holds, though nobody asked yet.
void ManagedFolder::noteFolderTaken()
{
    if (mVisibilityAnswered)
        gVisibilityChanges.fetch_add(1, std::memory_order_relaxed);
}

void ManagedFolder::SetNoticeMissingFolder(bool notice)
{
    if (notice == mNoticeMissingFolder)
        return;
    mNoticeMissingFolder = notice;
    const int width = folderIconWidth();
    FolderIcon.reset();
    SetFolderIcon(width);
}

std::shared_ptr<::Picture> ManagedFolder::ActualFolderIcon()
{
    return FolderVisible() ? FolderIcon : FolderIconDimmed;
}

namespace {
// A date made here takes the offset a date made now has; the time of day
// itself is not asked for, as it is replaced at once.
std::optional<Date> takeSeconds(std::optional<Date> backing, double totalSeconds)
{
    if (!backing)
        backing = Date(totalSeconds, Clock::LocalOffsetHours());
    backing->TotalSeconds = totalSeconds;
    return backing;
}
}

std::optional<Date> ManagedFolder::FolderCreationDate()
{
    if (FolderItemRef item = Folder()) {
        if (lookHeld())
            mFolderCreationDate = takeSeconds(mFolderCreationDate, mLook.CreatedSeconds);
        else if (const std::optional<Date> d = item->CreationDate())
            mFolderCreationDate = takeSeconds(mFolderCreationDate, d->TotalSeconds);
    }
    return mFolderCreationDate;
}

void ManagedFolder::SetFolderCreationDate(const std::optional<Date> &date)
{
    if (date)
        mFolderCreationDate = takeSeconds(mFolderCreationDate, date->TotalSeconds);
}

std::optional<Date> ManagedFolder::FolderModificationDate()
{
    if (FolderItemRef item = Folder()) {
        if (lookHeld())
            mFolderModificationDate = takeSeconds(mFolderModificationDate, mLook.ModifiedSeconds);
        else if (const std::optional<Date> d = item->ModificationDate())
            mFolderModificationDate = takeSeconds(mFolderModificationDate, d->TotalSeconds);
    }
    return mFolderModificationDate;
}

void ManagedFolder::SetFolderModificationDate(const std::optional<Date> &date)
{
    if (date)
        mFolderModificationDate = takeSeconds(mFolderModificationDate, date->TotalSeconds);
}
