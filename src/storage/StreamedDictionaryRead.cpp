#include "storage/StreamedDictionaryRead.h"

#include "platform/core/Collection.h"
#include "platform/core/Exceptions.h"
#include "platform/core/HeapRoom.h"
#include "platform/core/XmlDocument.h"
#include "platform/threads/CooperativeYield.h"
#include "storage/XmlDictionaryValues.h"

#include <string>

namespace {
// A worker's room is made ready for shares from this size on.
constexpr std::size_t kRoomFrom = 256 * 1024;

// The runs, as the scan marked them off, do not read as the whole text would:
// it is read whole instead.
struct NotAlike {};
}

// Each worker's share of what the values take in the heap: a little less than
// their text (the pictures of one look are decoded once).
StreamedDictionaryRead::StreamedDictionaryRead(int workers, std::size_t expected, std::size_t runBytes)
    : mThreads(std::max(workers, 1)), mRunBytes(runBytes),
      mWorkers(unsigned(std::max(workers, 0)),
               [this, share = expected / std::size_t(mThreads) * 3 / 4] { work(share); })
{
}

StreamedDictionaryRead::~StreamedDictionaryRead()
{
    stop();
}

void StreamedDictionaryRead::release()
{
    {
        const std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWork.notify_all();
}

void StreamedDictionaryRead::stop()
{
    release();
    mWorkers.Join();
}

void StreamedDictionaryRead::work(std::size_t share)
{
    NeverYieldOnThisThread();
    HeapRoom::Prepare(share);
    // Each run's nodes take the room of the one before (ReadEntries gives it
    // back): room for a run is enough, in small pages, which cost less than a
    // huge page to fault in at this size, and is faulted in ahead.
    std::optional<PugiDictionaryReader::Room> room;
    if (share >= kRoomFrom)
        room.emplace(mRunBytes, PugiDictionaryReader::Room::kPerTextByte * mRunBytes);
    PugiDictionaryReader reader;
    std::unique_lock lock(mMutex);
    for (;;) {
        mWork.wait(lock, [this] { return mStopping || mNext < mPieces.size(); });
        if (mStopping)
            return;
        Piece &piece = mPieces[mNext++];
        const int depth = mDepth;
        lock.unlock();
        reader.ReadEntries(mText + piece.from, piece.to - piece.from, depth, piece.entries);
        lock.lock();
        ++mRead;
        mDone.notify_all();
    }
}

void StreamedDictionaryRead::Follow(char *text, std::size_t size, std::size_t plain)
{
    if (!mScan) {
        mText = text;
        mSize = size;
        mScan.emplace(text, size, XmlDocument::kMaxParseDepth, static_cast<PlainTextScan::Runs *>(this), mRunBytes);
    }
    mOutcome = mScan->Advance(plain);
}

// The depth of the array's entries as the reading would meet them: under a
// property list's root its first dictionary is the top level.
void StreamedDictionaryRead::Found(std::size_t nameAt, std::size_t contentStart, int level, std::string_view root)
{
    const std::lock_guard lock(mMutex);
    mFound = true;
    mNameAt = nameAt;
    mContentStart = contentStart;
    mDepth = root == "plist" ? level - 1 : level;
}

void StreamedDictionaryRead::Run(std::size_t from, std::size_t to)
{
    {
        const std::lock_guard lock(mMutex);
        mPieces.push_back(Piece{from, to, {}});
    }
    mWork.notify_one();
}

std::optional<bool> StreamedDictionaryRead::LoadRuns(Dictionary &dictionary, char *text, std::size_t size)
{
    Follow(text, size, size);
    if (mOutcome == PlainTextScan::Outcome::Plain && !mPieces.empty()) {
        try {
            // The text around the runs is as it was first: their parses
            // write within them only.
            if (const std::optional<bool> loaded = loadAround(dictionary, text, size)) {
                // Every run is read: the workers end meanwhile, and are
                // joined when this reading ends.
                release();
                return *loaded;
            }
        } catch (const NotAlike &) {
        }
    }
    stop();
    return std::nullopt;
}

// The document with the runs left out, the array's leading entries taken
// from them where the reading comes to the array. Nil when the array is
// not read as a collection at the depth the runs were read at.
std::optional<bool> StreamedDictionaryRead::loadAround(Dictionary &dictionary, const char *text, std::size_t size)
{
    const std::size_t runsEnd = mPieces.back().to;
    std::string around(text, mContentStart);
    around.append(text + runsEnd, size - runsEnd);
    PugiDictionaryReader reader(mThreads);
    reader.TakeLeadingEntries(around.data() + mNameAt,
                              [this](int depth, Collection &storage) { return leading(depth, storage); });
    bool alike = true;
    const bool loaded = XmlDictionaryValues::ReadAside(dictionary, [&](const Variant &into) {
        try {
            const bool read = reader.Read(around.data(), around.size(), into);
            alike = !read || reader.TookLeadingEntries();
            return read && alike;
        } catch (const XmlException &) {
            alike = !reader.ParseFailed();
            throw;
        }
    });
    if (!alike)
        return std::nullopt;
    return loaded;
}

// The runs' entries in order, once every run is read; a key pending from one
// run turns the next run's leading key into a value, which its reading did
// not know: then nothing is alike.
bool StreamedDictionaryRead::leading(int depth, Collection &storage)
{
    if (depth != mDepth)
        throw NotAlike();
    std::unique_lock lock(mMutex);
    // The workers read every run: this thread's heap is not ready for parses,
    // and a run read here took from twice to ten times as long as on a
    // worker, which ends the reading later than waiting for the workers'
    // backlog. Only without workers are the runs read here.
    std::optional<PugiDictionaryReader> own;
    while (!mWorkers.Started() && mNext < mPieces.size()) {
        Piece &piece = mPieces[mNext++];
        lock.unlock();
        if (!own)
            own.emplace();
        own->ReadEntries(mText + piece.from, piece.to - piece.from, mDepth, piece.entries);
        lock.lock();
        ++mRead;
    }
    mDone.wait(lock, [this] { return mRead == mPieces.size(); });
    lock.unlock();
    for (const Piece &piece : mPieces)
        if (!piece.entries.Parsed)
            throw NotAlike();
    bool pending = false;
    for (const Piece &piece : mPieces) {
        const PugiDictionaryReader::Entries &entries = piece.entries;
        if (pending && entries.StartsWithKey)
            throw NotAlike();
        if (entries.Failure)
            std::rethrow_exception(entries.Failure);
        for (const Variant &value : entries.Values)
            storage.Add(value);
        if (entries.Elements)
            pending = entries.EndsWithKey;
    }
    return pending;
}
