#pragma once

#include "platform/core/LocalizedStrings.h"

// The information window's texts. The labels of the list carry their own colon;
// kInSubfolders begins with a blank, as it follows a number.
namespace InfoWindowTexts {
SHADEBOX_LOCALIZED(InfoWindow, KUpdateSize, "Calculating item size...")
SHADEBOX_LOCALIZED(InfoWindow, kInSubfolders, " nested folders")
SHADEBOX_LOCALIZED(InfoWindow, kInvisibleIncluded, "Invisible items and files included.")
SHADEBOX_LOCALIZED(InfoWindow, kNoSelection, "No selection")
SHADEBOX_LOCALIZED(InfoWindow, kFoldersSelected, "items selected")
SHADEBOX_LOCALIZED(InfoWindow, kHidden, "Hidden")
SHADEBOX_LOCALIZED(InfoWindow, kMissing, "Missing")
SHADEBOX_LOCALIZED(InfoWindow, kKind, "Kind:")
SHADEBOX_LOCALIZED(InfoWindow, kCreated, "Created:")
SHADEBOX_LOCALIZED(InfoWindow, kModified, "Modified:")
SHADEBOX_LOCALIZED(InfoWindow, kEnclosedFolders, "Enclosed items:")
SHADEBOX_LOCALIZED(InfoWindow, kEnclosedFiles, "Enclosed Files:")
// The room the item takes, as `du` counts it, not the length of its bytes: a
// sparse file takes far less than its length, a file of a few bytes a block.
SHADEBOX_LOCALIZED(InfoWindow, kSize, "Size on disk:")
SHADEBOX_LOCALIZED(InfoWindow, kWhere, "Where:")
}
