#pragma once

#include "folders/FoldersManagement.h"
#include "folders/ManagedFolder.h"
#include "platform/core/Dictionary.h"
#include "platform/files/AliasResolutions.h"
#include "platform/threads/WorkAhead.h"

#include <QByteArray>
#include <QHash>
#include <optional>
#include <thread>
#include <vector>

// What a launch works out ahead for the stored records it reads, on worker
// threads, while the GUI thread builds the records in their order
// (ManagedFolder's reading of a stored form): the resolutions of their alias
// records and the test of the places of the items found (AliasResolutions,
// whose workers test what they find), and the reading of their stored icons
// (ManagedFolder::ReadStoredIcons: the pictures' bytes, shared by look, and
// whether they decode). Nothing of it touches a record or a widget. The
// record takes each when it reaches it: done ahead, else done there and then
// (WorkAhead).
//
// One set is current at a time, on the GUI thread, from its construction to
// its end; the records it reads meanwhile are judged together
// (FoldersManagement::Eligibility::ReadingRecords). Its end stops the workers
// after the record each is at, and waits for them.
class StoredRecordsAhead {
public:
    // The records' stored forms (nil for one that is no dictionary), their
    // alias records (ManagedFolder::StoredAlias) and whether the kinds of
    // their names are wanted (ManagedFolder::StoredKindWanted), in the order
    // they are read; the last two are as long as the first.
    StoredRecordsAhead(std::vector<DictionaryRef> records, std::vector<QByteArray> aliases,
                       std::vector<bool> kindsWanted);
    ~StoredRecordsAhead();
    StoredRecordsAhead(const StoredRecordsAhead &) = delete;
    StoredRecordsAhead &operator=(const StoredRecordsAhead &) = delete;

    // The alias record of the record whose stored form this is, as the set
    // was given it, from the current set; nothing without a current set, for
    // a form not in it, or where the set was given none.
    static std::optional<QByteArray> AliasOf(const DictionaryRef &record);
    // The icons of the record whose stored form this is, from the current
    // set, each given once; nothing without a current set or for a form not
    // in it. A form whose icons do not read raises as ReadStoredIcons does.
    static std::optional<ManagedFolder::StoredIcons> TakeIcons(const DictionaryRef &record);

    // Waits until the workers have done every record; true when they did
    // it all. For the tests, which leave the records to them.
    bool WaitForWorkers();

    // How often the thread that reads the stored records tested the place
    // of a record's item or read its stored icons itself, rather than
    // taking what a worker did (for the tests).
    static long long ChecksByReader();
    // A record's place tested, or its icons read, by the thread that reads
    // the records.
    static void NoteCheckByReader();

private:
    std::optional<std::size_t> positionOf(const Dictionary *record);
    ManagedFolder::StoredIcons iconsOf(std::size_t i) const;

    std::thread::id mReader = std::this_thread::get_id();
    std::vector<DictionaryRef> mRecords;
    std::vector<QByteArray> mAliasRecords;
    std::vector<bool> mTaken;
    // The records are mostly taken in their order: the one after the last
    // taken is tried first, and the index of where each is is made only
    // when a record is asked for out of order.
    std::size_t mNext = 0;
    QHash<const Dictionary *, std::size_t> mIndex;
    FoldersManagement::Eligibility::ReadingRecords mReading;
    WorkAhead<ManagedFolder::StoredIcons> mIcons;
    AliasResolutions mAliases;   // last: its workers test with mReading
    StoredRecordsAhead *mOuter = nullptr;
};
