/*
 * Turns the raw bytes of a server reply into checked texts and orders version numbers. FrameReply
 * is called on the whole buffer as it grows and reports whether the reply is incomplete, complete
 * or refused. ParseVersionsFile then works on the body alone, narrowing from product block to
 * language block to the four elements, and passes each through FieldText. CompareVersions decides
 * whether the version found is newer. The functions keep no state between calls, so the caller
 * holds the buffer.
 */
#include "update/VersionReply.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace VersionReply {
namespace {
using State = Frame::State;

// The text after the last CR LF is added too, so the list has at least one entry, even for an
// empty block, and front() may be used on it.
QList<QByteArray> headerLines(const QByteArray &block)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    for (qsizetype at; (at = block.indexOf("\r\n", from)) >= 0; from = at + 2)
        lines << block.mid(from, at - from);
    lines << block.mid(from);
    return lines;
}

bool statusIsSuccess(const QByteArray &line)
{
    // The reason phrase is optional but needs a space before it: "HTTP/1.1 200" and "HTTP/1.1 200
    // OK" match, "HTTP/1.1 2000" does not.
    static const QRegularExpression status(QStringLiteral("^HTTP/[0-9]\\.[0-9] (2[0-9][0-9])( .*)?$"));
    return status.match(QString::fromLatin1(line)).hasMatch();
}

// The value of a Content-Length header, or -1 when it is not a length we accept.
qsizetype contentLength(const QByteArray &value)
{
    if (value.isEmpty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    qsizetype firstDigit = 0;
    // Stops at the last digit, so "000" is reduced to "0" and not to nothing; a length of 0 is
    // then refused below.
    while (firstDigit < value.size() - 1 && value[firstDigit] == '0')
        ++firstDigit;
    // Seven digits or more are over the cap however they read: no overflow.
    if (value.size() - firstDigit > 6)
        return -1;
    // At most six digits are left: "0000262144" gives 262144, exactly the cap, and is accepted,
    // while 262145 is refused.
    const qsizetype length = value.mid(firstDigit).toLongLong();
    return length >= 1 && length <= kMaxBodyBytes ? length : -1;
}

Frame refused()
{
    Frame frame;
    frame.state = State::Refused;
    return frame;
}
}

Frame FrameReply(const QByteArray &received)
{
    const qsizetype end = received.indexOf("\r\n\r\n");
    // Once 16384 bytes hold no empty line, the header block can no longer end within its cap.
    if (end < 0)
        return received.size() >= kMaxHeaderBytes ? refused() : Frame{};
    const qsizetype bodyStart = end + 4;
    // One arrival can bring the end of the headers together with bytes beyond the cap, so the
    // position is checked as well.
    if (bodyStart > kMaxHeaderBytes)
        return refused();

    const QList<QByteArray> lines = headerLines(received.left(end));
    if (!statusIsSuccess(lines.front()))
        return refused();

    // Zero means no length seen yet, which works because contentLength never returns 0.
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "transfer-encoding")
            return refused();
        if (name != "content-length")
            continue;
        const qsizetype n = contentLength(value);
        // A repeated header is accepted if it gives the same number, as "12" and "012" do;
        // differing lengths would leave the end of the body ambiguous.
        if (n < 0 || (length != 0 && n != length))
            return refused();
        length = n;
    }
    if (length == 0)
        return refused();

    Frame frame;
    frame.length = length;
    frame.bodyStart = bodyStart;
    // Until the body is all there the state stays Incomplete, but length and bodyStart are already
    // set, so the caller can wait without framing again.
    if (received.size() - bodyStart >= length) {
        frame.state = State::Complete;
        frame.body = received.mid(bodyStart, length);
    }
    return frame;
}

