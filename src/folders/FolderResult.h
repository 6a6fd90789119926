#pragma once

// The result codes of the operations on a managed item, and the codes of the
// eligibility test of a new item. Each has its own message (FolderReport). The
// numbers are the codes the program has always used; they show only where a
// code is written out.
enum class FolderResult {
    Done = 0,
    Missing = 1,
    NameClash = 2,
    NoPermission = 3,
    Locked = 4,
    Hidden = 5,
    ConfirmRemoveMissing = 6,
    ParentLocked = 9,
    Unexpected = 10,
    // Revealing: no file manager took the request.
    NoFileManager = 11,
    // Hiding: the name has no room for the leading dot.
    NameTooLong = 12,
    // Opening: the desktop did not open the item; with no application set
    // (or able to start) for its type, as far as the desktop told.
    NotOpened = 13,
    NoApplication = 14,
    // Hiding or showing: another item had taken the item's name and was
    // renamed in its place, and could not be given its name back.
    OtherLeftRenamed = 15,

    Eligible = 0,
    ContainsApplication = -1,
    ReservedToSystem = -2,
    AlreadyListed = -3,
    Application = -4,
    UnreadableName = -5,
};

// The code as a number, for where a code is stored or shown.
constexpr int CodeOf(FolderResult result)
{
    return static_cast<int>(result);
}

// The operation during which a code arose; it changes the wording of Hidden,
// and of a stored record's refusal (hiding and showing).
enum class FolderContext {
    Removing = -1,
    Other = 0,
    Opening = 1,
    Revealing = 2,
    Hiding = 3,
    Showing = 4,
};
