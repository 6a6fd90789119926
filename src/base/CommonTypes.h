#pragma once

#include "platform/files/FileType.h"

#include <memory>

// The kinds of file the program itself relies on: applications (refused as new
// items), any file (the list view's drop filter) and the preferences file.
namespace CommonTypes {
extern std::shared_ptr<FileType> papplication;        // "AppType"
extern std::shared_ptr<FileType> pany;                // "AnyType"
extern std::shared_ptr<FileType> pApplicationPrefs;   // "application/prefs"

// Declares the three types, in this order.
void Init();
}
