#pragma once

#include "folders/FolderReport.h"
#include "platform/core/Registered.h"
#include "platform/files/FolderItem.h"

#include <vector>

class ManagedFolder;
class Window;

// What the managed items ask of the main window: telling the user what an
// operation met, the items already listed, redraws after a change, and taking
// in the items chosen in the choose-items sheet. The main window registers
// itself while it exists; without one, nothing is told and changes redraw
// nothing.
class MainWindowServices : public Registered<MainWindowServices> {
public:
    virtual ~MainWindowServices() = default;

    // The window over which a message appears as a sheet.
    virtual Window *ModalWindow() = 0;
    // Shows a report that is not Ok over the window; true when its action
    // button closed it (a question, Asks, answered Remove).
    virtual bool Tell(const FolderReport &report) = 0;
    // Shows a failure that no report names, with an OK button.
    virtual void TellFailure(const QString &text) = 0;
    // The item of every managed record in the window's order; nil for an item
    // that is missing.
    virtual std::vector<FolderItemRef> Folders() = 0;
    // The record's item changed on disk: redraw it and update the information
    // window.
    virtual void FolderChanged(ManagedFolder &record) = 0;
    // Shows the selection anew in the information window, when it is open.
    virtual void UpdateInfoWindow() = 0;
    // A command over the items runs (an add, a hide): what can wait is told
    // after it.
    virtual bool CommandRunning() const { return false; }

    // Checks and takes in new items, placed from (x, y) onward, or from the
    // view's default origin when x or y is -1.
    virtual void AddFolderItems(const std::vector<FolderItemRef> &items, int x, int y) = 0;
    // Brings the window's controls and menus up to date with the selection
    // (after a double click has opened items).
    virtual void UpdateInterface() {}
    // The choose-items sheet has ended: the window lets go of its chooser and
    // accepts drops again.
    virtual void ClearChooser() = 0;
};
