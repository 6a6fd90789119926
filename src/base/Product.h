#pragma once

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
// browser.
void ShowMakerPage(const char *path);
}
