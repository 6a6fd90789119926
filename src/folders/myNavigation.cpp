#include "folders/myNavigation.h"

#include "folders/ChooseFolderItems.h"
#include "folders/FolderResult.h"
#include "folders/FoldersManagement.h"

// Only the list of the dialog is filtered, and only for items already listed;
// the main window gives every other refusal its message when the items arrive.
bool myNavigation::Event_FilterItem(const FolderItem &item, int filterMode)
{
    if (filterMode != kBrowserList)
        return false;
    return FoldersManagement::TestPath(FolderItem::FromPath(item.NativePath())) == FolderResult::AlreadyListed;
}

void myNavigation::Event_Closed()
{
    if (cf)
        cf->Done(Result());
    cf.reset();
    Close();
}
