#pragma once

#include "platform/files/AliasRecord.h"

#include <QByteArray>
#include <QHash>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// Resolves many alias records at once, as a launch reads its stored records:
// each resolution is a few looks at the file system, independent of the
// others, so a few worker threads resolve them ahead while the GUI thread
// builds the records in order. The GUI thread takes each record's resolution
// (Take) when it reaches it: done ahead, waited for while a worker is at it,
// or resolved there and then when no worker has come to it yet. Besides,
// the workers ask the name of each found file for its kind once, so that the
// records find it known (FolderItem::KindsByName keeps it).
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
    };

    explicit AliasResolutions(std::vector<QByteArray> records);
    ~AliasResolutions();
    AliasResolutions(const AliasResolutions &) = delete;
    AliasResolutions &operator=(const AliasResolutions &) = delete;

    // The resolution of one of the records of the current set, each given
    // once; nothing without a current set or for a record not in it.
    static std::optional<Resolution> Take(const QByteArray &record);

private:
    struct Entry {
        QByteArray Record;
        Resolution Result;
        std::atomic<int> State{0};   // kWaiting, kClaimed, kDone
        bool Taken = false;
    };
    static constexpr int kWaiting = 0;
    static constexpr int kClaimed = 1;
    static constexpr int kDone = 2;

    static Resolution resolve(const QByteArray &record);
    void work();
    std::optional<Resolution> take(const QByteArray &record);

    std::unique_ptr<Entry[]> mEntries;
    std::size_t mCount = 0;
    QMultiHash<QByteArray, std::size_t> mIndex;
    std::atomic<std::size_t> mNext{0};
    std::atomic<bool> mStop{false};
    std::vector<std::jthread> mWorkers;
    AliasResolutions *mOuter = nullptr;
};
