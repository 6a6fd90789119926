/*
 * Checks the steps that turn received bytes into a decision about versions, without a socket or an
 * event loop. FrameReply tells whether the bytes so far are an unfinished, refused or complete
 * reply and cuts out the body; ParseVersionsFile reads the entry for one product and language from
 * such a body. NotesShown limits the notes and CompareVersions orders two version texts. Most
 * tests are tables whose row name is printed on failure.
 */
#include "update/VersionReply.h"

#include <gtest/gtest.h>

using namespace VersionReply;
using State = Frame::State;

namespace {
// The rows state this length as a literal 41, so a change to the text has to be carried through to
// them.
const QByteArray kBody = "<shadebox><english>x</english></shadebox>";   // 41 bytes

// Takes the headers without their last line end and adds it together with the blank line that
// closes the block.
QByteArray replyWith(const QByteArray &statusAndHeaders, const QByteArray &rest = kBody)
{
    return statusAndHeaders + "\r\n\r\n" + rest;
}
}

TEST(FrameReply, HeaderRulesDecideAtOnceWhenTheHeaderBlockIsComplete)
{
    struct Row {
        const char *name;
        QByteArray received;
        State state;
    };
    const QByteArray length = "Content-Length: 41";
    // A repeated length is accepted only if both agree. 2^64 + 1 would wrap round to 1 in 64 bits,
    // so it tests that overflow is refused and not cut down. A chunked reply is refused even when
    // it also has a length; its chunk size 29 is hexadecimal for 41. In the last row the length
    // stands after the blank line, where it must not count as a header.
    const std::vector<Row> rows{
        {"plain", replyWith("HTTP/1.1 200 OK\r\n" + length), State::Complete},
        {"no blank after the colon", replyWith("HTTP/1.1 200 OK\r\nContent-Length:41"), State::Complete},
        {"lower-case name, blanks around", replyWith("HTTP/1.1 200 OK\r\ncontent-length: \t41 "), State::Complete},
        {"leading zeros", replyWith("HTTP/1.0 201 Created\r\nContent-Length: 00041"), State::Complete},
        {"same length twice", replyWith("HTTP/1.1 200 OK\r\n" + length + "\r\n" + length), State::Complete},
        {"status without reason", replyWith("HTTP/1.1 200\r\n" + length), State::Complete},
        {"no length", replyWith("HTTP/1.1 200 OK\r\nServer: x"), State::Refused},
        {"length 0", replyWith("HTTP/1.1 200 OK\r\nContent-Length: 0"), State::Refused},
        {"length abc", replyWith("HTTP/1.1 200 OK\r\nContent-Length: abc"), State::Refused},
        {"negative length", replyWith("HTTP/1.1 200 OK\r\nContent-Length: -41"), State::Refused},
        {"digits then text", replyWith("HTTP/1.1 200 OK\r\nContent-Length: 41x"), State::Refused},
        {"2^31", replyWith("HTTP/1.1 200 OK\r\nContent-Length: 2147483648"), State::Refused},
        {"2^64 + 1", replyWith("HTTP/1.1 200 OK\r\nContent-Length: 18446744073709551617"), State::Refused},
        {"over the cap", replyWith("HTTP/1.1 200 OK\r\nContent-Length: 262145"), State::Refused},
        {"two different lengths", replyWith("HTTP/1.1 200 OK\r\n" + length + "\r\nContent-Length: 40"), State::Refused},
        {"chunked", replyWith("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked", "29\r\n" + kBody + "\r\n0\r\n\r\n"),
         State::Refused},
        {"chunked with a length", replyWith("HTTP/1.1 200 OK\r\n" + length + "\r\nTransfer-Encoding: chunked"),
         State::Refused},
        {"404", replyWith("HTTP/1.1 404 Not Found\r\n" + length), State::Refused},
        {"301", replyWith("HTTP/1.1 301 Moved\r\n" + length), State::Refused},
        {"not HTTP", replyWith("SMTP 200 OK\r\n" + length), State::Refused},
        {"length only in the body", replyWith("HTTP/1.1 200 OK", "Content-Length: 5\r\n\r\nabcde"), State::Refused},
    };
    for (const Row &row : rows) {
        const Frame frame = FrameReply(row.received);
        EXPECT_EQ(frame.state, row.state) << row.name;
        // The body is handed out for a complete reply and stays empty for a refused one.
        EXPECT_EQ(frame.body, row.state == State::Complete ? kBody : QByteArray()) << row.name;
    }
}

