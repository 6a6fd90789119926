#pragma once

#include <QString>
#include <QtGlobal>

// How large a list the data file holds, one bound that its writer and its
// reader share: at most MostItems() listed items, each stored in at most
// kLargestEntry bytes of text, beside the rest of the window's state, make a
// file of at most MaxFileSize() bytes. A save whose file would be larger is
// refused, and a larger file is not read, so every file the program saves it
// reads at the next launch. The main window refuses an add that would list
// more than MostItems() items before it takes any of them.
class DataFileBounds {
public:
    static constexpr int kMostItems = 100000;
    // The program's own entries take about 8 to 24 KB each, the stored
    // pictures most of it (a picture file's entry is the largest); the rest
    // is room for the larger icons of other themes.
    static constexpr qint64 kLargestEntry = 32000;
    // Of an entry, what the item's record may take, written as deep as the
    // window's state puts it; the rest is the view's (the item's place, size
    // and font). A record whose pictures would take more is stored without
    // them (ManagedFolder).
    static constexpr qint64 kLargestRecord = kLargestEntry - 2000;
    static constexpr int kRecordDepth = 6;
    // The window's frame and views and the password's digest.
    static constexpr qint64 kStateRoom = 1LL << 20;
    static constexpr qint64 kMaxFileSize = kMostItems * kLargestEntry + kStateRoom;

    // The bounds in force: the constants above unless a test lowered them.
    // Read from any thread.
    static int MostItems();
    static qint64 MaxFileSize();
    // A size as the user reads it: "3.2 GB".
    static QString SizeText(qint64 bytes);

    // Lowers both bounds while it lives (never above the constants), then
    // puts back those it found.
    class LoweredForTesting {
    public:
        LoweredForTesting(int items, qint64 fileBytes);
        ~LoweredForTesting();
        LoweredForTesting(const LoweredForTesting &) = delete;
        LoweredForTesting &operator=(const LoweredForTesting &) = delete;

    private:
        int mItems;
        qint64 mFileBytes;
    };
};
