#pragma once

#include <QLatin1String>

// The names of the menu bar's items. An item is made under its name, and its
// command is bound and the item found by the same name: both sides use these
// constants, so a misspelt name does not compile. The separators' names repeat
// where the bar has always repeated them.
namespace MenuItemNames {
// The File menu.
inline constexpr QLatin1String FileMenu("FileMenu");
inline constexpr QLatin1String MenuFileOpenFolder("MenuFileOpenFolder");
inline constexpr QLatin1String MenuFileRevealFolder("MenuFileRevealFolder");
inline constexpr QLatin1String FileSeparator1("FileSeparator1");
inline constexpr QLatin1String MenuFileShowInfo("MenuFileShowInfo");
inline constexpr QLatin1String FileSeparator2("FileSeparator2");
inline constexpr QLatin1String MenuFileRequirePassword("MenuFileRequirePassword");
inline constexpr QLatin1String FileSeparator3("FileSeparator3");
inline constexpr QLatin1String FileClose("FileClose");
inline constexpr QLatin1String FileQuit("FileQuit");
// The Edit menu.
inline constexpr QLatin1String EditMenu("EditMenu");
inline constexpr QLatin1String EditUndo("EditUndo");
inline constexpr QLatin1String EditSeparator1("EditSeparator1");
inline constexpr QLatin1String EditCut("EditCut");
inline constexpr QLatin1String EditCopy("EditCopy");
inline constexpr QLatin1String EditPaste("EditPaste");
inline constexpr QLatin1String EditClear("EditClear");
inline constexpr QLatin1String EditSeparator2("EditSeparator2");
inline constexpr QLatin1String EditSelectAll("EditSelectAll");
inline constexpr QLatin1String EditSeparator3("EditSeparator3");
inline constexpr QLatin1String MenuEditAddFolder("MenuEditAddFolder");
inline constexpr QLatin1String UntitledItem("UntitledItem");
inline constexpr QLatin1String MenuHideItem("MenuHideItem");
inline constexpr QLatin1String MenuShowFolder("MenuShowFolder");
// The View menu.
inline constexpr QLatin1String ViewMenu("ViewMenu");
inline constexpr QLatin1String ViewAsIcons("ViewAsIcons");
inline constexpr QLatin1String ViewAsList("ViewAsList");
inline constexpr QLatin1String ViewCleanup("ViewCleanup");
inline constexpr QLatin1String ViewArrange("ViewArrange");
inline constexpr QLatin1String ViewSeparator1("ViewSeparator1");
inline constexpr QLatin1String MenuViewShowViewOptions("MenuViewShowViewOptions");
// The Window menu, with the application's items that stand in the application menu.
inline constexpr QLatin1String WindowMenu("WindowMenu");
inline constexpr QLatin1String AppleAbout("AppleAbout");
inline constexpr QLatin1String AppVisit("AppVisit");
inline constexpr QLatin1String AppCheckUpdates("AppCheckUpdates");
inline constexpr QLatin1String AppSeparator2("AppSeparator2");
inline constexpr QLatin1String AppPreferences("AppPreferences");
// The Help menu.
inline constexpr QLatin1String HelpMenu("HelpMenu");
inline constexpr QLatin1String MenuHelpManual("MenuHelpManual");
inline constexpr QLatin1String MenuHelpSupport("MenuHelpSupport");
inline constexpr QLatin1String UntitledSeparator("UntitledSeparator");
inline constexpr QLatin1String MenuHelpHomePage("MenuHelpHomePage");
// The Window menu's own commands.
inline constexpr QLatin1String WindowZoomWindow("WindowZoomWindow");
inline constexpr QLatin1String WindowMinimizeWindow("WindowMinimizeWindow");
inline constexpr QLatin1String WindowBringAllToFront("WindowBringAllToFront");
}
