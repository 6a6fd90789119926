#pragma once

#include "platform/files/AliasRecord.h"
#include "platform/threads/WorkAhead.h"

#include <QByteArray>
#include <QHash>
#include <optional>
#include <vector>

// Resolves many alias records at once, as a launch reads its stored records:
// each resolution is a few looks at the file system, independent of the
// others, so a few worker threads resolve them ahead while the GUI thread
// builds the records in order. The GUI thread takes each record's resolution
// (Take) when it reaches it: done ahead, waited for while a worker is at it,
// or resolved there and then when no worker has come to it yet. Besides,
// one worker asks the type database for the kinds of the records' names, in
// their order; a resolution hands over the kinds of its found file's name
// when they are known by then. The database answers one caller at a time, so
// the resolving workers only take what it has said already, rather than wait
// for one another there.
//
// One set of resolutions is current at a time, from its construction to its
// end, on the GUI thread; its end stops the workers after the record each is
// at, and waits for them. Resolutions never taken are dropped.
class AliasResolutions {
public:
    struct Resolution {
        AliasRecord Alias;   // after Resolve: NeedsUpdate, FoundLook...
        FolderItemRef Found;
        bool Read = false;   // the bytes were a record of ours
        // What the name of a found file says of its kind, where that was
        // known as it was found (FolderItem::KnownKindsByName); nil otherwise,
        // and the taker asks for it.
        std::optional<FolderItem::NameKinds> Kinds;
        // The record of the found item as it is now (AliasRecord::Create
        // with its look's identity); the record given, sharing its bytes,
        // when that is unchanged. Empty when no existing item was found.
        QByteArray Fresh;
    };

    explicit AliasResolutions(std::vector<QByteArray> records);
    ~AliasResolutions();
    AliasResolutions(const AliasResolutions &) = delete;
    AliasResolutions &operator=(const AliasResolutions &) = delete;

    // The resolution of one of the records of the current set, each given
    // once; nothing without a current set or for a record not in it.
    static std::optional<Resolution> Take(const QByteArray &record);

private:
    static Resolution resolve(const QByteArray &record);
    static bool askName(const QByteArray &record);
    std::optional<Resolution> take(const QByteArray &record);
    std::optional<std::size_t> untakenOutOfOrder(const QByteArray &record);

    // The records that are not empty, in their order. They are mostly taken
    // in that order: the record after the last taken is tried first, and
    // the index of where each is is made only when a record is asked for
    // out of order.
    std::vector<QByteArray> mRecords;
    std::vector<bool> mTaken;
    std::size_t mNext = 0;
    QMultiHash<QByteArray, std::size_t> mIndex;
    // The kinds the names of the records' items give are asked ahead of the
    // resolutions, in order, on one thread: the type database answers one
    // thread at a time, and the resolutions then find them known.
    WorkAhead<bool> mNamesAhead;
    WorkAhead<Resolution> mResolutions;
    AliasResolutions *mOuter = nullptr;
};
