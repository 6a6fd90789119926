#include "platform/core/XmlEncoding.h"

#include "platform/core/Utf8Sequence.h"

#include <QStringConverter>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool sameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? char(x - 'A' + 'a') : x)
                   == (y >= 'A' && y <= 'Z' ? char(y - 'A' + 'a') : y);
           });
}

const char *pastBlanks(const char *at, const char *end)
{
    return std::find_if_not(at, end, isBlank);
}

// Where the declaration at `at` (after "<?xml") stops being read alike by the
// parser and by this check: its pseudo-attributes, a name, "=" and a quoted
// value each after a blank, up to "?>". A name "encoding", in any case of its
// letters, must give "UTF-8" (in any case: encoding names are compared so).
// Nil when the declaration is sound.
const char *declarationFault(const char *at, const char *end)
{
    for (;;) {
        const char *const blank = at;
        at = pastBlanks(at, end);
        if (end - at >= 2 && at[0] == '?' && at[1] == '>')
            return nullptr;
        if (at == blank || at == end)
            return at;
        const char *const name = at;
        at = std::find_if(at, end, [](char c) { return isBlank(c) || c == '=' || c == '?' || c == '"' || c == '\''; });
        const std::string_view named(name, std::size_t(at - name));
        at = pastBlanks(at, end);
        if (named.empty() || at == end || *at != '=')
            return at;
        at = pastBlanks(at + 1, end);
        if (at == end || (*at != '"' && *at != '\''))
            return at;
        const char *const value = at + 1;
        at = std::find(value, end, *at);
        if (at == end)
            return value;
        if (sameLetters(named, "encoding") && !sameLetters(std::string_view(value, std::size_t(at - value)), "UTF-8"))
            return value;
        ++at;
    }
}

bool startsDeclaration(const char *at, const char *end)
{
    return end - at > 5 && std::memcmp(at, "<?xml", 5) == 0 && (isBlank(at[5]) || at[5] == '?');
}

// The first byte in [at, end) that is no part of a UTF-8 sequence of a
// character; `end` when there is none. ASCII is passed over eight bytes at a
// time.
const unsigned char *firstBadSequence(const unsigned char *at, const unsigned char *end)
{
    while (at < end) {
        for (std::uint64_t word = 0; end - at >= 8; at += 8) {
            std::memcpy(&word, at, 8);
            if (word & 0x8080808080808080ULL)
                break;
        }
        if (at == end)
            break;
        if (*at < 0x80) {
            ++at;
            continue;
        }
        std::uint32_t code = 0;
        const int length = Utf8SequenceAt(at, end, code);
        if (length == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return at;
        at += length;
    }
    return end;
}
}

qsizetype XmlEncoding::MarkLength(QByteArrayView text)
{
    return text.startsWith(QByteArrayView(kUtf8Mark.data(), qsizetype(kUtf8Mark.size()))) ? qsizetype(kUtf8Mark.size())
                                                                                          : 0;
}

qint64 XmlEncoding::FirstNotUtf8(QByteArrayView text)
{
    const qsizetype mark = MarkLength(text);
    if (mark == 0)
        if (const auto encoding = QStringConverter::encodingForData(text, u'<'); encoding)
            return 0;
    const char *const begin = text.data();
    const char *const start = begin + mark;
    const char *end = begin + text.size();
    const char *const declared = startsDeclaration(start, end) ? declarationFault(start + 5, end) : nullptr;
    if (declared)
        end = declared;
    const auto *const bytes = reinterpret_cast<const unsigned char *>(begin);
    const unsigned char *const bad = firstBadSequence(bytes + mark, bytes + (end - begin));
    if (bad != bytes + (end - begin))
        return bad - bytes;
    return declared ? declared - begin : -1;
}
