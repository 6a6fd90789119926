/*
 * Passes each directory change to the record's Changed(), ignoring both arguments.
 */
#include "folders/MyFolderNotification.h"

#include "folders/ManagedFolder.h"

void MyFolderNotification::DirectoryChanged(int, int)
{
    mManagedFolder->Changed();
}
