#include "storage/XmlPlainText.h"

#include <array>
#include <cstdint>
#include <vector>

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

class Scanner {
public:
    Scanner(std::string_view text, int maxDepth)
        : mAt(text.data()), mEnd(text.data() + text.size()), mMaxDepth(maxDepth)
    {
    }

    bool Document()
    {
        if (startsWith("<?xml") && !declaration())
            return false;
        if (!misc() || !element())
            return false;
        return misc() && mAt == mEnd;
    }

private:
    bool startsWith(std::string_view s) const
    {
        return std::size_t(mEnd - mAt) >= s.size() && std::string_view(mAt, s.size()) == s;
    }

    bool skip(std::string_view s)
    {
        if (!startsWith(s))
            return false;
        mAt += s.size();
        return true;
    }

    bool blanks()
    {
        const char *from = mAt;
        while (mAt < mEnd && isBlank(*mAt))
            ++mAt;
        return mAt != from;
    }

    // `name="value"` with one of the given values, after a blank.
    bool pseudoAttribute(std::string_view name, std::initializer_list<std::string_view> values)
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

    bool declaration()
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
    bool misc()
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
    bool character()
    {
        const auto byte = [this](std::ptrdiff_t i) { return std::uint32_t(static_cast<unsigned char>(mAt[i])); };
        const std::uint32_t lead = byte(0);
        int length = 0;
        std::uint32_t code = 0, least = 0;
        if (lead < 0x80) {
            length = 1, code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (mEnd - mAt < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((byte(i) & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (byte(i) & 0x3F);
        }
        if (code < least || !isXmlChar(code))
            return false;
        mAt += length;
        return true;
    }

    // A reference after "&": a predefined entity or a character reference to
    // an XML character, no lower than `least` when it is not a tab or a line
    // break.
    bool reference(std::uint32_t least)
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
    bool text()
    {
        for (;;) {
            while (mAt < mEnd && kPlainTextByte[static_cast<unsigned char>(*mAt)])
                ++mAt;
            if (mAt == mEnd || *mAt == '<')
                return true;
            if (*mAt == '&') {
                if (!reference(0))
                    return false;
            } else if (*mAt == ']') {
                if (startsWith("]]>"))
                    return false;
                ++mAt;
            } else if (!character()) {
                return false;
            }
        }
    }

    // Characters up to `end`, which is passed over; false when `forbidden`
    // comes first, or a character that is not plain.
    bool rawUntil(std::string_view end, std::string_view forbidden)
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

    bool comment()
    {
        mAt += 4;
        return rawUntil("-->", "--");
    }

    bool cdata()
    {
        mAt += 9;
        return rawUntil("]]>", {});
    }

    bool name(std::string_view &out)
    {
        const char *from = mAt;
        if (mAt == mEnd || !isNameStart(*mAt))
            return false;
        while (mAt < mEnd && isNameChar(*mAt))
            ++mAt;
        out = std::string_view(from, std::size_t(mAt - from));
        return true;
    }

    bool attributeValue()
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
    bool startTag(std::string_view &tagName, bool &empty)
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
            if (!blank || !name(attribute))
                return false;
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

    bool endTag(std::string_view open)
    {
        mAt += 2;
        std::string_view closing;
        if (!name(closing) || closing != open)
            return false;
        blanks();
        return skip(">");
    }

    // The document's element with everything in it, the open elements kept
    // on a stack of their own rather than the call stack.
    bool element()
    {
        std::vector<std::string_view> open;
        if (!startsWith("<") || !startElement(open))
            return false;
        while (!open.empty()) {
            if (!text() || mAt == mEnd)
                return false;
            if (startsWith("</")) {
                if (!endTag(open.back()))
                    return false;
                open.pop_back();
            } else if (startsWith("<!--")) {
                if (!comment())
                    return false;
            } else if (startsWith("<![CDATA[")) {
                if (!cdata())
                    return false;
            } else if (!startElement(open)) {
                return false;
            }
        }
        return true;
    }

    bool startElement(std::vector<std::string_view> &open)
    {
        std::string_view tagName;
        bool empty = false;
        if (int(open.size()) + 1 > mMaxDepth || !startTag(tagName, empty))
            return false;
        if (!empty)
            open.push_back(tagName);
        return true;
    }

    const char *mAt;
    const char *mEnd;
    int mMaxDepth;
    std::vector<std::string_view> mAttributes;
};
}

bool XmlPlainText::IsPlain(std::string_view text, int maxDepth)
{
    return Scanner(text, maxDepth).Document();
}
