#pragma once

#include "folders/FolderResult.h"
#include "platform/files/FolderItem.h"
#include "platform/files/HeldFolders.h"

class IdentitySet;

#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Whether a file or folder may become a managed item, and the file-system
// services the managed items rely on.
namespace FoldersManagement {
// 0 when the item may be managed, else the first refusal of: -5 a name in its
// path that is not UTF-8 (UnreadableNameFolder names its folder), -3 already
// listed in the main window, -4 an application, -1 a folder that contains this
// program, -2 reserved to the system. NilObjectException without a main window
// or without an item.
FolderResult TestPath(const FolderItemRef &item);

// The same test for many items in a row, as the rows of the choose-items
// sheet: the tables of folders reserved to the system are built once, when the
// first item needs them, and kept for the life of the object.
class Eligibility {
    struct Tables;

public:
    Eligibility();
    ~Eligibility();
    Eligibility(const Eligibility &) = delete;
    Eligibility &operator=(const Eligibility &) = delete;

    FolderResult Test(const FolderItemRef &item);
    // The test of an item that is listed already: a stored record as it is
    // read, and every item right before it is renamed. It refuses what the
    // add refuses of the item itself and of its place (-4, -1 or -2, in that
    // order, else 0), so that neither an application, this program's own
    // file among them, nor a place of the system's is ever renamed. Needs no
    // main window; NilObjectException without an item.
    static FolderResult TestPlace(const FolderItemRef &item);
    // The same for an item just looked at (FolderItem::Look), which answers
    // for the item itself unless it is a symbolic link.
    static FolderResult TestPlace(const FolderItemRef &item, const FolderItem::Status &look);
    // The same for an item in a folder held open, which the rename will be
    // made in: that folder is judged, not what the item's path leads to.
    static FolderResult TestPlace(const FolderItemRef &item, const FolderItem::Status &look,
                                  const HeldFolders::Folder &folder);
    // While one lives, the stored records read together (TestPlace with a
    // look) look once at each folder that holds some of them: records read
    // in one go are judged as of one moment. Made on the GUI thread.
    class ReadingRecords {
    public:
        ReadingRecords();
        ~ReadingRecords();
        ReadingRecords(const ReadingRecords &) = delete;
        ReadingRecords &operator=(const ReadingRecords &) = delete;
        // TestPlace of a record's item as the look that found it saw it (an
        // item the look did not find is tested as TestPlace(item) tests
        // it), on any thread while this lives, as the workers that find the
        // records' items test them: each thread judges with tables of its
        // own, copied from the GUI thread's, and shares the looks at the
        // folders with the others.
        FolderResult Test(const FolderItemRef &item, const FolderItem::Status &look) const;

    private:
        struct Threads;
        std::unique_ptr<Threads> mThreads;
    };
    // While one lives, the tables TestPlace compares items with are built on
    // a free thread of the current crew (WorkCrew), else on a thread of its
    // own, so that the first test finds them made: a launch makes one before
    // it waits for its data file. The first TestPlace made
    // under the same folder settings (HOME and the XDG folders) takes them;
    // the end waits for the thread and drops tables that were not taken.
    class TablesAhead {
    public:
        TablesAhead();
        ~TablesAhead();
        TablesAhead(const TablesAhead &) = delete;
        TablesAhead &operator=(const TablesAhead &) = delete;
        // Returns once the thread is done; for a caller that changes the
        // settings meanwhile (the thread reads them as it builds).
        void Wait();

    private:
        friend class Eligibility;
        std::vector<std::string> mSettings;
        std::unique_ptr<Tables> mTables;
        bool mTaken = false;
        TablesAhead *mOuter = nullptr;
        void build();
        // Set once the tables are built on a crew's thread.
        std::atomic<bool> mBuilt{false};
        bool mOnCrew = false;
        std::thread mBuilder;   // last: it starts once the rest is in place
    };
    // The same for an item just looked at (FolderItem::Look), with the listed
    // items given by their objects, as when many items are added in one go:
    // each item is looked at once, and each folder that holds some of them.
    FolderResult Test(const FolderItemRef &item, const FolderItem::Status &look, const IdentitySet &listed);
    // The objects of the items listed in the main window; NilObjectException
    // without a main window.
    static IdentitySet Listed();
    // How often the tables were built in this process; for the tests.
    static int TablesBuilt();
    // The folder that stands for the file system's root ("/") in the tables
    // of the folders at its top; none: the root itself. For the tests, which
    // make nothing at the real top.
    static void SetHierarchyTopForTesting(const std::optional<QString> &top);

private:
    static FolderResult testPlace(const FolderItemRef &item, const FolderItem::Status *look,
                                  const HeldFolders::Folder *held);
    static FolderItemRef heldItem(const FolderItem &item, const HeldFolders::Folder &held);
    static std::unique_ptr<Tables> tablesAhead(const std::vector<std::string> &settings);
    static Tables &guiTables();
    std::unique_ptr<Tables> mTables;
};

// The folder whose entry in the item's path has a name that is not UTF-8
// text, so that the path cannot name the item; empty when there is none.
QString UnreadableNameFolder(const FolderItemRef &item);

// Whether the current user may change both the item and its folder.
// NilObjectException for an item without a folder.
bool GetFolderPermissions(const FolderItemRef &item);

// Both name the same file-system object (links are not followed); nil equals
// nothing.
bool Equal(const FolderItemRef &a, const FolderItemRef &b);

// The item carries the immutable or append-only flag; nil is not locked.
bool isLocked(const FolderItemRef &item);
// The same as of a look just taken at the item.
bool isLocked(const FolderItemRef &item, const FolderItem::Status &look);

}
