#include "folders/ManagedFolder.h"

#include "folders/FolderResult.h"
#include "folders/FoldersManagement.h"
#include "folders/MyFolderNotification.h"
#include "platform/core/Console.h"
#include "platform/files/AliasRecord.h"
#include "platform/files/ContentTypes.h"
#include "platform/files/InodeGeneration.h"
#include "platform/files/MountedVolumes.h"

#include <cerrno>
#include <optional>

namespace {
// File names are limited to 255 bytes; a name of 255 bytes has no room for the
// dot.
constexpr int kLongestHideableName = 254;
constexpr int kLastNumber = 1000;
}

// The record's own object, looked at now, for a rename: under the name the
// record holds it by, else as its alias record finds it under another name,
// never another object under its name. Nil when none holds it.
FolderItemRef ManagedFolder::ownFolder()
{
    // The icons drawn anew for an item found again look at it by its path:
    // the look that answers for the rename is taken after them.
    if (FolderMissing && lookIsOwn()) {
        FolderMissing = false;
        SetNoticeMissingFolder(false);
    }
    if (lookIsOwn())
        return mFolder;
    FolderItem::Status look;
    QString another;
    FolderItemRef found = getFolder(look, &another);
    if (!found || !look.Exists) {
        if (another.isEmpty() && mFolder && mLook.Exists)
            another = mFolder->NativePath();
        if (!another.isEmpty())
            tellAnotherInPlace(another);
        return nullptr;
    }
    takeFolder(std::move(found), look);
    return mFolder;
}

// The object the record holds: the one its alias record names. A record
// that never found an object has none to compare with. A rename keeps the
// object, and the generation the alias record knew of it.
FolderItem::Identity ManagedFolder::heldIdentity() const
{
    const FolderItem::Identity recorded = AliasRecord::IdentityOf(FolderAliasRecord);
    if (!mAliasStale)
        return recorded;
    FolderItem::Identity renamed = mAliasId;
    if (!renamed.HasGeneration && recorded.HasGeneration && renamed.SameObject(recorded)) {
        renamed.HasGeneration = true;
        renamed.Generation = recorded.Generation;
    }
    return renamed;
}

bool ManagedFolder::lookIsOwn()
{
    if (!mFolder)
        return false;
    takeLook();
    return mLook.Exists && isOwn(mLook.Id);
}

bool ManagedFolder::isOwn(const FolderItem::Identity &id) const
{
    const FolderItem::Identity held = heldIdentity();
    return !held.Valid || id.SameObject(held);
}

// The item is missing from now on: what lies where it was listed is another
// object, which is never renamed in its place.
void ManagedFolder::tellAnotherInPlace(const QString &path)
{
    FolderMissing = true;
    Console::WriteLine(
        QStringLiteral("Shadebox: the item listed as %1 is not found; another item lies there and is left as it is")
            .arg(path));
}

// The folder is the one the rename is made in: the item's own, else the
// one its folder's path leads to through a link. Either way it must be the
// folder the record's item lies in, and the name in it the record's
// object; no rename walks the path. Where no birth time tells the objects
// apart, their generations are read for a record that knows them.
const HeldFolders::Folder *ManagedFolder::folderHolding(const FolderItem &item, HeldFolders &held)
{
    const HeldFolders::Folder *folder = held.Of(item);
    if (!folder)
        folder = held.Behind(item);
    if (!folder)
        return nullptr;
    FolderItem::Identity folderId = folder->Id;
    if (AliasRecord::FolderOf(FolderAliasRecord).HasGeneration)
        folderId = InodeGeneration::AddedTo(folder->Fd, folderId);
    if (!isOwnFolder(folderId) || !isOnOwnVolume(folder->Fd))
        return nullptr;
    FolderItem::Identity id = item.IdentityIn(folder->Fd);
    if (heldIdentity().HasGeneration)
        id = InodeGeneration::AddedIn(folder->Fd, item.NativeName().data(), id);
    return isOwn(id) ? folder : nullptr;
}

// A record learns its folder only where nothing is in doubt
// (AliasRecord::Resolve): one that knows none renames nothing.
bool ManagedFolder::isOwnFolder(const FolderItem::Identity &id) const
{
    const FolderItem::Identity known = AliasRecord::FolderOf(FolderAliasRecord);
    return known.Valid && id.SameObject(known);
}

