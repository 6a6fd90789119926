#include "folders/ManagedFolder.h"

#include "folders/FolderResult.h"
#include "folders/FoldersManagement.h"
#include "folders/MyFolderNotification.h"

#include <cerrno>

namespace {
// File names are limited to 255 bytes; a name of 255 bytes has no room for the
// dot.
constexpr int kLongestHideableName = 254;
constexpr int kLastNumber = 1000;
}

FolderResult ManagedFolder::refusedBeforeRenaming(const FolderItemRef &item, bool silent)
{
    if (placeRefused())
        return mRefusal;
    if (!item || FolderMissing) {
        if (!silent)
            SetNoticeMissingFolder(true);
        return FolderResult::Missing;
    }
    // The place is tested again right before the rename: a folder on the
    // item's path may have been replaced by a link since it was listed.
    if (const FolderResult place = FoldersManagement::Eligibility::TestPlace(item); place != FolderResult::Eligible)
        return place;
    // Folder has just looked at the item: that look tells the lock flags.
    if (FoldersManagement::isLocked(item, mLook))
        return FolderResult::Locked;
    if (!FoldersManagement::GetFolderPermissions(item))
        return FolderResult::NoPermission;
    return FolderResult::Done;
}

// A rename that did not happen is never reported as done.
FolderResult ManagedFolder::renameFailed(const FolderItemRef &item)
{
    return FoldersManagement::isLocked(item->Parent()) ? FolderResult::ParentLocked : FolderResult::Unexpected;
}

// While the kept look still tells the item as it is (its watch has reported
// no change), the rename itself is the test: the only check it does not make
// is the item's own write right, which the look answers. A rename that fails
// changes nothing, and the operation is then made as it always was, looking
// at the item and asking the system for each reason in turn, so a refusal is
// answered just as before. The place is still tested against the folder
// that holds the item now; the item itself is the one looked at. In a folder
// held open for the command, that folder is the one tested and the one the
// rename is made in.
bool ManagedFolder::renameAsLooked(bool hide, HeldFolders *held)
{
    if (FolderMissing || !lookHolds() || mFolder->IsWriteable(mLook) != true)
        return false;
    const HeldFolders::Folder *folder = held ? held->Of(*mFolder) : nullptr;
    const FolderResult place = folder ? FoldersManagement::Eligibility::TestPlace(mFolder, mLook, *folder)
                                      : FoldersManagement::Eligibility::TestPlace(mFolder, mLook);
    if (place != FolderResult::Eligible)
        return false;
    const QString before = mFolder->Name();
    const int fd = folder ? folder->Fd : -1;
    if (!(hide ? mFolder->AddLeadingDot(fd) : mFolder->RemoveLeadingDot(fd)))
        return false;
    mNameBeforeRename = before;
    fn->ExpectMove();
    return true;
}

// The item's watch will report the move: it is ours, and tells nothing new.
bool ManagedFolder::renamed(FolderItem &item, const QString &newName)
{
    const QString before = item.Name();
    if (!item.SetName(newName))
        return false;
    mNameBeforeRename = before;
    forgetNamedKinds();
    if (fn)
        fn->ExpectMove();
    return true;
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

FolderResult ManagedFolder::Hide(bool silent, HeldFolders *held)
{
    if (mFolder && mFolder->NameBytes() <= kLongestHideableName && !mFolder->NativeName().startsWith('.')
        && renameAsLooked(true, held)) {
        SetFolderVisible(false);
        takeRenamedItem();
        return FolderResult::Done;
    }
    FolderItemRef item = Folder();
    if (const FolderResult refused = refusedBeforeRenaming(item, silent); refused != FolderResult::Done)
        return refused;
    const QString name = item->Name();
    if (item->NameBytes() > kLongestHideableName && !name.startsWith(QLatin1Char('.')))
        return FolderResult::NameTooLong;
    if (name.startsWith(QLatin1Char('.')))
        return FolderResult::Done;
    // The rename never replaces an item: a dotted name that exists already,
    // even one made a moment ago, refuses it with EEXIST.
    if (!renamed(*item, QLatin1Char('.') + name))
        return item->LastErrorCode() == EEXIST ? FolderResult::NameClash : renameFailed(item);
    SetFolderVisible(false);
    takeRenamedItem();
    return FolderResult::Done;
}

// Tries the plain name, then "base N.ext" for N from 2 to 1000. Each rename
// is its own test of the name: it never replaces an item, and a taken name
// refuses it with EEXIST.
bool ManagedFolder::renameToNumberedName(const FolderItemRef &item, const QString &plainName, FolderResult &code)
{
    const QString base = StripExtension(plainName, true);
    QString extension = StripExtension(plainName, false);
    if (!extension.isEmpty())
        extension.prepend(QLatin1Char('.'));
    for (int n = 1; n <= kLastNumber; ++n) {
        const QString candidate = n == 1 ? plainName : base + QLatin1Char(' ') + QString::number(n) + extension;
        if (renamed(*item, candidate))
            return true;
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
    if (mFolder && mFolder->NativeName().startsWith('.') && renameAsLooked(false, held)) {
        SetFolderVisible(true);
        takeRenamedItem();
        return FolderResult::Done;
    }
    FolderItemRef item = Folder();
    if (const FolderResult refused = refusedBeforeRenaming(item, silent); refused != FolderResult::Done)
        return refused;
    const QString name = item->Name();
    if (name.startsWith(QLatin1Char('.'))) {
        FolderResult code = FolderResult::Done;
        if (!renameToNumberedName(item, name.mid(1), code))
            return code;
    }
    SetFolderVisible(true);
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
