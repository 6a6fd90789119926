#include "platform/graphics/TextWidthsAhead.h"

#include <QFontMetricsF>
#include <algorithm>

namespace {
// The set this thread reads now.
thread_local TextWidthsAhead *tCurrent = nullptr;

// Few threads: the machine is shared with the GUI thread's own work and with
// the other work of a launch.
constexpr unsigned kMostWorkers = 2;
constexpr std::size_t kFewestPerWorker = 32;
}

TextWidthsAhead::TextWidthsAhead(std::vector<Text> texts)
    : mEntries(std::make_unique<Entry[]>(texts.size())), mCount(texts.size()), mOuter(tCurrent)
{
    for (std::size_t i = 0; i < mCount; ++i) {
        mEntries[i].Source = std::move(texts[i]);
        mIndex.insert(mEntries[i].Source.String, i);
    }
    tCurrent = this;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto workers = std::min<std::size_t>({kMostWorkers, cores > 1 ? cores - 1 : 0, mCount / kFewestPerWorker});
    for (std::size_t i = 0; i < workers; ++i)
        mWorkers.emplace_back([this] { work(); });
}

TextWidthsAhead::~TextWidthsAhead()
{
    mStop = true;
    mWorkers.clear();   // joins
    tCurrent = mOuter;
}

double TextWidthsAhead::Measure(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

std::optional<double> TextWidthsAhead::Take(const QFont &font, const QString &text)
{
    if (!tCurrent)
        return std::nullopt;
    for (auto it = tCurrent->mIndex.constFind(text); it != tCurrent->mIndex.cend() && it.key() == text; ++it) {
        Entry &entry = tCurrent->mEntries[*it];
        if (entry.Source.Font == font)
            return tCurrent->take(entry);
    }
    return std::nullopt;
}

// Each worker takes the next text no one has claimed, in the order the GUI
// thread will ask for them.
void TextWidthsAhead::work()
{
    while (!mStop) {
        const std::size_t i = mNext.fetch_add(1);
        if (i >= mCount)
            return;
        Entry &entry = mEntries[i];
        int waiting = kWaiting;
        if (!entry.State.compare_exchange_strong(waiting, kClaimed))
            continue;
        entry.Width = Measure(entry.Source.Font, entry.Source.String);
        entry.State.store(kDone, std::memory_order_release);
        entry.State.notify_all();
    }
}

double TextWidthsAhead::take(Entry &entry)
{
    int state = kWaiting;
    if (entry.State.compare_exchange_strong(state, kClaimed)) {
        entry.Width = Measure(entry.Source.Font, entry.Source.String);
        entry.State.store(kDone, std::memory_order_release);
        return entry.Width;
    }
    while ((state = entry.State.load(std::memory_order_acquire)) == kClaimed)
        entry.State.wait(kClaimed, std::memory_order_acquire);
    return entry.Width;
}