// Another volume at the place of the record's own shows a folder of the same
// numbers there (FAT and FUSE make them up at each mount): only the volume's
// identity tells it.
bool ManagedFolder::isOnOwnVolume(int folderFd) const
{
    const MountedVolumes::Place known = AliasRecord::VolumeOf(FolderAliasRecord);
    return !known.Known() || MountedVolumes::OfOpen(folderFd) == known;
}

FolderResult ManagedFolder::refusedBeforeRenaming(const FolderItemRef &item, bool silent, HeldFolders &held,
                                                  const HeldFolders::Folder *&folder)
{
    if (placeRefused())
        return mRefusal;
    // The record takes the renamed item as its last look saw it: that look
    // must be of its own object too.
    if (item && !FolderMissing && (!(folder = folderHolding(*item, held)) || !isOwn(mLook.Id)))
        tellAnotherInPlace(item->NativePath());
    if (!item || FolderMissing) {
        if (!silent)
            SetNoticeMissingFolder(true);
        return FolderResult::Missing;
    }
    // The place is tested again right before the rename: a folder on the
    // item's path may have been replaced by a link since it was listed. The
    // folder judged is the one the rename is made in.
    if (const FolderResult place = FoldersManagement::Eligibility::TestPlace(item, mLook, *folder);
        place != FolderResult::Eligible)
        return place;
    // Folder has just looked at the item: that look tells the lock flags.
    if (FoldersManagement::isLocked(item, mLook))
        return FolderResult::Locked;
    if (!FoldersManagement::GetFolderPermissions(item))
        return FolderResult::NoPermission;
    return FolderResult::Done;
}

// A rename that did not happen is never reported as done. The system's
// reason is kept for the report of one that nothing else explains.
FolderResult ManagedFolder::renameFailed(const FolderItemRef &item)
{
    mRenameError = item->LastErrorCode();
    return FoldersManagement::isLocked(item->Parent()) ? FolderResult::ParentLocked : FolderResult::Unexpected;
}

// While the kept look still tells the item as it is (its watch has reported
// no change), the rename itself is the test: the only checks it does not
// make are the item's own write right, which the look answers, and whether
// the name is still the item's, which one look in its folder answers (the
// watch does not see a folder above it moved away). A rename that fails
// changes nothing, and the operation is then made as it always was, looking
// at the item and asking the system for each reason in turn, so a refusal is
// answered just as before (nothing returned). The folder held open for the
// rename is the one the place is tested against. Renamed, the record takes
// the item as hidden or shown.
std::optional<FolderResult> ManagedFolder::renameAsLooked(bool hide, bool silent, HeldFolders &held)
{
    if (FolderMissing || !lookHolds() || !isOwn(mLook.Id) || mFolder->IsWriteable(mLook) != true)
        return std::nullopt;
    const HeldFolders::Folder *folder = folderHolding(*mFolder, held);
    if (!folder || FoldersManagement::Eligibility::TestPlace(mFolder, mLook, *folder) != FolderResult::Eligible)
        return std::nullopt;
    switch (renamed(*mFolder, hide ? CheckedRename::Change::AddDot : CheckedRename::Change::RemoveDot, folder->Fd)) {
    case CheckedRename::Outcome::Renamed:
        SetFolderVisible(!hide);
        mHiddenHere = hide;
        takeRenamedItem();
        return FolderResult::Done;
    case CheckedRename::Outcome::NotTheItem:
    case CheckedRename::Outcome::OtherLeftRenamed: return anotherInPlace(mFolder->NativePath(), silent);
    case CheckedRename::Outcome::Failed: break;
    }
    return std::nullopt;
}