std::optional<Entry> ParseVersionsFile(const QByteArray &file, const QString &productTag, const QString &language)
{
    const auto startTag = [](const QString &name) {
        return (QLatin1Char('<') + name.toLower() + QLatin1Char('>')).toUtf8();
    };
    const auto endTag = [](const QString &name) {
        return (QStringLiteral("</") + name.toLower() + QLatin1Char('>')).toUtf8();
    };

    const QByteArray productStart = startTag(productTag);
    const qsizetype p1 = file.indexOf(productStart);
    const qsizetype p2 = file.indexOf(endTag(productTag));
    // The first end tag in the file counts, so one standing before the start tag refuses the file.
    // An empty block passes here and fails at the language.
    if (p1 < 0 || p2 < 0 || p1 + productStart.size() > p2)
        return std::nullopt;

    const QByteArray languageStart = startTag(language);
    const qsizetype blockFrom = p1 + productStart.size();
    const qsizetype l1 = file.indexOf(languageStart, blockFrom);
    const qsizetype l2 = file.indexOf(endTag(language), blockFrom);
    // The searches run on to the end of the file, so a match beyond p2 belongs to another product
    // and is refused.
    if (l1 < 0 || l2 < 0 || l1 > p2 || l2 > p2 || l1 + languageStart.size() > l2)
        return std::nullopt;

    const qsizetype from = l1 + languageStart.size();
    const auto element = [&](const char *name, QString &out) {
        const QByteArray start = startTag(QString::fromLatin1(name));
        const qsizetype s = file.indexOf(start, from);
        const qsizetype e = file.indexOf(endTag(QString::fromLatin1(name)), from);
        if (s < 0 || e < 0 || s > l2 || e > l2 || s + start.size() > e)
            return false;
        // For "<titletext>Hi</titletext>" at offset 0 the start tag has 11 bytes and e is 13, so 2
        // bytes are taken. An empty element is accepted as empty text.
        out = FieldText(file.mid(s + start.size(), e - s - start.size()));
        return true;
    };
    Entry entry;
    if (!element("lastversion", entry.lastversion) || !element("downloadurl", entry.downloadurl)
        || !element("titletext", entry.titletext) || !element("infotext", entry.infotext))
        return std::nullopt;
    return entry;
}

QString NotesShown(const QString &notes)
{
    if (notes.size() <= kMaxNotesCharacters)
        return notes;
    qsizetype cut = kMaxNotesCharacters;
    // If the last unit kept, at index 65535, is the first half of a surrogate pair, it is dropped
    // too and 65535 units remain.
    if (notes[cut - 1].isHighSurrogate())
        --cut;
    return notes.left(cut);
}

QString FieldText(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    // Carriage returns go as well, so CR LF line ends become plain line feeds.
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control && c != QLatin1Char('\n'); });
    return text;
}

namespace {
bool isDigitGroup(const QString &group)
{
    return !group.isEmpty() && std::all_of(group.begin(), group.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The dot-separated groups of a version made of digits only; empty otherwise.
QStringList digitGroups(const QString &version)
{
    // An empty group spoils the whole version: "1..2" and the empty text both give an empty list
    // and are compared as text.
    const QStringList groups = version.split(QLatin1Char('.'));
    return std::all_of(groups.begin(), groups.end(), isDigitGroup) ? groups : QStringList();
}

// Works on the digits without converting them, so length cannot overflow. "0010" and "9" become
// "10" and "9", and the longer one is greater; at equal length, character order is numeric order.
// "0" becomes empty and so equals a missing group.
int compareNumbers(QString a, QString b)
{
    const auto stripZeros = [](QString &n) {
        qsizetype first = 0;
        while (first < n.size() && n[first] == QLatin1Char('0'))
            ++first;
        n.remove(0, first);
    };
    stripZeros(a);
    stripZeros(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}
}

int CompareVersions(const QString &a, const QString &b)
{
    const QString left = a.trimmed();
    const QString right = b.trimmed();
    const QStringList leftGroups = digitGroups(left);
    const QStringList rightGroups = digitGroups(right);
    if (leftGroups.isEmpty() || rightGroups.isEmpty())
        return left.compare(right, Qt::CaseInsensitive);
    // "1.10.2" against "1.9" is decided at the second group, where 10 exceeds 9; "1.0" against "1"
    // runs to the end and gives 0.
    for (qsizetype i = 0; i < std::max(leftGroups.size(), rightGroups.size()); ++i) {
        const QString l = i < leftGroups.size() ? leftGroups[i] : QString();
        const QString r = i < rightGroups.size() ? rightGroups[i] : QString();
        if (const int order = compareNumbers(l, r))
            return order;
    }
    return 0;
}
}
