#pragma once

// The result codes of the operations on a managed item, and the codes of the
// eligibility test of a new item. Each has its own message (FolderError).
namespace FolderResult {
constexpr int Done = 0;
constexpr int Missing = 1;
constexpr int NameClash = 2;
constexpr int NoPermission = 3;
constexpr int Locked = 4;
constexpr int Hidden = 5;
constexpr int ConfirmRemoveMissing = 6;
constexpr int ParentLocked = 9;
constexpr int Unexpected = 10;

constexpr int Eligible = 0;
constexpr int ContainsApplication = -1;
constexpr int ReservedToSystem = -2;
constexpr int AlreadyListed = -3;
constexpr int Application = -4;
}

// The operation during which a code arose; it changes the wording of Hidden.
namespace FolderContext {
constexpr int Removing = -1;
constexpr int Other = 0;
constexpr int Opening = 1;
constexpr int Revealing = 2;
}
