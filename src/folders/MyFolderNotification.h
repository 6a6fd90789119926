#pragma once

#include "platform/files/FolderChangedNotification.h"

class ManagedFolder;

// Tells a managed record when its item changes on disk. The record owns its
// notifier, so the notifier never outlives it.
class MyFolderNotification : public FolderChangedNotification {
public:
    explicit MyFolderNotification(ManagedFolder *record) : mManagedFolder(record) {}

protected:
    void DirectoryChanged(int message, int flags) override;

private:
    ManagedFolder *mManagedFolder;
};
