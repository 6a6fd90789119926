#pragma once

#include "platform/files/FolderItem.h"

// A new, empty file of its own in the temporary folder ($TMPDIR, else /tmp),
// readable and writable by the user only; nil when none can be made there. The
// caller deletes it when done.
FolderItemRef GetTemporaryFolderItem();