// Every rename of a listed item is made here, on the object the record
// took the item as (its last look, with the generation its alias record
// knows), and only while the name holds that very object (CheckedRename).
// The item's watch will report the move: it is ours, and tells nothing new.
// An object that the rename gave a new birth time (an overlay's copy up) is
// known by it from then on.
CheckedRename::Outcome ManagedFolder::renamed(FolderItem &item, CheckedRename::Change change, int folderFd,
                                              const QString &newName)
{
    FolderItem::Identity object = mLook.Id;
    const FolderItem::Identity held = heldIdentity();
    if (!object.HasGeneration && held.HasGeneration && object.SameObject(held)) {
        object.HasGeneration = true;
        object.Generation = held.Generation;
    }
    const QString before = item.Name();
    CheckedRename::Found found;
    const CheckedRename::Outcome outcome = CheckedRename::Rename(item, folderFd, object, change, newName, &found);
    mOtherLeftAt = found.OtherAt;
    if (outcome != CheckedRename::Outcome::Renamed)
        return outcome;
    if (found.Renamed.Valid && !found.Renamed.SameObject(mLook.Id))
        takeCopiedUp(found.Renamed);
    mNameBeforeRename = before;
    forgetNamedKinds();
    if (fn)
        fn->ExpectMove();
    return outcome;
}

// The look the record keeps of its item takes the identity the rename gave
// it, and the birth time that comes with it.
void ManagedFolder::takeCopiedUp(const FolderItem::Identity &id)
{
    mLook.Id = id;
    if (id.HasBirth)
        mLook.CreatedSeconds = double(id.BirthSeconds) + double(id.BirthNanoseconds) / 1e9;
}

// Another object took the item's name: the item counts as missing, and that
// object is left as it is, or where the rename put it when its name was
// taken again meanwhile, which the report tells.
FolderResult ManagedFolder::anotherInPlace(const QString &path, bool silent)
{
    tellAnotherInPlace(path);
    if (!silent)
        SetNoticeMissingFolder(true);
    return mOtherLeftAt.isEmpty() ? FolderResult::Missing : FolderResult::OtherLeftRenamed;
}

// The record takes its item under the new name. A rename moves the same
// inode: its content is as it was, so the icon stays unless the new name
// gives the file another type (a folder is a folder under any name); the
// list's icons, drawn in the hidden or shown look, are made anew on the next
// request. Folder looked at the item when the operation began; the look still
// tells its identity and type, and the rename has just shown that it exists
// under the new name.
void ManagedFolder::takeRenamedItem()
{
    // What the information window shows of the item is taken anew, as when
    // its watch reports the rename (a command over many items tells of its
    // renames itself, and that report is not delivered then).
    SetInfoProcessed(false);
    // A kind its contents told is theirs under the new name too.
    if (mKindFromContents && mFolder && !FolderDirectory) {
        const QString folder = mFolder->ParentPath();
        ContentTypes::Renamed(folder == QLatin1String("/") ? folder + mNameBeforeRename
                                                           : folder + QLatin1Char('/') + mNameBeforeRename,
                              mFolder->NativePath());
    }
    updateFolder(mLook, false);
    UpdateFinder();
    mBigIcon.reset();
    mSmallIcon.reset();
    const bool sameType = FolderDirectory || (mFolder && renameKeptType());
    // An icon read from the data file shows what it showed then: it is drawn
    // anew from the item.
    if (!sameType || mIconLook.isEmpty())
        FolderIcon.reset();
}

bool ManagedFolder::sameTypeByName(const QString &before, const QString &after)
{
    return FolderItem::TypesByName(before) == FolderItem::TypesByName(after);
}

bool ManagedFolder::renameKeptType()
{
    const QStringView after = mFolder->NameView();
    const QStringView before = mNameBeforeRename;
    const auto dotted = [](QStringView longer, QStringView shorter) {
        return longer.size() == shorter.size() + 1 && longer.startsWith(QLatin1Char('.'))
            && longer.sliced(1) == shorter;
    };
    const bool hidden = dotted(after, before);
    if (!hidden && !dotted(before, after))
        return sameTypeByName(mNameBeforeRename, after.toString());
    const QStringView plain = hidden ? before : after;
    if (mToggledType.Plain != plain)
        mToggledType = {plain.toString(), sameTypeByName(mNameBeforeRename, after.toString())};
    return mToggledType.Same;
}

