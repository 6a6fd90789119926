#include "folders/ManagedFolder.h"

// The record's icons are drawn once the picture layer is in place; until then
// a record holds no icon, so there is no width to keep and only the list icons
// are dropped when the icon is rebuilt.

void ManagedFolder::SetFolderIcon(int /*size*/)
{
    mBigIcon.reset();
    mSmallIcon.reset();
}

int ManagedFolder::folderIconWidth() const
{
    return 64;
}
