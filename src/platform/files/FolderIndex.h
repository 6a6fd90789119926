#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <ctime>
#include <functional>
#include <unordered_map>

// The entries of the folders that a burst of resolutions scans, each folder
// read once for the whole burst. A record whose item was renamed finds it by
// its inode in its folder (AliasRecord); thousands of such records in one
// folder, reported together, would each read the whole folder. The index
// holds, for each folder it has read, the names of its entries by inode.
//
// An index serves the scans made on the thread that made it, while it lives
// (the one made last, of several); the event loop may turn meanwhile, and the
// folders change. A name it gives
// is only a name to look at: which object is there now is for the caller to
// tell. When none of the names it holds is the object, the folder is read
// again, unless it is known not to have changed since it was read: its
// modification time is the same, and was already old when it was read, as a
// change made within the same tick of the file system's clock would leave it
// the same.
class FolderIndex {
public:
    FolderIndex();
    ~FolderIndex();
    FolderIndex(const FolderIndex &) = delete;
    FolderIndex &operator=(const FolderIndex &) = delete;

    // Asks isIt of each name in the folder under which an entry has the
    // inode, until it answers true; whether it did. From the index that
    // serves this thread, else by a read of the folder there and then.
    using IsIt = std::function<bool(const QByteArray &name)>;
    static bool Find(const QString &folder, quint64 inode, const IsIt &isIt);
    // The folders read so far by the scans, on every thread.
    static std::uint64_t FoldersRead();

private:
    struct Entries {
        std::unordered_multimap<quint64, QByteArray> Names;
        timespec Modified{};    // the folder's, as it was before the read
        bool Settled = false;   // that time was older than the read by a clock's tick
    };
    std::unordered_map<QString, Entries> mFolders;
    FolderIndex *mOuter;

    bool find(const QString &folder, quint64 inode, const IsIt &isIt);
    static bool unchanged(const QString &folder, const Entries &entries);
    static Entries read(const QString &folder);
    static bool ask(const Entries &entries, quint64 inode, const IsIt &isIt);
};
