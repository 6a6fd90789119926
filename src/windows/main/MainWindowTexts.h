#pragma once

#include "base/GlobalLocales.h"
#include "platform/core/LocalizedStrings.h"

// The main window's texts. kDragHereMessage is two lines split at a carriage
// return; kFolders and the menu templates take a form, 1 singular, 2 plural.
namespace MainWindowTexts {
SHADEBOX_LOCALIZED(MainWindow, kSelectedInfo, "<?SEL> of <?TOT> selected")
SHADEBOX_LOCALIZED(MainWindow, kFolders, "item||s")
// The status line while a long command runs.
SHADEBOX_LOCALIZED(MainWindow, kHidingProgress, "Hiding <?N> of <?TOT>…")
SHADEBOX_LOCALIZED(MainWindow, kShowingProgress, "Showing <?N> of <?TOT>…")
SHADEBOX_LOCALIZED(MainWindow, kAddingProgress, "Adding <?N> of <?TOT>…")
SHADEBOX_LOCALIZED(MainWindow, kRemovingProgress, "Removing <?N> of <?TOT>…")
SHADEBOX_LOCALIZED(MainWindow, kHide, "Hide")
SHADEBOX_LOCALIZED(MainWindow, kShow, "Show")
SHADEBOX_LOCALIZED(MainWindow, kDragHereMessage, "Drag here the files and folders\ryou want to hide.")
SHADEBOX_LOCALIZED(MainWindow, kPasswordCheck, "Require password")
// The toolbar's tooltips.
SHADEBOX_LOCALIZED(MainWindow, kGearName, "Commands")
SHADEBOX_LOCALIZED(MainWindow, kViewSwitchName, "View")
SHADEBOX_LOCALIZED(MainWindow, kGearHelp, "Commands for the selected items and this window")
SHADEBOX_LOCALIZED(MainWindow, kViewSwitchHelp, "Show the items as icons or as a list")
SHADEBOX_LOCALIZED(MainWindow, kHideHelp, "Hide the selected items")
SHADEBOX_LOCALIZED(MainWindow, kShowHelp, "Show the selected items again")
SHADEBOX_LOCALIZED(MainWindow, kPasswordCheckHelp, "Ask for a password each time Shadebox starts")
SHADEBOX_LOCALIZED(MainWindow, kOpen, "Open")
SHADEBOX_LOCALIZED(MainWindow, kReveal, "Reveal")
SHADEBOX_LOCALIZED(MainWindow, kRemove, "Remove")
SHADEBOX_LOCALIZED(MainWindow, kAnd, " and ")
SHADEBOX_LOCALIZED(MainWindow, kAllFoldersHiddenMsg, "All items have been hidden")
SHADEBOX_LOCALIZED(MainWindow, kFoldersListHeadingName, "Name")
SHADEBOX_LOCALIZED(MainWindow, kFoldersListHeadingStatus, "Status")
// An add refused for the most items the list holds.
SHADEBOX_LOCALIZED(MainWindow, kListFullMessage, "Shadebox keeps at most <?MAX> items in its list.")
SHADEBOX_LOCALIZED(MainWindow, kListFullExplanation,
                   "The list holds <?N> items, and adding <?ADD> more would bring it to <?TOT>. Nothing was "
                   "added: remove items from the list, or add fewer at a time.")

// Every number of the status line, in the user's locale ("20,000" in English).
inline QString StatusNumber(int number)
{
    return GlobalLocales::Count(number);
}
}
