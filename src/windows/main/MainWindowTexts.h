#pragma once

#include "platform/core/LocalizedStrings.h"

// The main window's texts. kDragHereMessage is two lines split at a carriage
// return; kFolders and the menu templates take a form, 1 singular, 2 plural.
namespace MainWindowTexts {
SHADEBOX_LOCALIZED(MainWindow, kSelectedInfo, "<?SEL> of <?TOT> selected")
SHADEBOX_LOCALIZED(MainWindow, kFolders, "item||s")
SHADEBOX_LOCALIZED(MainWindow, kHide, "Hide")
SHADEBOX_LOCALIZED(MainWindow, kShow, "Show")
SHADEBOX_LOCALIZED(MainWindow, kDragHereMessage, "Drag here the files and folders\ryou want to hide.")
SHADEBOX_LOCALIZED(MainWindow, kPasswordCheck, "Require password")
SHADEBOX_LOCALIZED(MainWindow, kOpen, "Open")
SHADEBOX_LOCALIZED(MainWindow, kReveal, "Reveal")
SHADEBOX_LOCALIZED(MainWindow, kRemove, "Remove")
SHADEBOX_LOCALIZED(MainWindow, kAnd, " and ")
SHADEBOX_LOCALIZED(MainWindow, kAllFoldersHiddenMsg, "All items have been hidden")
SHADEBOX_LOCALIZED(MainWindow, kFoldersListHeadingName, "Name")
SHADEBOX_LOCALIZED(MainWindow, kFoldersListHeadingStatus, "Status")
}
