#pragma once

#include "storage/DataFile.h"

#include <QString>
#include <future>

// The data file read, deciphered and parsed on a thread of its own while the
// launch goes on building the main window; the launch takes the outcome when
// it comes to read the file. The thread touches nothing but the file and the
// dictionary it makes.
class DataFileReadAhead {
public:
    // Starts reading the file.
    explicit DataFileReadAhead(const FolderItemRef &file);
    // Waits for a reading whose outcome was not taken.
    ~DataFileReadAhead();
    DataFileReadAhead(const DataFileReadAhead &) = delete;
    DataFileReadAhead &operator=(const DataFileReadAhead &) = delete;

    // The outcome of the reading, when it read the file at the same path and
    // was not taken yet; otherwise the file is parsed now, on this thread.
    DataFile::Parsed Take(const FolderItemRef &file);

private:
    QString mPath;
    std::future<DataFile::Parsed> mParsed;
};
