/*
 * Turns the text of one element into a Variant: LeafValue picks the reading by the element's name
 * and fetches the text at most once. Numbers, colours and base64 are read as far as they make
 * sense, while a date or path that cannot be used becomes nil. Base64Lines carries its leftover
 * bits from one Add to the next, so pieces must be added in order, with Take last.
 */
#include "storage/XmlDictionaryValues.h"

#include "platform/files/FolderItem.h"
#include "storage/XMLDictionary.h"

#include <QDir>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {
QString unescape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            if (text.at(i + 1) == QLatin1Char('\\')) {
                out += c;
                ++i;
                continue;
            }
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (text.at(i + 1) == QLatin1Char('u') && i + 6 <= text.size() && ok) {
                out += QChar(char16_t(code));
                i += 5;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}

// Marks out the longest numeric prefix by hand and converts only that, so trailing text does no
// harm: "12.5kg" gives 12.5.
double XmlDictionaryValues::LeadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    auto digits = [&] {
        const qsizetype from = i;
        while (i < t.size() && t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9'))
            ++i;
        return i - from;
    };
    const bool negative = i < t.size() && t.at(i) == QLatin1Char('-');
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        ++i;
    const qsizetype wholeFrom = i;
    const qsizetype whole = digits();
    // Counts the digits on both sides of the point, so ".5" is a number while "-" or "." alone
    // reads as 0.
    qsizetype count = whole;
    if (i < t.size() && t.at(i) == QLatin1Char('.')) {
        ++i;
        count += digits();
    }
    if (count == 0)
        return 0.0;
    const qsizetype mantissaEnd = i;
    if (i < t.size() && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
            ++i;
        // An exponent mark without digits is not part of the number: "1e" steps back and reads as
        // 1.
        if (digits() == 0)
            i = mantissaEnd;
    }
    // A whole number of up to 15 digits is a double exactly, as the locale's
    // parser reads it: most numbers of a data file are read so.
    if (whole == count && i == wholeFrom + whole && whole <= 15) {
        // Below 10^15 each step stays under 2^53, so nothing is rounded. "1e3" does not come here,
        // because i has moved past the whole digits.
        double value = 0;
        for (qsizetype d = wholeFrom; d < i; ++d)
            value = value * 10 + (t.at(d).unicode() - '0');
        return negative ? -value : value;
    }
    return QLocale::c().toDouble(t.left(i));
}