TEST(FrameReply, EveryPrefixOfAReplyWaitsAndTheWholeOneIsComplete)
{
    const QByteArray reply = replyWith("HTTP/1.1 200 OK\r\nContent-Length: 41");
    // Starts with no bytes at all and goes up to a body one byte short, as if the reply came in
    // pieces cut at any place; none of them may be refused or taken as complete too early.
    for (qsizetype n = 0; n < reply.size(); ++n)
        EXPECT_EQ(FrameReply(reply.left(n)).state, State::Incomplete) << n;
    EXPECT_EQ(FrameReply(reply).state, State::Complete);
    // Bytes after the body are not part of it.
    const Frame longer = FrameReply(reply + "<shadebox>trailing</shadebox>");
    EXPECT_EQ(longer.state, State::Complete);
    // The stated 41 bytes set the end of the body, not the end of what was received.
    EXPECT_EQ(longer.body, kBody);
}

TEST(FrameReply, TheHeaderBlockAndTheBodyAreCapped)
{
    const QByteArray status = "HTTP/1.1 200 OK\r\nContent-Length: 41\r\n";
    const auto filler = [](qsizetype bytes) { return QByteArray(bytes, 'a'); };
    // The status part already ends in a line end. With 3 bytes for "X: " and 4 for the two line
    // ends, the header block comes to exactly kMaxHeaderBytes, so the closing blank line counts
    // towards the cap.
    const qsizetype fits = kMaxHeaderBytes - status.size() - 4 - 3;   // "X: " + filler + CRLFCRLF
    EXPECT_EQ(FrameReply(status + "X: " + filler(fits) + "\r\n\r\n" + kBody).state, State::Complete);
    // One byte more, and the block is refused although it is properly closed.
    EXPECT_EQ(FrameReply(status + "X: " + filler(fits + 1) + "\r\n\r\n" + kBody).state, State::Refused);
    // A header that never ends is refused once it is over the cap.
    EXPECT_EQ(FrameReply(status + filler(kMaxHeaderBytes - status.size() - 1)).state, State::Incomplete);
    // No blank line has come, and the 37 bytes of the status part put this that far over the cap.
    // Waiting for more would let a server feed a header without end.
    EXPECT_EQ(FrameReply(status + filler(kMaxHeaderBytes)).state, State::Refused);

    // The length written out here has to equal kMaxBodyBytes, the number of bytes that follow.
    const Frame atCap = FrameReply("HTTP/1.1 200 OK\r\nContent-Length: 262144\r\n\r\n" + filler(kMaxBodyBytes));
    EXPECT_EQ(atCap.state, State::Complete);
    EXPECT_EQ(atCap.body.size(), kMaxBodyBytes);
}

namespace {
// A full entry with the four elements; rows that leave one out or swap its tags expect no entry at
// all.
const QByteArray kEnglish = "<english><lastversion>510</lastversion><downloadurl>https://a.test/</downloadurl>"
                            "<titletext>T</titletext><infotext>N</infotext></english>";
}

TEST(ParseVersionsFile, FindsThisProductsEntryInThisLanguage)
{
    struct Row {
        const char *name;
        QByteArray file;
        bool read;
    };
    // The other product's version 9 must not be picked up in place of 510. The rows with an
    // element after the language block, or in a later language, show that the search ends at the
    // closing language tag. Reversed tags must not give a block of negative length, and the order
    // of the elements is free.
    const std::vector<Row> rows{
        {"plain", "<shadebox>" + kEnglish + "</shadebox>", true},
        {"other blocks around",
         "<other><english><lastversion>9</lastversion></english></other><shadebox><german>x</german>" + kEnglish
             + "<french>y</french></shadebox><more/>",
         true},
        {"elements in reverse order",
         "<shadebox><english><infotext>N</infotext><titletext>T</titletext><downloadurl>https://a.test/"
         "</downloadurl><lastversion>510</lastversion></english></shadebox>",
         true},
        {"no product block", kEnglish, false},
        {"no language block", "<shadebox><german>x</german></shadebox>", false},
        {"product tags reversed", "</shadebox>" + kEnglish + "<shadebox>", false},
        {"language tags reversed", "<shadebox></english><english><lastversion>510</lastversion></shadebox>", false},
        {"language block outside the product block", "<shadebox></shadebox>" + kEnglish, false},
        {"element missing",
         "<shadebox><english><lastversion>510</lastversion><downloadurl>u</downloadurl><titletext>T</titletext>"
         "</english></shadebox>",
         false},
        {"element after the language block",
         "<shadebox><english><lastversion>510</lastversion><downloadurl>u"
         "</downloadurl><titletext>T</titletext></english><infotext>N</infotext>"
         "</shadebox>",
         false},
        {"element only in a later language",
         "<shadebox><english><lastversion>510</lastversion><downloadurl>u</downloadurl><titletext>T</titletext>"
         "</english><german><infotext>N</infotext></german></shadebox>",
         false},
        {"element tags reversed",
         "<shadebox><english></lastversion>510<lastversion><downloadurl>u</downloadurl><titletext>T</titletext>"
         "<infotext>N</infotext></english></shadebox>",
         false},
        {"start tag without its end", "<shadebox><english><lastversion>510", false},
        {"empty", "", false},
    };
    for (const Row &row : rows) {
        // The names are passed with a capital while the tags are in lower case, so the lookup must
        // not depend on the case given here.
        const auto entry = ParseVersionsFile(row.file, QStringLiteral("Shadebox"), QStringLiteral("English"));
        EXPECT_EQ(entry.has_value(), row.read) << row.name;
        if (entry) {
            EXPECT_EQ(entry->lastversion, QStringLiteral("510")) << row.name;
            EXPECT_EQ(entry->titletext, QStringLiteral("T")) << row.name;
            EXPECT_EQ(entry->infotext, QStringLiteral("N")) << row.name;
        }
    }
}

