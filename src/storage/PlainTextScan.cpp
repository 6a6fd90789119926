#include "storage/PlainTextScan.h"

#include "platform/core/XmlDocument.h"
#include "platform/core/Utf8Sequence.h"

#include <algorithm>
#include <array>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// ASCII bytes that text may hold as they are; everything else (markup,
// references, control characters, the start of a "]]>", every byte outside
// ASCII) is looked at on its own.
constexpr std::array<bool, 256> kPlainTextByte = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c)
        plain[std::size_t(c)] = true;
    plain['\t'] = plain['\n'] = true;
    plain['<'] = plain['&'] = plain[']'] = false;
    return plain;
}();

// A step cut short is tried again no sooner than this many bytes on.
constexpr std::size_t kLeastMore = 64;

// The first byte from `at` on that is not kPlainTextByte, or `end`. Text is
// most of what the scan goes through (the pictures' data above all): it is
// passed over sixteen bytes at a time where the processor can.
const char *plainTextEnd(const char *at, const char *end)
{
#if defined(__SSE2__)
    const __m128i below = _mm_set1_epi8(0x20), tab = _mm_set1_epi8('\t'), line = _mm_set1_epi8('\n');
    const __m128i del = _mm_set1_epi8(0x7F), lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'),
                  bracket = _mm_set1_epi8(']');
    for (; end - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        // Compared as signed, the bytes from 0x80 on are below 0x20 too.
        const __m128i control = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, tab), _mm_cmpeq_epi8(bytes, line)),
                                                 _mm_cmplt_epi8(bytes, below));
        const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, del), _mm_cmpeq_epi8(bytes, lt)),
                                           _mm_or_si128(_mm_cmpeq_epi8(bytes, amp), _mm_cmpeq_epi8(bytes, bracket)));
        if (const int odd = _mm_movemask_epi8(_mm_or_si128(control, marks)))
            return at + __builtin_ctz(unsigned(odd));
    }
#endif
    while (at < end && kPlainTextByte[static_cast<unsigned char>(*at)])
        ++at;
    return at;
}

bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// The characters XML allows, but for the carriage return, whose line ends a
// reader translates.
bool isXmlChar(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}
}

PlainTextScan::PlainTextScan(const char *text, std::size_t size, int maxDepth, Runs *runs, std::size_t runBytes)
    : mText(text), mSize(size), mAt(text), mEnd(text), mMaxDepth(maxDepth), mRuns(runs),
      mRunBytes(std::max<std::size_t>(runBytes, 1))
{
}

// Each step is taken against the end of what is there. One that fails, or
// that ends right at that end, may have been cut short: unless the text is
// whole it is taken back and taken again when more is there. Only the text
// between markups is kept as far as it was scanned, since it can be taken up
// again anywhere between its characters.
PlainTextScan::Outcome PlainTextScan::Advance(std::size_t available)
{
    available = std::min(available, mSize);
    if (mOutcome != Outcome::Scanning || (available < mSize && available < mWaitFor))
        return mOutcome;
    mEnd = mText + available;
    mWhole = available == mSize;
    for (;;) {
        Step step = Step::Go;
        switch (mPhase) {
        case Phase::Prolog: step = prolog(); break;
        case Phase::Content: step = content(); break;
        case Phase::Epilogue: step = epilogue(); break;
        }
        if (step == Step::Wait)
            return mOutcome;
        if (step == Step::Fail) {
            mOutcome = Outcome::NotPlain;
            return mOutcome;
        }
        if (mOutcome != Outcome::Scanning)
            return mOutcome;
    }
}

PlainTextScan::Step PlainTextScan::waitFrom(const char *from)
{
    mAt = from;
    mWaitFor = offset(from) + 2 * std::size_t(mEnd - from) + kLeastMore;
    return Step::Wait;
}

// At most the declaration, blanks and comments, and the root's start tag.
PlainTextScan::Step PlainTextScan::prolog()
{
    Change change;
    const bool ok = !(startsWith("<?xml") && !declaration()) && misc() && startsWith("<") && startElement(change);
    if (!mWhole && (!ok || mAt == mEnd)) {
        undo(change);
        return waitFrom(mText);
    }
    if (!ok)
        return Step::Fail;
    mPhase = mOpen.empty() ? Phase::Epilogue : Phase::Content;
    return Step::Go;
}

// The root's contents, one markup at a time, with the text before it.
PlainTextScan::Step PlainTextScan::content()
{
    while (!mOpen.empty()) {
        const char *from = mAt;
        const bool ok = text();
        if (ok && mAt == mEnd) {
            if (mWhole)
                return Step::Fail;
            mWaitFor = 0;   // taken up again where it stopped
            return Step::Wait;
        }
        if (!ok)
            return mWhole ? Step::Fail : waitFrom(from);
        from = mAt;
        Change change;
        const bool marked = markup(change);
        if (!mWhole && (!marked || mAt == mEnd)) {
            undo(change);
            return waitFrom(from);
        }
        if (!marked)
            return Step::Fail;
        if (change.popped)
            elementEnded();
        else if (change.emptyElement)
            childEnded(offset(mAt));
    }
    mPhase = Phase::Epilogue;
    return Step::Go;
}