namespace {
using XmlDictionaryValues::LeadingNumber;

// Numbers beyond the range of Int32 take its nearest end.
std::int32_t clampedInt32(double value)
{
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan(value))
        return 0;
    // Clamped before the cast, since converting a double out of range is undefined: 3e9 gives
    // 2147483647, and -2.7 gives -2.
    return std::int32_t(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

double readReal(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // The whole text is tried first; "2.5 m" fails there and falls back to its prefix, 2.5.
    return ok ? value : LeadingNumber(text);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The hexadecimal digits after "#", as far as they go; black when there are none.
Color readColor(const QString &text)
{
    QString hex = text.trimmed();
    if (hex.startsWith(QLatin1Char('#')))
        hex.remove(0, 1);
    std::uint32_t value = 0;
    for (QChar c : hex) {
        const int digit = hexDigit(c);
        if (digit < 0)
            break;
        // Digits beyond eight are shifted out at the top, and the mask below keeps the last six:
        // "#12345678" gives 0x345678. Three digits are not widened, so "#FFF" is 0x000FFF.
        value = (value << 4) | std::uint32_t(digit);
    }
    return Color::FromInteger(value & 0xFFFFFF);
}

QByteArray fromBase64Lines(QStringView text)
{
    XmlDictionaryValues::Base64Lines bytes;
    bytes.Add(text);
    return bytes.Take();
}

// A "file" element holds the item's absolute path; an item that is not there
// any more reads as nil.
Variant readFile(const QString &text)
{
    const QString path = QString::fromUtf8(fromBase64Lines(text));
    if (!QDir::isAbsolutePath(path))
        return Variant();
    auto item = FolderItem::FromPath(path);
    return item->Exists() ? Variant(item) : Variant();
}

Variant readDate(const QString &text)
{
    Date date(0.0);   // written over when read: the clock is not asked for each date
    return Date::FromISO8601(text.trimmed(), date) ? Variant(date) : Variant();
}

}

QString XmlDictionaryValues::StringContent(const QString &contents, bool escaped)
{
    return escaped ? unescape(contents) : contents;
}

bool XmlDictionaryValues::IsContainerName(QStringView name)
{
    return name == QLatin1String("dict") || name == QLatin1String("array");
}

// Must name the same elements for which LeafValue calls contents().
bool XmlDictionaryValues::ReadsContents(QStringView name)
{
    return name == QLatin1String("integer") || name == QLatin1String("real") || name == QLatin1String("date")
        || name == QLatin1String("string") || name == QLatin1String("color") || name == QLatin1String("data")
        || name == QLatin1String("file");
}

Variant XmlDictionaryValues::LeafValue(QStringView name, bool escaped, const std::function<QString()> &contents,
                                       bool &known)
{
    // Tells the nil of "null", or of an unusable date or file, from the nil of an unknown name.
    // Containers count as unknown here.
    known = true;
    if (name == QLatin1String("null"))
        return Variant();
    if (name == QLatin1String("integer"))
        return clampedInt32(LeadingNumber(contents()));
    if (name == QLatin1String("real"))
        return readReal(contents());
    if (name == QLatin1String("date"))
        return readDate(contents());
    if (name == QLatin1String("string"))
        return StringContent(contents(), escaped);
    if (name == QLatin1String("true") || name == QLatin1String("false"))
        return name == QLatin1String("true");
    if (name == QLatin1String("color"))
        return readColor(contents());
    if (name == QLatin1String("data"))
        return MemoryBlock(fromBase64Lines(contents()));
    if (name == QLatin1String("file"))
        return readFile(contents());
    known = false;
    return Variant();
}

namespace {
// Six-bit value of each ASCII character, built at compile time; -1 marks those outside the
// alphabet.
constexpr std::array<signed char, 128> kDigits = [] {
    std::array<signed char, 128> digits{};
    digits.fill(-1);
    for (int i = 0; i < 26; ++i) {
        digits[std::size_t('A' + i)] = static_cast<signed char>(i);
        digits[std::size_t('a' + i)] = static_cast<signed char>(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        digits[std::size_t('0' + i)] = static_cast<signed char>(52 + i);
    digits[std::size_t('+')] = 62;
    digits[std::size_t('/')] = 63;
    return digits;
}();
}

void XmlDictionaryValues::Base64Lines::Add(QStringView text)
{
    addUnits(text.utf16(), text.utf16() + text.size());
}

void XmlDictionaryValues::Base64Lines::Add(std::string_view utf8)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(utf8.data());
    addUnits(bytes, bytes + utf8.size());
}

// Shared by UTF-16 and UTF-8 input; Unit must be unsigned, so that a high byte cannot become a
// negative index.
template <typename Unit>
void XmlDictionaryValues::Base64Lines::addUnits(const Unit *begin, const Unit *end)
{
    // Six bits a character: at most three bytes for every four, and one for
    // the bits left over from the piece before.
    const qsizetype from = mBytes.size();
    mBytes.resize(from + (end - begin) * 3 / 4 + 2);
    // Taken after the resize, which may move the bytes.
    char *out = mBytes.data() + from;
    unsigned bits = mBits;
    int count = mCount;
    for (const Unit *at = begin; at != end; ++at) {
        const unsigned u = *at;
        const int d = u < kDigits.size() ? kDigits[u] : -1;
        // A skipped character leaves the bit state untouched, so a line break may fall inside a
        // group of four.
        if (d < 0)
            continue;
        bits = (bits << 6) | unsigned(d);
        count += 6;
        if (count >= 8) {
            // "TW" brings 19 and 22, twelve bits: the top eight give 0x4D and four wait for the
            // next character.
            count -= 8;
            *out++ = char(bits >> count);
            // Drops the bits already written, so at most six wait and the next step holds no more
            // than twelve.
            bits &= (1u << count) - 1;
        }
    }
    // Kept for the next piece; fewer than eight bits left at the end never become a byte.
    mBits = bits;
    mCount = count;
    mBytes.truncate(out - mBytes.constData());
}

QByteArray XmlDictionaryValues::Base64Lines::Take()
{
    mBytes.squeeze();
    return std::move(mBytes);
}