TEST(ParseVersionsFile, FieldsAreUtf8PlainTextWithoutControlCharacters)
{
    // Holds a tab on both sides of the version, a byte that is not UTF-8, a CRLF, a bell, an
    // escape sequence, and the two bytes of U+0085, a control character above the ASCII range.
    const QByteArray file = "<shadebox><english><lastversion>\t510\t</lastversion><downloadurl>u</downloadurl>"
                            "<titletext><b>New</b> \xff</titletext><infotext>line 1\r\nline\x07 2\x1b[31m"
                            "\xc2\x85</infotext></english></shadebox>";
    const auto entry = ParseVersionsFile(file, QStringLiteral("Shadebox"), QStringLiteral("English"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->lastversion, QStringLiteral("510"));
    // Markup stays as text, and the invalid byte becomes the replacement character.
    EXPECT_EQ(entry->titletext, QStringLiteral("<b>New</b> ") + QChar(0xFFFD));
    // The line end is kept as a line feed. The bell, the escape character and U+0085 vanish, but
    // "[31m" is printable and stays.
    EXPECT_EQ(entry->infotext, QStringLiteral("line 1\nline 2[31m"));
}

TEST(NotesShown, LongNotesAreCutWithoutSplittingACharacter)
{
    EXPECT_EQ(NotesShown(QStringLiteral("short")), QStringLiteral("short"));
    const QString exact(kMaxNotesCharacters, QLatin1Char('a'));
    // One character over the limit loses just that one.
    EXPECT_EQ(NotesShown(exact + QStringLiteral("b")), exact);
    const QString pair = QString::fromUtf8("\xf0\x9f\x98\x80");   // one character, two code units
    // The pair begins on the last unit allowed, so a plain cut at the limit would keep half of it.
    // The whole character is dropped, and the result is one unit shorter than the limit.
    const QString straddling = QString(kMaxNotesCharacters - 1, QLatin1Char('a')) + pair;
    EXPECT_EQ(NotesShown(straddling), QString(kMaxNotesCharacters - 1, QLatin1Char('a')));
}

TEST(CompareVersions, DigitGroupsCompareAsNumbersAndOtherTextsAsText)
{
    struct Row {
        const char *a;
        const char *b;
        int sign;
    };
    // Groups compare by value: 1.10 is above 1.9 because 10 is above 9, leading zeros do not
    // count, and a missing group counts as 0, so 1.0 equals 1. The 23-digit numbers exceed 64 bits
    // and still differ by their last digit. An empty group, as in 1..2, makes the comparison one
    // of texts, where "." comes before "2". The last row shows that texts compare without regard
    // to case.
    const std::vector<Row> rows{
        {"510", "500", 1},
        {"500", "500", 0},
        {"1000", "500", 1},
        {"6", "500", -1},
        {" 510\n", "500", 1},
        {"0510", "510", 0},
        {"1.10", "1.9", 1},
        {"1.0", "1", 0},
        {"1.0.1", "1", 1},
        {"99999999999999999999999", "500", 1},
        {"99999999999999999999999", "99999999999999999999998", 1},
        {"", "500", -1},
        {"5.1b", "500", -1},   // not digit groups: as text, and "." comes before "0"
        {"1..2", "1.2", -1},
        {"abc", "ABC", 0},
    };
    for (const Row &row : rows) {
        const int order = CompareVersions(QString::fromLatin1(row.a), QString::fromLatin1(row.b));
        // Reduces the result to -1, 0 or 1, since only its sign is relied on: an order of 7 gives
        // 1 - 0 = 1.
        EXPECT_EQ((order > 0) - (order < 0), row.sign) << row.a << " vs " << row.b;
    }
}
