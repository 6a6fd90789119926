#pragma once

#include "platform/core/Dictionary.h"
#include "platform/files/FileStamp.h"
#include "platform/files/FolderItem.h"
#include "platform/files/SpecialFolder.h"
#include "storage/StorageResult.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class DataFileWriter;
class KeystreamAhead;
class WindowSet;

// The program's data file, "Application Settings" in Tessary/Shadebox of the data
// folder (else of the configuration folder), its folders readable by the user
// alone: an enciphered dictionary of the launch password ("kPassword", a digest
// once saved) and the main window's state record ("kWindowSet"). It reports what
// went wrong; the application shows it.
class DataFile {
public:
    // The file, its folders made; nil with "Data file can't be managed" when
    // neither folder can be had, and then, when asked, why the data folder
    // (the first choice) could not.
    static StorageResult Locate(FolderItemRef &file, SpecialFolder::FolderFailure *failure = nullptr);
    // The folder that holds (or would hold) the "Tessary" folder of the file,
    // the one Locate takes: the data folder when it is a folder or can be
    // made, else the configuration folder. Nothing is made or changed.
    static QString Place();
    // The file where Locate finds it, when it is there already; nil otherwise.
    // Nothing is made or changed.
    static FolderItemRef Existing();
    // The file in the folder that Locate gave it once, whether it is there or
    // not. Nothing is made or changed.
    static FolderItemRef In(const QString &folder);

    explicit DataFile(FolderItemRef file);

    // The stored password and state record. "Invalid xml data" when the file
    // cannot be opened or holds no dictionary; "Invalid data" when the password
    // or the state is missing or of the wrong kind (the password is given back
    // when it was read). A failure's cause is the system's error text, the byte
    // at which the file is damaged (or that it is empty), what stands in its
    // place when that is no file (a link that leads nowhere or in a loop
    // among them), or the entry that is wrong.
    // A fatal error of the state record itself passes on as StoredRecordError.
    StorageResult Read(QString &password, std::shared_ptr<WindowSet> &state) const;
    // Read in two halves: the file read, deciphered and parsed, which may run
    // on any thread, and what is taken from the parsed dictionary.
    struct Parsed {
        StorageResult Result;
        DictionaryRef Stored;   // the file's dictionary when Result is Done
        FileStamp Read;         // the file as it was read, when it could be
    };
    Parsed Parse() const;
    // The same for the file at `path` deciphered with `key`, its item list read
    // on `threads` threads; touches no object of the program. Once `dropped`
    // is set, or a quit is asked for (QuitRequest), the reading is given up
    // as soon as it can be (ECANCELED).
    static Parsed Parse(const QString &path, const QByteArray &key, int threads = 1,
                        const std::atomic<bool> *dropped = nullptr);
    // What a reading leaves to be put away once its outcome is known: the
    // workers of its item list, told to end, and its buffers. It is put away
    // when it is dropped, so that a reading can hand its outcome on first.
    class Leftovers {
    public:
        Leftovers();
        ~Leftovers();
        Leftovers(const Leftovers &) = delete;
        Leftovers &operator=(const Leftovers &) = delete;

    private:
        friend class DataFile;
        struct Held;
        std::unique_ptr<Held> mHeld;
    };
    // The same, what the reading leaves kept in `leftovers`.
    // The keystream is `keystream` when given, made ahead with `key`.
    static Parsed Parse(const QString &path, const QByteArray &key, int threads, const std::atomic<bool> *dropped,
                        Leftovers &leftovers, KeystreamAhead *keystream = nullptr);
    // The threads that a large item list is read on: a few cores share it.
    static int ReadingThreads();
    static StorageResult Take(const Parsed &parsed, QString &password, std::shared_ptr<WindowSet> &state);
    // Writes the password (already a digest) and the state record in one step;
    // "Can't save xml file" when it could not be written.
    StorageResult Save(const QString &password, const WindowSet &state) const;
    // The same written by `writer` away from the GUI thread: the text is made
    // here, `done` learns the outcome on the GUI thread.
    void SaveInBackground(const QString &password, const WindowSet &state, DataFileWriter &writer,
                          std::function<void(const StorageResult &)> done) const;

private:
    // Where the text is damaged, in bytes of the deciphered file; -1 when no
    // place can be named.
    static qint64 faultByte(const QString &path, const QByteArray &key);
    // What the file stores: the password and the state's dictionary.
    static DictionaryRef record(const QString &password, const WindowSet &state);

    FolderItemRef mFile;
};
