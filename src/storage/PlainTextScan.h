#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The check of XmlPlainText made as the text comes in: the scan goes as far as
// the bytes that are there take it, and on from there when more of them are.
// Its answer for the whole text is IsPlain's.
//
// On its way it marks off the entries of the first "array" element that grows
// large in runs of whole child elements, each handed on once it has been
// scanned, so that it can be parsed while the rest of the text is still to
// come. A run holds the child elements whole, with the text and comments
// between them; the runs follow each other from the array's first byte of
// content to the end of its last entry.
class PlainTextScan {
public:
    class Runs {
    public:
        virtual ~Runs() = default;
        // The array is `level` elements deep (the root is 1) under a root of
        // the given name; its name lies at `nameAt` and its content starts at
        // `contentStart`. Once, before its first run.
        virtual void Found(std::size_t nameAt, std::size_t contentStart, int level, std::string_view root) = 0;
        // The bytes [from, to) hold the array's next entries.
        virtual void Run(std::size_t from, std::size_t to) = 0;
    };
    enum class Outcome { Scanning, Plain, NotPlain };

    // A scan of the `size` bytes at `text`; runs of at least `runBytes` go to
    // `runs` when it is given; shorter ones, down to a sixteenth of that,
    // near the text's end.
    PlainTextScan(const char *text, std::size_t size, int maxDepth, Runs *runs = nullptr, std::size_t runBytes = 0);

    // Scans on through the text's first `available` bytes, which must not
    // change from now on; the outcome is known once they are all of it.
    Outcome Advance(std::size_t available);

private:
    enum class Step { Go, Wait, Fail };
    enum class Phase { Prolog, Content, Epilogue };
    // What a markup did to the open elements, so that it can be taken back.
    struct Change {
        bool pushed = false;
        bool popped = false;
        bool emptyElement = false;
        std::string_view name;
        std::size_t contentStart = 0;
    };

    // The steps are inlined where they are taken: the scan runs through every
    // byte of the text.
    Step prolog();
    Step content();
    Step epilogue();
    inline Step waitFrom(const char *from);
    inline bool markup(Change &change);
    inline void undo(const Change &change);
    inline void childEnded(std::size_t at);
    inline void elementEnded();
    std::size_t runBytesAt(std::size_t at) const;

    inline bool startsWith(std::string_view s) const;
    inline bool skip(std::string_view s);
    inline bool blanks();
    bool pseudoAttribute(std::string_view name, std::initializer_list<std::string_view> values);
    bool declaration();
    bool misc();
    inline bool character();
    inline bool reference(unsigned least);
    inline bool text();
    inline bool rawUntil(std::string_view end, std::string_view forbidden);
    inline bool comment();
    inline bool cdata();
    inline bool name(std::string_view &out);
    inline bool attributeValue();
    inline bool startTag(std::string_view &tagName, bool &empty);
    inline bool endTag(std::string_view open);
    inline bool startElement(Change &change);
    std::size_t offset(const char *at) const { return std::size_t(at - mText); }

    const char *mText;
    std::size_t mSize;
    const char *mAt;
    const char *mEnd;
    bool mWhole = false;
    int mMaxDepth;
    Phase mPhase = Phase::Prolog;
    Outcome mOutcome = Outcome::Scanning;
    // A step cut short by the end of what is there is scanned again from its
    // start once this much is there: twice as far as before, so that a long
    // comment or section is not scanned over and over.
    std::size_t mWaitFor = 0;
    std::vector<std::string_view> mOpen;
    std::vector<std::size_t> mContentStart;   // of each open element
    std::vector<std::string_view> mAttributes;

    Runs *mRuns;
    std::size_t mRunBytes;
    int mArrayLevel = 0;   // of the array whose entries are marked off; 0 before it is found
    bool mArrayDone = false;
    std::size_t mRunFrom = 0;
    std::size_t mLastEntryEnd = 0;
};
