#pragma once

#include "platform/files/FolderItem.h"
#include "platform/core/Object.h"

#include <QString>
#include <memory>
#include <vector>

class MainWindowServices;
class NavigationDialogResult;
class myNavigation;

// One choice of files and folders to add to the main window, made in a sheet on
// it. Show returns at once; when the sheet ends, however it ends, the chosen
// items (none after Cancel) go to the main window, which checks each one and
// lets go of the chooser. Make it with std::make_shared.
class ChooseFolderItems : public Object {
public:
    ~ChooseFolderItems() override;

    QString Message;   // the prompt in the sheet
    QString Title;     // the sheet's title
    QString Caption;   // the action button; empty: the platform's
    bool Multiple = true;
    std::vector<FolderItemRef> Selection;
    int Mode = 0;
    FolderItemRef StartLocation;   // nil: the platform's choice
    MainWindowServices *Parent = nullptr;
    std::shared_ptr<myNavigation> n;   // the open dialog
    bool AllowHiddenItems = false;
    bool DontResolveAlias = false;   // a link is chosen as itself

    void Show();
    // Hands the result (nil when there is none) to the main window.
    void Done(const std::shared_ptr<NavigationDialogResult> &result);
};
