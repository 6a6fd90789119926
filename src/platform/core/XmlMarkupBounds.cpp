#include "platform/core/XmlMarkupBounds.h"

#include "platform/core/XmlDocument.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstddef>
#include <string_view>

namespace {
// The markup of a text of `Unit`s, one markup after another. Each is told
// apart by its ASCII characters alone, and passed over whole: a comment, a
// section or a quoted value may hold any "<" or ">". Every step moves on, so
// the walk takes a time linear in the text's size.
template <typename Unit>
class MarkupWalk {
public:
    MarkupWalk(const Unit *text, std::size_t size) : mText(text), mEnd(text + size) {}

    // Where the first refused markup starts, in units; -1 when there is none.
    qint64 FirstRefused() const
    {
        for (const Unit *at = mText; (at = std::find(at, mEnd, Unit('<'))) != mEnd;) {
            bool refused = false;
            const Unit *next = markup(at, refused);
            if (refused)
                return at - mText;
            at = next;
        }
        return -1;
    }

private:
    static bool is(Unit u, char c) { return u == Unit(static_cast<unsigned char>(c)); }

    bool startsWith(const Unit *at, std::string_view s) const
    {
        return std::size_t(mEnd - at) >= s.size()
            && std::equal(s.begin(), s.end(), at, [](char c, Unit u) { return is(u, c); });
    }

    // Just past the first `s` from `at` on; the end when there is none.
    const Unit *past(const Unit *at, std::string_view s) const
    {
        const Unit *found = std::search(at, mEnd, s.begin(), s.end(), is);
        return found == mEnd ? mEnd : found + s.size();
    }

    // Just past the quoted text that opens at `at`.
    const Unit *pastQuoted(const Unit *at) const
    {
        const Unit *close = std::find(at + 1, mEnd, *at);
        return close == mEnd ? mEnd : close + 1;
    }

    // The markup at `at` (a "<"), up to its end; `refused` when it is.
    const Unit *markup(const Unit *at, bool &refused) const
    {
        if (startsWith(at, "<!--"))
            return past(at + 4, "-->");
        if (startsWith(at, "<![CDATA["))
            return past(at + 9, "]]>");
        if (startsWith(at, "<?"))
            return past(at + 2, "?>");
        if (startsWith(at, "<!"))
            return declaration(at + 2, refused);
        if (startsWith(at, "</"))
            return past(at + 2, ">");
        return startTag(at + 1, refused);
    }

    // A declaration up to its ">"; an internal subset, in brackets, is
    // refused.
    const Unit *declaration(const Unit *at, bool &refused) const
    {
        while (at != mEnd) {
            if (is(*at, '"') || is(*at, '\'')) {
                at = pastQuoted(at);
            } else if (is(*at, '[')) {
                refused = true;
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
    const Unit *startTag(const Unit *at, bool &refused) const
    {
        int attributes = 0;
        while (at != mEnd) {
            if (is(*at, '"') || is(*at, '\'')) {
                if (++attributes > XmlDocument::kMaxParseAttributes) {
                    refused = true;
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

    const Unit *mText;
    const Unit *mEnd;
};

bool isWide(QStringConverter::Encoding encoding)
{
    switch (encoding) {
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE: return true;
    default: return false;
    }
}
}

// A text in bytes of which ASCII is ASCII (UTF-8 and every encoding of a
// single byte) is walked where it lies; one in UTF-16 or UTF-32 is decoded
// first, its byte-order mark kept as a character, so that the bytes of the
// text before the markup are the encoding of the characters before it.
qint64 XmlMarkupBounds::FirstRefused(QByteArrayView text)
{
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(text, u'<');
    if (!encoding || !isWide(*encoding))
        return MarkupWalk<char>(text.data(), std::size_t(text.size())).FirstRefused();
    QStringDecoder decode(*encoding, QStringConverter::Flag::ConvertInitialBom);
    const QString units = decode(text);
    const qint64 at =
        MarkupWalk<char16_t>(reinterpret_cast<const char16_t *>(units.constData()), std::size_t(units.size()))
            .FirstRefused();
    if (at < 0)
        return -1;
    QStringEncoder encode(*encoding);
    const QByteArray before = encode(QStringView(units).first(at));
    return before.size();
}
