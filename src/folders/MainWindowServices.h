#pragma once

#include "platform/FolderItem.h"

#include <vector>

class ManagedFolder;
class Window;

// What the managed items ask of the main window: the window their messages
// appear over, the items already listed, and a redraw after a change. The main
// window registers itself while it exists; without one, messages are
// application-modal and changes redraw nothing.
class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;

    // The window over which a message appears as a sheet.
    virtual Window *ModalWindow() = 0;
    // The item of every managed record in the window's order; nil for an item
    // that is missing.
    virtual std::vector<FolderItemRef> Folders() = 0;
    // The record's item changed on disk: redraw it if it is selected and update
    // the information window.
    virtual void FolderChanged(ManagedFolder &record) = 0;

    static MainWindowServices *Current();
    static void SetCurrent(MainWindowServices *window);   // nil when it closes
};
