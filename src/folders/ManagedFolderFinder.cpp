/*
 * Has the Finder open or reveal a managed item and tells the outcome as a FolderResult; both
 * requests share one run of checks.
 */
#include "folders/ManagedFolder.h"

#include "folders/AEFinder.h"
#include "folders/FolderResult.h"
#include "folders/FoldersManagement.h"

namespace {
// A request nobody took is a failure the caller reports, never a success.
FolderResult failureOf(bool reveal, Finder::Opened answer)
{
    // A failed reveal gives one result whatever the answer; only a failed open tells NoApplication
    // from NotOpened.
    if (reveal)
        return FolderResult::NoFileManager;
    return answer == Finder::Opened::NoApplication ? FolderResult::NoApplication : FolderResult::NotOpened;
}
}

FolderResult ManagedFolder::OpenInFinder(LateResult late)
{
    return askFinder(false, std::move(late));
}

FolderResult ManagedFolder::RevealInFinder(LateResult late)
{
    return askFinder(true, std::move(late));
}

FolderResult ManagedFolder::askFinder(bool reveal, LateResult late)
{
    FolderItemRef item = Folder();
    if (!item || FolderMissing) {
        SetNoticeMissingFolder(true);
        return FolderResult::Missing;
    }
    // The first check that fails decides the result: an item both locked and hidden gives Locked.
    if (item->Locked())
        return FolderResult::Locked;
    if (!FoldersManagement::GetFolderPermissions(item))
        return FolderResult::NoPermission;
    if (!FolderVisible())
        return FolderResult::Hidden;
    AEFinder finder;
    // Set before the request is made. A late answer always arrives as a failure; Done comes only
    // from the return below. The closure holds no pointer to this record.
    if (late)
        finder.Late = [reveal, hear = std::move(late)](Finder::Opened answer) { hear(failureOf(reveal, answer)); };
    if (reveal)
        finder.RevealInFinder(Folder());
    else
        finder.OpenInFinder(Folder());
    if (finder.Sent)
        return FolderResult::Done;
    return failureOf(reveal, finder.Answer);
}
