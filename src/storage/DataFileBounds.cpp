/*
 * Holds the two limits in force as process-wide atomics, so that any thread reads them without a
 * lock, while a scoped test object swaps smaller ones in.
 */
#include "storage/DataFileBounds.h"

#include <QLocale>
#include <algorithm>
#include <atomic>

namespace {
std::atomic<int> gMostItems{DataFileBounds::kMostItems};
std::atomic<qint64> gMaxFileSize{DataFileBounds::kMaxFileSize};

// The program's texts are English: their sizes are written as English
// writes them, whatever the system's locale.
QLocale textLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
}

int DataFileBounds::MostItems()
{
    return gMostItems.load(std::memory_order_relaxed);
}

qint64 DataFileBounds::MaxFileSize()
{
    return gMaxFileSize.load(std::memory_order_relaxed);
}

QString DataFileBounds::SizeText(qint64 bytes)
{
    return textLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

// Each exchange hands back the limit it found, so nested objects must end in reverse order.
// Arguments are clamped: 200000 items becomes 100000, -5 becomes 0.
DataFileBounds::LoweredForTesting::LoweredForTesting(int items, qint64 fileBytes)
    : mItems(gMostItems.exchange(std::clamp(items, 0, kMostItems))),
      mFileBytes(gMaxFileSize.exchange(std::clamp<qint64>(fileBytes, 0, kMaxFileSize)))
{
}

DataFileBounds::LoweredForTesting::~LoweredForTesting()
{
    gMostItems = mItems;
    gMaxFileSize = mFileBytes;
}
