#include "platform/core/XmlMarkupBounds.h"

#include "platform/core/XmlDocument.h"
#include "platform/core/XmlEncoding.h"

#include <QString>
#include <algorithm>
#include <cstddef>
#include <string_view>

namespace {
// The markup of a UTF-8 text, one markup after another. Each is told apart
// by its ASCII characters alone, and passed over whole: a comment, a section
// or a quoted value may hold any "<" or ">". Every step moves on, so the walk
// takes a time linear in the text's size.
class MarkupWalk {
public:
    // The text's first `start` bytes are its byte-order mark.
    MarkupWalk(const char *text, std::size_t size, std::size_t start)
        : mText(text), mStart(text + start), mEnd(text + size)
    {
    }

    // The first refused markup; none when there is none.
    XmlMarkupBounds::Refusal FirstRefused() const
    {
        for (const char *at = mStart; (at = std::find(at, mEnd, '<')) != mEnd;) {
            Refused refused = Refused::Nothing;
            const char *next = markup(at, refused);
            if (refused != Refused::Nothing)
                return {at - mText, refused};
            at = next;
        }
        return {};
    }

private:
    using Refused = XmlMarkupBounds::Refused;

    static bool is(char u, char c) { return u == c; }

    bool startsWith(const char *at, std::string_view s) const
    {
        return std::size_t(mEnd - at) >= s.size() && std::equal(s.begin(), s.end(), at);
    }

    // Just past the first `s` from `at` on; the end when there is none.
    const char *past(const char *at, std::string_view s) const
    {
        const char *found = std::search(at, mEnd, s.begin(), s.end(), is);
        return found == mEnd ? mEnd : found + s.size();
    }

    // Just past the quoted text that opens at `at`.
    const char *pastQuoted(const char *at) const
    {
        const char *close = std::find(at + 1, mEnd, *at);
        return close == mEnd ? mEnd : close + 1;
    }

    // The markup at `at` (a "<"), up to its end; `refused` says what it is
    // when it is refused. A declaration anywhere but at the start is: the
    // start's alone is the one whose encoding was checked.
    const char *markup(const char *at, Refused &refused) const
    {
        if (startsWith(at, "<!--"))
            return past(at + 4, "-->");
        if (startsWith(at, "<![CDATA["))
            return past(at + 9, "]]>");
        if (startsWith(at, "<?")) {
            if (at != mStart && startsWith(at, "<?xml") && mEnd - at > 5 && (isBlank(at[5]) || at[5] == '?')) {
                refused = Refused::Declaration;
                return at;
            }
            return past(at + 2, "?>");
        }
        if (startsWith(at, "<!"))
            return declaration(at + 2, refused);
        if (startsWith(at, "</"))
            return past(at + 2, ">");
        return startTag(at + 1, refused);
    }

    // A declaration up to its ">"; an internal subset, in brackets, is
    // refused.
    const char *declaration(const char *at, Refused &refused) const
    {
        while (at != mEnd) {
            if (is(*at, '"') || is(*at, '\'')) {
                at = pastQuoted(at);
            } else if (is(*at, '[')) {
                refused = Refused::InternalSubset;
                return at;
            } else if (is(*at, '>')) {
                return at + 1;
            } else {
                ++at;
            }
        }
        return at;
    }

    // A start tag up to its ">", its attributes counted by their quoted
    // values.
    const char *startTag(const char *at, Refused &refused) const
    {
        int attributes = 0;
        while (at != mEnd) {
            if (is(*at, '"') || is(*at, '\'')) {
                if (++attributes > XmlDocument::kMaxParseAttributes) {
                    refused = Refused::Attributes;
                    return at;
                }
                at = pastQuoted(at);
            } else if (is(*at, '>')) {
                return at + 1;
            } else if (is(*at, '<')) {
                return at;   // no tag after all: the parser tells what it is
            } else {
                ++at;
            }
        }
        return at;
    }

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    const char *mText;
    const char *mStart;
    const char *mEnd;
};
}

// The encoding first: the markup is looked for only in the bytes before
// the text stops being UTF-8, which are the characters the parser reads.
XmlMarkupBounds::Refusal XmlMarkupBounds::FirstRefusal(QByteArrayView text)
{
    const qint64 notUtf8 = XmlEncoding::FirstNotUtf8(text);
    const qsizetype read = notUtf8 < 0 ? text.size() : qsizetype(notUtf8);
    const Refusal markup =
        MarkupWalk(text.data(), std::size_t(read), std::size_t(std::min(XmlEncoding::MarkLength(text), read)))
            .FirstRefused();
    if (markup.What != Refused::Nothing || notUtf8 < 0)
        return markup;
    return {notUtf8, Refused::Encoding};
}

qint64 XmlMarkupBounds::FirstRefused(QByteArrayView text)
{
    return FirstRefusal(text).At;
}

QString XmlMarkupBounds::Describe(Refused what)
{
    switch (what) {
    case Refused::Nothing: break;
    case Refused::Encoding: return QStringLiteral("text that is not UTF-8, or is declared in another encoding");
    case Refused::Declaration: return QStringLiteral("an XML declaration elsewhere than at the start");
    case Refused::Attributes:
        return QStringLiteral("an element of more than %1 attributes").arg(XmlDocument::kMaxParseAttributes);
    case Refused::InternalSubset: return QStringLiteral("declarations inside the document type");
    }
    return {};
}
