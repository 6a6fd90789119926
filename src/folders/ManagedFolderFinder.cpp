#include "folders/ManagedFolder.h"

#include "folders/AEFinder.h"
#include "folders/FolderResult.h"
#include "folders/FoldersManagement.h"

FolderResult ManagedFolder::OpenInFinder()
{
    return askFinder(false);
}

FolderResult ManagedFolder::RevealInFinder()
{
    return askFinder(true);
}

FolderResult ManagedFolder::askFinder(bool reveal)
{
    FolderItemRef item = Folder();
    if (!item || FolderMissing) {
        SetNoticeMissingFolder(true);
        return FolderResult::Missing;
    }
    if (item->Locked())
        return FolderResult::Locked;
    if (!FoldersManagement::GetFolderPermissions(item))
        return FolderResult::NoPermission;
    if (!FolderVisible())
        return FolderResult::Hidden;
    AEFinder finder;
    if (reveal)
        finder.RevealInFinder(Folder());
    else
        finder.OpenInFinder(Folder());
    // A request nobody took is a failure the caller reports, never a success.
    if (finder.Sent)
        return FolderResult::Done;
    if (reveal)
        return FolderResult::NoFileManager;
    return finder.Answer == Finder::Opened::NoApplication ? FolderResult::NoApplication : FolderResult::NotOpened;
}
