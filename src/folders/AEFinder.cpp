#include "folders/AEFinder.h"

#include "platform/core/Exceptions.h"
#include "platform/files/Finder.h"

// Each step runs only when the one before it went out; a request that stops
// early leaves Sent as it was.

void AEFinder::RevealInFinder(const FolderItemRef &item)
{
    if (!item)
        throw NilObjectException();
    if (!Finder::Activate())
        return;
    // Showing the item in a window and selecting it is one request here.
    Sent = Finder::Reveal(item->NativePath(), Late);
}

void AEFinder::OpenInFinder(const FolderItemRef &item)
{
    if (!item)
        throw NilObjectException();
    if (!Finder::Activate())
        return;
    Answer = Finder::Open(item->NativePath(), Late);
    Sent = Answer == Finder::Opened::Done;
}
