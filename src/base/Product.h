#pragma once

#include "platform/core/LocalizedStrings.h"

#include <QString>

// The product and its maker, as the menus, the about window and the help
// commands name them.
namespace Product {
// The product's name, as the application menu and the about window show it.
inline constexpr const char *kName = "Shadebox";
// The maker's web site (its root is the home page) and its pages.
inline constexpr const char *kMakerSite = "https://www.tessary.com";
inline constexpr const char *kHomePagePath = "/";
inline constexpr const char *kHelpPagePath = "/shadebox/help/";
inline constexpr const char *kSupportPagePath = "/shadebox/support/";

// The product's short version, as the about window shows it.
QString ShortVersion();
// The version the update check sends and compares with the server's, which
// the update protocol has always known this program by.
inline constexpr const char *kUpdateProtocolVersion = "500";
// Opens a page of the maker's web site (a path such as kHelpPagePath) in the
// browser, as ShowWebPage does.
bool ShowMakerPage(const char *path);
// Opens a web page in the browser; when no browser could be started, says so
// in a message that names the page (kPageNotOpened), as a failed open of an
// item does. False then. A browser that fails only after its answer was due
// is told by the same message when it fails (true was answered).
bool ShowWebPage(const QString &url);
SHADEBOX_LOCALIZED(Product, kPageNotOpened, "Sorry, the page \u201C<?URL>\u201D could not be opened.")
SHADEBOX_LOCALIZED(Product, kPageNotOpenedExplanation,
                   "No web browser could be started. Make sure a web browser is installed and set as your "
                   "default browser, then try again.")
}
