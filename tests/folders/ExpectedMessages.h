/*
 * Holds the exact wording the tests expect for each result code and turns a code and an item name
 * into the finished text. The words are written out here and not taken from the program, so a
 * change to the program's wording shows up as a failing test until the table is changed with it.
 */
#pragma once

#include "folders/FolderResult.h"

#include <QString>

// The message and explanation the user must see for each code, as the program
// promises them, with "<?FDR>" for the item's name.
struct ExpectedMessage {
    int code;   // the number of the code (FolderResult)
    // UTF-8 text, since the messages use typographic quotes.
    const char *message;
    // May be empty, as for code 10, where there is nothing to advise.
    const char *explanation;
};

// The negative codes refuse an item while it is being chosen, and the positive ones concern an
// item that is already managed. Codes 0, 5, 7 and 8 have no row, so asking for them gives the
// fallback text. Being inline, the table is one object shared by all the tests that include it.
inline const ExpectedMessage kExpectedMessages[] = {
    {-1, "Sorry, you can't choose the item “<?FDR>” because it contains the Shadebox application.",
     "Please choose another item to hide."},
    {-2, "Sorry, you can't choose the item “<?FDR>” because it's reserved to the system.",
     "Please choose another item to hide."},
    {-3, "The item “<?FDR>” is already in the Shadebox window.", "Please choose another item to hide."},
    {-4, "Sorry, you can't choose “<?FDR>” because it is an application.", "Please choose another item to hide."},
    {-5, "Sorry, you can't choose an item of the folder “<?FDR>” because its name is not UTF-8 text.",
     "Shadebox keeps the names of its items as text. Rename the item in your file manager, then try again."},
    {1, "Cannot find the item “<?FDR>”.",
     "Either the item could be on a not available disk or it does not exist anymore. You can remove it using the ‘delete’ key."},
    {2, "Sorry, cannot hide the item “<?FDR>” because a hidden folder with the same name already exists.",
     "Please rename this item in your file manager or select another folder, then try again."},
    {3,
     "Sorry, you are not allowed to change the visible status of the item “<?FDR>” because its parent folder has some permission limitations.",
     "Remove those limitations and then try again."},
    {4, "Sorry, you cannot change the visible status of the item “<?FDR>” because it is locked.",
     "Remove the lock and then try again."},
    {6, "Are you sure you want to remove the hidden item “<?FDR>” which is missing?", "This action cannot be undone."},
    {9,
     "Sorry, you cannot make the item “<?FDR>” visible because it is inside a folder that has been locked after it had been hidden.",
     "Remove the lock and then try again."},
    {10, "Sorry, some unexpected error prevented changing the visible status of the item “<?FDR>”.", ""},
    {11, "Sorry, no file manager answered the request for the item “<?FDR>”.",
     "Make sure a file manager is installed and running, then try again."},
    {12, "Sorry, cannot hide the item “<?FDR>” because its name is too long to take the leading dot.",
     "A name holds at most 255 bytes, and hiding adds one. Give the item a shorter name, then try again."},
    {13, "Sorry, the item “<?FDR>” could not be opened.",
     "Make sure an application is set to open items of its type, then try again."},
    {14,
     "Sorry, the item “<?FDR>” could not be opened because no application is set for its type, or the one set could not start.",
     "Choose an application for items of its type (“Open With” in your file manager), then try again."},
};

// Finds the row by number and puts the name in place of the marker. AlreadyListed with "a.txt"
// finds row -3 and gives: The item “a.txt” is already in the Shadebox window.
inline QString ExpectedText(FolderResult code, bool explanation, const QString &name)
{
    // The first row that matches wins, so each code should appear only once.
    for (const ExpectedMessage &m : kExpectedMessages)
        if (m.code == CodeOf(code))
            return QString::fromUtf8(explanation ? m.explanation : m.message).replace(QStringLiteral("<?FDR>"), name);
    return QStringLiteral("(no message for this code)");
}