// A single hide or show holds the item's folder for itself, taken from the
// single renames just before it where its path still leads there.
FolderResult ManagedFolder::Hide(bool silent, HeldFolders *held)
{
    std::optional<HeldFolders> own;
    HeldFolders &folders = held ? *held : own.emplace(HeldFolders::Kept::UntilTheEventLoopTurns);
    if (mFolder && mFolder->NameBytes() <= kLongestHideableName && !mFolder->NativeName().startsWith('.'))
        if (const std::optional<FolderResult> code = renameAsLooked(true, silent, folders))
            return *code;
    FolderItemRef item = ownFolder();
    const HeldFolders::Folder *folder = nullptr;
    if (const FolderResult refused = refusedBeforeRenaming(item, silent, folders, folder);
        refused != FolderResult::Done)
        return refused;
    const QString name = item->Name();
    if (item->NameBytes() > kLongestHideableName && !name.startsWith(QLatin1Char('.')))
        return FolderResult::NameTooLong;
    if (name.startsWith(QLatin1Char('.')))
        return FolderResult::Done;
    // The rename never replaces an item: a dotted name that exists already,
    // even one made a moment ago, refuses it with EEXIST.
    switch (renamed(*item, CheckedRename::Change::AddDot, folder->Fd)) {
    case CheckedRename::Outcome::Renamed: break;
    case CheckedRename::Outcome::NotTheItem:
    case CheckedRename::Outcome::OtherLeftRenamed: return anotherInPlace(item->NativePath(), silent);
    case CheckedRename::Outcome::Failed:
        return item->LastErrorCode() == EEXIST ? FolderResult::NameClash : renameFailed(item);
    }
    SetFolderVisible(false);
    mHiddenHere = true;
    takeRenamedItem();
    return FolderResult::Done;
}

// Tries the plain name, then "base N.ext" for N from 2 to 1000. Each rename
// is its own test of the name: it never replaces an item, and a taken name
// refuses it with EEXIST.
bool ManagedFolder::renameToNumberedName(const FolderItemRef &item, const QString &plainName, int folderFd, bool silent,
                                         FolderResult &code)
{
    const QString base = StripExtension(plainName, true);
    QString extension = StripExtension(plainName, false);
    if (!extension.isEmpty())
        extension.prepend(QLatin1Char('.'));
    for (int n = 1; n <= kLastNumber; ++n) {
        const QString candidate = n == 1 ? plainName : base + QLatin1Char(' ') + QString::number(n) + extension;
        const CheckedRename::Outcome outcome = renamed(*item, CheckedRename::Change::Named, folderFd, candidate);
        if (outcome == CheckedRename::Outcome::Renamed)
            return true;
        if (outcome == CheckedRename::Outcome::NotTheItem || outcome == CheckedRename::Outcome::OtherLeftRenamed) {
            code = anotherInPlace(item->NativePath(), silent);
            return false;
        }
        if (item->LastErrorCode() != EEXIST) {
            code = renameFailed(item);
            return false;
        }
    }
    code = FolderResult::NameClash;
    return false;
}

FolderResult ManagedFolder::Show(bool silent, HeldFolders *held)
{
    std::optional<HeldFolders> own;
    HeldFolders &folders = held ? *held : own.emplace(HeldFolders::Kept::UntilTheEventLoopTurns);
    if (mFolder && mFolder->NativeName().startsWith('.'))
        if (const std::optional<FolderResult> code = renameAsLooked(false, silent, folders))
            return *code;
    FolderItemRef item = ownFolder();
    const HeldFolders::Folder *folder = nullptr;
    if (const FolderResult refused = refusedBeforeRenaming(item, silent, folders, folder);
        refused != FolderResult::Done)
        return refused;
    const QString name = item->Name();
    if (name.startsWith(QLatin1Char('.'))) {
        FolderResult code = FolderResult::Done;
        if (!renameToNumberedName(item, name.mid(1), folder->Fd, silent, code))
            return code;
    }
    SetFolderVisible(true);
    mHiddenHere = false;
    takeRenamedItem();
    return FolderResult::Done;
}

FolderResult ManagedFolder::ToggleVisibility()
{
    return FolderVisible() ? Hide(false) : Show(false);
}

// File managers notice a rename through their own watches; there is nobody
// to tell.
void ManagedFolder::UpdateFinder() {}

QString ManagedFolder::StripExtension(const QString &name, bool base)
{
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    if (dot < 0)
        return base ? name : QString();
    return base ? name.left(dot) : name.mid(dot + 1);
}
