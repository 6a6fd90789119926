#pragma once

#include "platform/threads/CriticalSection.h"

#include <memory>

// What the document's save needs of the window that shows it, handed to the
// document once as the window is made (ItemList::SetSaver): the record of the
// state and its writer are the window's, the moment of the save the
// document's. The calls come on the document's save thread.
class StateSaver {
public:
    virtual ~StateSaver() = default;

    // Held by a save from its start to its end: the window, which holds the
    // document, so that neither goes while a save runs.
    virtual std::shared_ptr<StateSaver> HeldForSave() = 0;
    // The lock a save takes first and holds to its end: the window's, which
    // every command that changes the items holds too.
    virtual CriticalSectionRef SaveLock() const = 0;
    // Whether a save may be made now: the window is set up, open and not
    // closing, and the program neither quits nor was killed (the close saves
    // then, or nothing is written).
    virtual bool MaySave() const = 0;
    // Under SaveLock: builds the record of the state between the other
    // threads' turns and hands it to the writer, which marks the changes it
    // holds saved (ItemList::MarkSaved) once they are written; nothing when a
    // save of the present state is on its way already. False, with nothing
    // handed over, when a command began while the record was built, or when
    // the record could not be made (told as a failed save).
    virtual bool SaveInBackground() = 0;
};
