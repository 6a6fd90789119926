/*
 * Defines the English captions of the menu bar, each line pairing a key with its text through
 * SHADEBOX_LOCALIZED. A caption is read by calling its key as a function, as Product does with
 * kPageNotOpened(). Wordings that take turns have a key each: Show Info and Hide Info are two
 * captions, though MenuItemNames holds a single item name for them.
 */
#pragma once

#include "platform/core/LocalizedStrings.h"

#include <QString>

// The captions of the menu bar. The four templates with bars ("Item||s") are
// turned into their word forms by the windows that show them
// (GlobalLocales::GetConstant).
namespace MenuLocales {
// Code refers to the key, and the wording can differ from it: kMenuAddFolder reads "Add Items…".
// The captions with bars, those for open, reveal, hide, show and remove, are not fit to be shown
// as they stand and go through GlobalLocales::GetConstant first. The ellipses are single non-ASCII
// characters, so the file must be saved in an encoding that keeps them.
SHADEBOX_LOCALIZED(MenuLocales, kMenuFile, "File")
SHADEBOX_LOCALIZED(MenuLocales, kMenuOpenFolder, "Open Selected Item||s")
SHADEBOX_LOCALIZED(MenuLocales, kMenuRevealFolder, "Reveal Selected Item||s")
SHADEBOX_LOCALIZED(MenuLocales, kMenuShowInfo, "Show Info")
SHADEBOX_LOCALIZED(MenuLocales, kMenuHideInfo, "Hide Info")
SHADEBOX_LOCALIZED(MenuLocales, kMenuRequirePassword, "Require Password")
SHADEBOX_LOCALIZED(MenuLocales, kMenuFileClose, "Close")
SHADEBOX_LOCALIZED(MenuLocales, kMenuQuit, "Quit")

SHADEBOX_LOCALIZED(MenuLocales, kMenuEdit, "Edit")
SHADEBOX_LOCALIZED(MenuLocales, kMenuEditUndo, "Undo")
SHADEBOX_LOCALIZED(MenuLocales, kMenuEditCut, "Cut")
SHADEBOX_LOCALIZED(MenuLocales, kMenuEditCopy, "Copy")
SHADEBOX_LOCALIZED(MenuLocales, kMenuEditPaste, "Paste")
SHADEBOX_LOCALIZED(MenuLocales, kMenuEditClear, "Clear")
SHADEBOX_LOCALIZED(MenuLocales, kMenuEditSelectAll, "Select All")
SHADEBOX_LOCALIZED(MenuLocales, kMenuAddFolder, "Add Items…")
SHADEBOX_LOCALIZED(MenuLocales, kMenuHideItem, "Hide Selected Item||s")
SHADEBOX_LOCALIZED(MenuLocales, kMenuShowFolder, "Show Selected Item||s")
SHADEBOX_LOCALIZED(MenuLocales, kMenuRemoveFolder, "Remove Selected Item||s")

SHADEBOX_LOCALIZED(MenuLocales, kMenuView, "View")
SHADEBOX_LOCALIZED(MenuLocales, kMenuViewAsIcons, "As Icons")
SHADEBOX_LOCALIZED(MenuLocales, kMenuViewAsList, "As List")
SHADEBOX_LOCALIZED(MenuLocales, kMenuViewCleanup, "Clean Up")
SHADEBOX_LOCALIZED(MenuLocales, kMenuViewCleanupSelection, "Clean Up Selection")
SHADEBOX_LOCALIZED(MenuLocales, kMenuViewArrange, "Arrange By")
SHADEBOX_LOCALIZED(MenuLocales, kMenuShowViewOptions, "Show View Options")
SHADEBOX_LOCALIZED(MenuLocales, kMenuHideViewOptions, "Hide View Options")

SHADEBOX_LOCALIZED(MenuLocales, kMenuWindow, "Window")
SHADEBOX_LOCALIZED(MenuLocales, kMenuAppAbout, "About Shadebox")
SHADEBOX_LOCALIZED(MenuLocales, kMenuVisitTessary, "Visit Tessary Online")
SHADEBOX_LOCALIZED(MenuLocales, kMenuCheckForUpdates, "Check for Updates")
SHADEBOX_LOCALIZED(MenuLocales, kMenuPreferences, "Preferences…")

SHADEBOX_LOCALIZED(MenuLocales, kMenuHelp, "Help")
SHADEBOX_LOCALIZED(MenuLocales, kMenuHelpManual, "Shadebox Help")
SHADEBOX_LOCALIZED(MenuLocales, kMenuHelpSupport, "Shadebox Support")
SHADEBOX_LOCALIZED(MenuLocales, kMenuHelpHomePage, "Tessary Site")
}
