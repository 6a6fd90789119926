#pragma once

#include "platform/core/Dictionary.h"
#include "platform/threads/ChainedThreads.h"
#include "storage/PlainTextScan.h"
#include "storage/PugiDictionaryReader.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>

class Collection;

// A large text read into dictionaries while it is still being deciphered.
// The text is told to be plain XML as it becomes plain (PlainTextScan); the
// entries of its large item list are parsed and read in runs on worker
// threads as soon as each run is plain, and the rest of the document around
// them is read once the text is whole. The answer is the one that
// XMLDictionary::LoadText gives for the whole text: whatever the scan cannot
// vouch for is left to be read that way, from the text as it was first.
class StreamedDictionaryRead : private PlainTextScan::Runs {
public:
    // The entries are parsed in runs of about this many bytes, shorter ones
    // toward the end of the text.
    static constexpr std::size_t kRunBytes = 128 * 1024;

    // Starts `workers` threads, which make their room ready for their share
    // of a text of about `expected` bytes and wait for runs meanwhile. The
    // first of them starts the others, so that the caller goes on to read the
    // text sooner. Without workers the runs are read by Load.
    StreamedDictionaryRead(int workers, std::size_t expected, std::size_t runBytes = kRunBytes);
    // Stops the workers (a run being read is finished) and joins them.
    ~StreamedDictionaryRead() override;
    StreamedDictionaryRead(const StreamedDictionaryRead &) = delete;
    StreamedDictionaryRead &operator=(const StreamedDictionaryRead &) = delete;

    // The first `plain` bytes of the `size` bytes at `text` are plain now,
    // and no longer written but by this reading; the same text every time.
    void Follow(char *text, std::size_t size, std::size_t plain);
    // The whole text into `dictionary`, as XMLDictionary::LoadText reads it,
    // from the runs and the text around them; nothing when it cannot be read
    // that way, and the text is then to be read whole from where it came
    // (the runs' parses may have written into it: see TextWrittenInto). The
    // text is spent. The workers are told to end once the runs are read, and
    // joined when this reading ends.
    std::optional<bool> LoadRuns(Dictionary &dictionary, char *text, std::size_t size);
    // Whether the runs' parses may have written into the text.
    bool TextWrittenInto() const { return !mPieces.empty(); }

private:
    struct Piece {
        std::size_t from = 0, to = 0;
        PugiDictionaryReader::Entries entries;
    };

    void Found(std::size_t nameAt, std::size_t contentStart, int level, std::string_view root) override;
    void Run(std::size_t from, std::size_t to) override;
    void work(std::size_t share);
    std::optional<bool> loadAround(Dictionary &dictionary, const char *text, std::size_t size);
    bool leading(int depth, Collection &storage);
    void release();
    void stop();

    int mThreads;
    std::size_t mRunBytes;
    char *mText = nullptr;
    std::size_t mSize = 0;
    std::optional<PlainTextScan> mScan;
    PlainTextScan::Outcome mOutcome = PlainTextScan::Outcome::Scanning;
    bool mFound = false;
    std::size_t mNameAt = 0;
    std::size_t mContentStart = 0;
    int mDepth = 0;

    std::mutex mMutex;
    std::condition_variable mWork;   // a run to read, or the end
    std::condition_variable mDone;   // a run read
    std::deque<Piece> mPieces;       // in the order of the text
    std::size_t mNext = 0;           // the first run not taken
    std::size_t mRead = 0;           // the runs read
    bool mStopping = false;
    ChainedThreads mWorkers;   // last: they start once the rest is in place
};