// Blanks and comments after the root, up to the end of the whole text.
PlainTextScan::Step PlainTextScan::epilogue()
{
    if (!mWhole) {
        mWaitFor = mSize;
        return Step::Wait;
    }
    mOutcome = misc() && mAt == mEnd ? Outcome::Plain : Outcome::NotPlain;
    return Step::Go;
}

bool PlainTextScan::markup(Change &change)
{
    if (startsWith("</")) {
        if (!endTag(mOpen.back()))
            return false;
        change.popped = true;
        change.name = mOpen.back();
        change.contentStart = mContentStart.back();
        mOpen.pop_back();
        mContentStart.pop_back();
        return true;
    }
    if (startsWith("<!--"))
        return comment();
    if (startsWith("<![CDATA["))
        return cdata();
    return startElement(change);
}

void PlainTextScan::undo(const Change &change)
{
    if (change.pushed) {
        mOpen.pop_back();
        mContentStart.pop_back();
    } else if (change.popped) {
        mOpen.push_back(change.name);
        mContentStart.push_back(change.contentStart);
    }
}

// An element ended: the array whose entries are marked off, or an entry of
// the element around it.
void PlainTextScan::elementEnded()
{
    if (mArrayLevel > 0 && !mArrayDone && int(mOpen.size()) + 1 == mArrayLevel) {
        mArrayDone = true;
        if (mLastEntryEnd > mRunFrom)
            mRuns->Run(mRunFrom, mLastEntryEnd);
        return;
    }
    childEnded(offset(mAt));
}

void PlainTextScan::childEnded(std::size_t at)
{
    if (!mRuns || mArrayDone || mOpen.empty())
        return;
    const int level = int(mOpen.size());
    if (mArrayLevel == 0) {
        if (mOpen.back() != "array" || at - mContentStart.back() < mRunBytes)
            return;
        mArrayLevel = level;
        mRunFrom = mContentStart.back();
        mRuns->Found(offset(mOpen.back().data()), mRunFrom, level, mOpen.front());
    }
    if (level != mArrayLevel)
        return;
    mLastEntryEnd = at;
    if (at - mRunFrom >= runBytesAt(at)) {
        mRuns->Run(mRunFrom, at);
        mRunFrom = at;
    }
}

// The runs grow shorter toward the end of the text: the last one is handed
// on only once the array has ended, when the text is nearly all there, and
// what is read after it then waits for it.
std::size_t PlainTextScan::runBytesAt(std::size_t at) const
{
    return std::clamp((mSize - at) / 4, std::max<std::size_t>(mRunBytes / 16, 1), mRunBytes);
}

bool PlainTextScan::startsWith(std::string_view s) const
{
    return std::size_t(mEnd - mAt) >= s.size() && std::string_view(mAt, s.size()) == s;
}

bool PlainTextScan::skip(std::string_view s)
{
    if (!startsWith(s))
        return false;
    mAt += s.size();
    return true;
}

bool PlainTextScan::blanks()
{
    const char *from = mAt;
    while (mAt < mEnd && isBlank(*mAt))
        ++mAt;
    return mAt != from;
}

// `name="value"` with one of the given values, after a blank.
bool PlainTextScan::pseudoAttribute(std::string_view name, std::initializer_list<std::string_view> values)
{
    if (!blanks() || !skip(name))
        return false;
    blanks();
    if (!skip("="))
        return false;
    blanks();
    if (mAt == mEnd || (*mAt != '"' && *mAt != '\''))
        return false;
    const char quote = *mAt++;
    for (std::string_view v : values) {
        if (startsWith(v) && std::size_t(mEnd - mAt) > v.size() && mAt[v.size()] == quote) {
            mAt += v.size() + 1;
            return true;
        }
    }
    return false;
}

bool PlainTextScan::declaration()
{
    mAt += 5;
    if (!pseudoAttribute("version", {"1.0"}))
        return false;
    const char *mark = mAt;
    if (!pseudoAttribute("encoding", {"UTF-8", "utf-8"}))
        mAt = mark;
    mark = mAt;
    if (!pseudoAttribute("standalone", {"yes", "no"}))
        mAt = mark;
    blanks();
    return skip("?>");
}

// Blanks and comments.
bool PlainTextScan::misc()
{
    for (;;) {
        blanks();
        if (!startsWith("<!--"))
            return true;
        if (!comment())
            return false;
    }
}

