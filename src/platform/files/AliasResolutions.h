#pragma once

#include "platform/files/AliasRecord.h"
#include "platform/threads/WorkAhead.h"

#include <QByteArray>
#include <QHash>
#include <functional>
#include <optional>
#include <vector>

// Resolves many alias records at once, as a launch reads its stored records:
// each resolution is a few looks at the file system, independent of the
// others, so a few worker threads resolve them ahead while the GUI thread
// builds the records in order. The GUI thread takes each record's resolution
// (Take) when it reaches it: done ahead, else resolved there and then
// (WorkAhead). Besides, one worker asks the type database for the kinds of
// the records' names, in their order, and the GUI thread takes those done
// with the resolutions. The database answers one caller at a time: the
// resolving workers do not ask it, rather than wait for one another there.
//
// One set of resolutions is current at a time, from its construction to its
// end, on the GUI thread; its end stops the workers after the record each is
// at, and waits for them. Resolutions never taken are dropped. The records of
// a set are the listed records: none takes its object under a name that
// another of them gives (AliasRecord::NameHeld), unless that one is a record
// of the same item (AliasRecord::SameItem).
//
// What the taker does next with each found item may be done ahead too, by the
// worker that found it (Ahead::Test); and the kinds of the names may be asked
// only for the records whose taker will want them (Ahead::KindsWanted).
class AliasResolutions {
public:
    // A test of a found item, by the item and the look that found it, made
    // by the worker that resolved its record; its answer comes with the
    // resolution. It runs on any thread.
    using FoundTest = std::function<int(const FolderItemRef &found, const FolderItem::Status &look)>;
    struct Ahead {
        FoundTest Test;
        // One per record given: whether the kinds of its name are asked
        // ahead; empty: every record's.
        std::vector<bool> KindsWanted;
    };
    struct Resolution {
        AliasRecord Alias;   // after Resolve: NeedsUpdate, FoundLook...
        FolderItemRef Found;
        bool Read = false;   // the bytes were a record of ours
        // What the name of a found file says of its kind
        // (FolderItem::KindsByName), where the file was found under the name
        // its record gives and a worker has read it; nil otherwise, and the
        // taker asks for it.
        std::optional<FolderItem::NameKinds> Kinds;
        // The record of the found item as it is now (AliasRecord::Create
        // with its look's identity); the record given, sharing its bytes,
        // when that is unchanged. Empty when no existing item was found.
        QByteArray Fresh;
        // What Ahead::Test answered for Found; nil without a test or an item.
        std::optional<int> Tested;
    };

    explicit AliasResolutions(std::vector<QByteArray> records, Ahead ahead = {});
    ~AliasResolutions();
    AliasResolutions(const AliasResolutions &) = delete;
    AliasResolutions &operator=(const AliasResolutions &) = delete;

    // The resolution of one of the records of the current set, each given
    // once; nothing without a current set or for a record not in it.
    static std::optional<Resolution> Take(const QByteArray &record);
    // Waits until the workers have resolved every record and asked the
    // kinds of every name they were to ask; true when they did it all. For
    // the tests, which leave the records to them.
    bool WaitForWorkers();
    // Whether a record of the current set gives the path, for another item
    // than `object` (AliasRecord::NameHeld): while a launch reads its
    // records, those not read yet hold their names too.
    static bool Holds(const QString &path, const FolderItem::Identity &object);

private:
    struct Kept {
        std::vector<QByteArray> Records;
        std::vector<bool> KindsWanted;
    };
    static Kept withoutEmpty(std::vector<QByteArray> records, const std::vector<bool> &kindsWanted);
    AliasResolutions(Kept kept, FoundTest test);
    Resolution resolve(const QByteArray &record) const;
    bool holds(const QString &path, const FolderItem::Identity &object) const;
    static QMultiHash<QByteArray, std::size_t> namesOf(const std::vector<QByteArray> &records);
    // A record's name and the kinds it gives; nil for bytes that are no record.
    struct RecordName {
        QString Name;
        FolderItem::NameKinds Kinds;
    };
    static std::optional<RecordName> askName(const QByteArray &record);
    void takeKinds(std::size_t at, Resolution &resolution);
    std::optional<Resolution> take(const QByteArray &record);
    std::optional<std::size_t> untakenOutOfOrder(const QByteArray &record);

    // The records that are not empty, in their order. They are mostly taken
    // in that order: the record after the last taken is tried first, and
    // the index of where each is is made only when a record is asked for
    // out of order.
    std::vector<QByteArray> mRecords;
    std::vector<bool> mKindsWanted;
    FoundTest mTest;
    std::vector<bool> mTaken;
    std::size_t mNext = 0;
    QMultiHash<QByteArray, std::size_t> mIndex;
    // The paths the records give, in the file system's encoding, with where
    // each record is: no record takes its object under a name another one
    // holds.
    QMultiHash<QByteArray, std::size_t> mNames;
    // The kinds the names of the records' items give are asked ahead, in
    // order, on one thread: the type database answers one thread at a time.
    WorkAhead<std::optional<RecordName>> mNamesAhead;
    WorkAhead<Resolution> mResolutions;
    AliasResolutions *mOuter = nullptr;
};
