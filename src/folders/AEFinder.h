#pragma once

#include "platform/files/Finder.h"
#include "platform/files/FolderItem.h"

// Asks the desktop's file manager to open an item or to show it selected in
// its folder. A new object serves one request; Sent tells afterwards whether
// the desktop answered the last step of the request (Finder: each step waits
// for its answer, a switch point).
class AEFinder {
public:
    bool Sent = false;
    // How the desktop answered the last open (Failed until one was sent).
    Finder::Opened Answer = Finder::Opened::Failed;
    // Hears a failure of the desktop's opener that came after its answer
    // was due (Finder::LateFailure).
    Finder::LateFailure Late;

    // Brings the file manager forward, then has it show the item selected.
    void RevealInFinder(const FolderItemRef &item);
    // Brings the file manager forward, then has the item opened.
    void OpenInFinder(const FolderItemRef &item);
};