// One character outside plain ASCII: a whole UTF-8 sequence of an XML
// character.
bool PlainTextScan::character()
{
    std::uint32_t code = 0;
    const int length = Utf8SequenceAt(reinterpret_cast<const unsigned char *>(mAt),
                                      reinterpret_cast<const unsigned char *>(mEnd), code);
    if (length == 0 || !isXmlChar(code))
        return false;
    mAt += length;
    return true;
}

// A reference after "&": a predefined entity or a character reference to an
// XML character, no lower than `least` when it is not a tab or a line break.
bool PlainTextScan::reference(unsigned least)
{
    ++mAt;
    for (std::string_view entity : {"lt;", "gt;", "amp;", "quot;", "apos;"})
        if (skip(entity))
            return true;
    if (!skip("#"))
        return false;
    const bool hex = skip("x");
    std::uint32_t code = 0;
    int digits = 0;
    for (; mAt < mEnd && *mAt != ';'; ++mAt, ++digits) {
        const char c = *mAt;
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0 || digits >= 7)
            return false;
        code = code * (hex ? 16 : 10) + std::uint32_t(d);
    }
    // A carriage return by reference is kept as it is, unlike a written one.
    if (!skip(";") || digits == 0 || !(isXmlChar(code) || code == 0xD))
        return false;
    return code >= least || code == 0x9 || code == 0xA;
}

// Characters up to the next markup, or the end.
bool PlainTextScan::text()
{
    for (;;) {
        mAt = plainTextEnd(mAt, mEnd);
        if (mAt == mEnd || *mAt == '<')
            return true;
        if (*mAt == '&') {
            if (!reference(0))
                return false;
        } else if (*mAt == ']') {
            if (startsWith("]]>"))
                return false;
            // A "]" as the last byte there may begin a "]]>": looked at again
            // with what follows it.
            if (!mWhole && mEnd - mAt < 3)
                return false;
            ++mAt;
        } else if (!character()) {
            return false;
        }
    }
}

// Characters up to `end`, which is passed over; false when `forbidden` comes
// first, or a character that is not plain.
bool PlainTextScan::rawUntil(std::string_view end, std::string_view forbidden)
{
    for (;;) {
        if (mAt == mEnd)
            return false;
        if (skip(end))
            return true;
        if (!forbidden.empty() && startsWith(forbidden))
            return false;
        if (*mAt == '\r' || !character())
            return false;
    }
}

bool PlainTextScan::comment()
{
    mAt += 4;
    return rawUntil("-->", "--");
}

bool PlainTextScan::cdata()
{
    mAt += 9;
    return rawUntil("]]>", {});
}

bool PlainTextScan::name(std::string_view &out)
{
    const char *from = mAt;
    if (mAt == mEnd || !isNameStart(*mAt))
        return false;
    while (mAt < mEnd && isNameChar(*mAt))
        ++mAt;
    out = std::string_view(from, std::size_t(mAt - from));
    return true;
}

bool PlainTextScan::attributeValue()
{
    if (mAt == mEnd || (*mAt != '"' && *mAt != '\''))
        return false;
    const char quote = *mAt++;
    for (;;) {
        if (mAt == mEnd)
            return false;
        const char c = *mAt;
        if (c == quote) {
            ++mAt;
            return true;
        }
        if (c == '<' || c == '\t' || c == '\n' || c == '\r')
            return false;
        if (c == '&' ? !reference(0x20) : !character())
            return false;
    }
}

// A start tag after "<"; `empty` for one that closes itself.
bool PlainTextScan::startTag(std::string_view &tagName, bool &empty)
{
    ++mAt;
    if (!name(tagName))
        return false;
    mAttributes.clear();
    for (;;) {
        const bool blank = blanks();
        if (skip("/>")) {
            empty = true;
            return true;
        }
        if (skip(">")) {
            empty = false;
            return true;
        }
        std::string_view attribute;
        if (!blank || !name(attribute) || int(mAttributes.size()) >= XmlDocument::kMaxParseAttributes)
            return false;
        // Against at most kMaxParseAttributes others: the check costs a bounded
        // amount for each attribute, however long the tag.
        for (std::string_view seen : mAttributes)
            if (seen == attribute)
                return false;
        mAttributes.push_back(attribute);
        blanks();
        if (!skip("="))
            return false;
        blanks();
        if (!attributeValue())
            return false;
    }
}

bool PlainTextScan::endTag(std::string_view open)
{
    mAt += 2;
    std::string_view closing;
    if (!name(closing) || closing != open)
        return false;
    blanks();
    return skip(">");
}

bool PlainTextScan::startElement(Change &change)
{
    std::string_view tagName;
    bool empty = false;
    if (int(mOpen.size()) + 1 > mMaxDepth || !startTag(tagName, empty))
        return false;
    if (empty) {
        change.emptyElement = true;
        return true;
    }
    change.pushed = true;
    mOpen.push_back(tagName);
    mContentStart.push_back(offset(mAt));
    return true;
}
