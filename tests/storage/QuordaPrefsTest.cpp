/*
 * Checks a preferences store against the exact bytes of its file, which holds the entries of one
 * section per version label, followed by a directory of labels and end offsets. Helpers build the
 * expected bytes by hand, so that reading and writing are each held to the format and not just to
 * one another. A store loads its section when constructed, takes changes in memory and writes them
 * with writeToFile, or in its destructor while `changed` is still set. A write keeps the other
 * versions' sections, puts its own last and clears the flag once it succeeds. Tests that leave a
 * change unwritten therefore clear the flag themselves.
 */
#include "platform/core/BinaryStream.h"
#include "platform/core/Clock.h"
#include "platform/core/Console.h"
#include "platform/core/Exceptions.h"
#include "platform/files/FolderItem.h"
#include "storage/QuordaPrefs.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Hand-made bytes of the file: texts with their byte halves exchanged, numbers
// big-endian.
QByteArray swapped(QByteArray bytes)
{
    // 'A' is 0x41 and becomes 0x14; a second pass restores it. The casts to unsigned matter for
    // bytes from 0x80 up: a signed 0x8E shifted right would bring in sign bits and spoil the
    // result, which is 0xE8.
    for (char &c : bytes)
        c = char(((std::uint8_t(c) << 4) | (std::uint8_t(c) >> 4)) & 0xFF);
    return bytes;
}

QByteArray pstring(const QByteArray &text)
{
    // The length byte is not swapped. It holds at most 255, so a longer text would wrap its
    // length.
    return char(text.size()) + swapped(text);
}

QByteArray int32(std::int32_t v)
{
    BinaryStream bs;
    bs.WriteInt32(v);
    return bs.Data();
}

// `end` is the offset just past the section, counted from the start of the file. A section starts
// where the row before it ends, the first one at 0. The last row's end is thus also the start of
// the directory, and a reader finds it in the file's last four bytes.
QByteArray row(const QByteArray &label, std::int32_t end)
{
    return pstring(label) + int32(end);
}

// Kind 2 is a 32-bit integer. With a one-letter key the entry takes 1 + 1 + 1 + 4 = 7 bytes, the
// unit behind the offsets 7, 14 and 21 in the tests.
QByteArray intEntry(const QByteArray &key, std::int32_t v)
{
    return pstring(key) + char(2) + int32(v);
}

// Kind 11 is a boolean with one byte of value, four bytes in all for a one-letter key.
QByteArray boolEntry(const QByteArray &key, bool v)
{
    return pstring(key) + char(11) + char(v ? 1 : 0);
}

class QuordaPrefsFixture : public ::testing::Test {
protected:
    // Takes back a clock set by a test, so that later tests in the same program see the real time.
    void TearDown() override { Clock::SetNowForTesting({}); }

    // The folder starts out empty, so a test begins without a preferences file until it writes
    // one.
    QString path() const { return dir.filePath("Preferences"); }
    FolderItemRef file() const { return FolderItem::FromPath(path()); }
    void write(const QByteArray &bytes) { writeBytes(path(), bytes); }
    QByteArray bytes() const { return readBytes(path()); }

    // A file holding one section per (label, key, value) in this order.
    void writeSections(std::initializer_list<std::pair<QString, std::int32_t>> sections)
    {
        // Each round opens the file anew, and a label not yet in it goes behind those already
        // there. That makes the order of the list the order in the file.
        for (const auto &[label, value] : sections) {
            QuordaPrefs p(file(), label);
            p.setValue("V", value);
            p.writeToFile();
        }
    }

    QTemporaryDir dir;
};

using QuordaPrefsFormat = QuordaPrefsFixture;
using QuordaPrefsStore = QuordaPrefsFixture;
using QuordaPrefsUnprivileged = QuordaPrefsFixture;
}

TEST_F(QuordaPrefsFormat, ANewFileHasTheExpectedBytes)
{
    {
        QuordaPrefs p(file(), "101");
        p.setValue("A", 7);
        p.setValue("B", true);
        p.writeToFile();
    }
    const QByteArray expected = intEntry("A", 7) + boolEntry("B", true) + row("101", 11);
    // 7 bytes for A, 4 for B and 8 for the row (1 + 3 + 4). The row's end, 11, is where the
    // entries stop.
    ASSERT_EQ(expected.size(), 19);
    EXPECT_EQ(bytes().toHex(' '), expected.toHex(' '));
    EXPECT_EQ(bytes().right(4), int32(11));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
}

TEST_F(QuordaPrefsFormat, EveryKindReadsBack)
{
    const Date when(1712345678.25);
    {
        QuordaPrefs p(file(), "101");
        auto numbers = std::make_shared<PrefsIntArray>();
        // The values include a negative number and the largest 32-bit one, so that sign and width
        // both have to survive.
        numbers->arr = {3, -1, 2147483647};
        p.setValue("int", -42);
        p.setValue("dbl", 1712345678.123456);
        p.setValue("date", when);
        p.setValue("str", QStringLiteral("Café – “quoted” ✓ €"));
        p.setValue("empty", QString());
        p.setValue("yes", true);
        p.setValue("no", false);
        p.setValue("arr", numbers);
        p.setValue("none", std::make_shared<PrefsIntArray>());
        p.setValue(QStringLiteral("clé"), 1);
        p.writeToFile();
    }
    // A second store has to read the values from the file, as the first one is gone by now.
    QuordaPrefs p(file(), "101");
    EXPECT_EQ(p.getIntValue("int"), -42);
    EXPECT_EQ(p.getDblValue("dbl"), 1712345678.123456);
    EXPECT_EQ(p.getDateValue("date").TotalSeconds, when.TotalSeconds);
    EXPECT_EQ(p.getStrValue("str"), QStringLiteral("Café – “quoted” ? €"));   // no check mark in Mac OS Roman
    EXPECT_EQ(p.getStrValue("empty"), QString());
    EXPECT_TRUE(p.getBoolValue("yes"));
    EXPECT_FALSE(p.getBoolValue("no"));
    EXPECT_EQ(p.getIntArrValue("arr")->arr, (std::vector<std::int32_t>{3, -1, 2147483647}));
    EXPECT_TRUE(p.getIntArrValue("none")->arr.empty());
    EXPECT_EQ(p.getIntValue(QStringLiteral("clé")), 1);
    EXPECT_FALSE(p.changed);

    // An empty text is its length alone; an empty array its upper bound -1 alone.
    EXPECT_TRUE(bytes().contains(pstring("empty") + char(8) + int32(0) + pstring("yes")));
    // The key's é is the single byte 0x8E in Mac OS Roman, so its length byte is 3, where UTF-8
    // would need 4.
    EXPECT_TRUE(bytes().contains(pstring("none") + char(20) + int32(-1) + pstring(QByteArray("cl\x8E", 3))));
}

TEST_F(QuordaPrefsFormat, ARewriteByTheEarlierVersionMovesItsSectionLast)
{
    writeSections({{"100", 1}, {"101", 2}});
    ASSERT_EQ(bytes(), intEntry("V", 1) + intEntry("V", 2) + row("100", 7) + row("101", 14));

    // Section 100 lies first. Its rewrite moves 101 down to offset 0, ending at 7, and puts 100
    // behind it with two entries of 7 bytes, ending at 21.
    QuordaPrefs p(file(), "100");
    EXPECT_EQ(p.getIntValue("V"), 1);
    p.setValue("W", 3);
    p.writeToFile();
    EXPECT_EQ(bytes().toHex(' '),
              (intEntry("V", 2) + intEntry("V", 1) + intEntry("W", 3) + row("101", 7) + row("100", 21)).toHex(' '));
}

TEST_F(QuordaPrefsFormat, ARewriteByTheLastVersionKeepsTheOrderAndCutsStaleBytes)
{
    writeSections({{"100", 1}, {"101", 2}});
    {
        QuordaPrefs p(file(), "101");
        p.setValue("Long", QStringLiteral("a text that makes the section longer"));
        p.writeToFile();
    }
    // The file now ends in a long section. Writing back a single 7-byte entry has to shorten it to
    // 14 bytes of entries and 16 of rows, since leftover bytes at the end would be taken for the
    // directory.
    QuordaPrefs p(file(), "101");
    p.removeAllValues();
    p.setValue("V", 5);
    p.writeToFile();
    EXPECT_EQ(bytes().toHex(' '), (intEntry("V", 1) + intEntry("V", 5) + row("100", 7) + row("101", 14)).toHex(' '));
}

TEST_F(QuordaPrefsFormat, ANewVersionGoesAfterAllOthers)
{
    writeSections({{"100", 1}, {"101", 2}, {"102", 3}});
    EXPECT_EQ(bytes(),
              intEntry("V", 1) + intEntry("V", 2) + intEntry("V", 3) + row("100", 7) + row("101", 14) + row("102", 21));
    EXPECT_EQ(QuordaPrefs(file(), "101").getIntValue("V"), 2);
    // A label without a row is no error: it gives an empty store.
    EXPECT_TRUE(QuordaPrefs(file(), "999").isEmpty());
}

TEST_F(QuordaPrefsFormat, RowsOfEmptySectionsAreDropped)
{
    // Section 100 starts and ends at 0, so it holds nothing, and 101 takes bytes 0 to 7.
    write(intEntry("V", 2) + row("100", 0) + row("101", 7));
    EXPECT_EQ(QuordaPrefs(file(), "101").getIntValue("V"), 2);
    // Nothing was changed in this store, yet an explicit writeToFile still rewrites the file. That
    // is what removes the row of 100.
    QuordaPrefs(file(), "101").writeToFile();
    EXPECT_EQ(bytes(), intEntry("V", 2) + row("101", 7));

    // The writing version's own empty section has no row while others remain.
    QFile::remove(path());
    writeSections({{"100", 1}});
    QuordaPrefs(file(), "101").writeToFile();
    EXPECT_EQ(bytes(), intEntry("V", 1) + row("100", 7));
}

TEST_F(QuordaPrefsFormat, AnOnlyEmptySectionKeepsItsRowAndReadsBackEmpty)
{
    QuordaPrefs(file(), "101").writeToFile();
    // With no entries at all, the directory starts at 0 and the file is this one row of 8 bytes.
    EXPECT_EQ(bytes(), row("101", 0));
    QuordaPrefs again(file(), "101", "100");
    EXPECT_TRUE(again.isEmpty());
    EXPECT_FALSE(again.Imported);
    again.setValue("V", 1);
    again.writeToFile();
    EXPECT_EQ(bytes(), intEntry("V", 1) + row("101", 7));

    // Rows of sections at 0 other than empty ones are no such form.
    write(row("101", 0) + row("100", 0));
    EXPECT_TRUE(QuordaPrefs(file(), "100").isEmpty());
    // An end of 5 in a file of 8 bytes leaves three for the directory, while even a row with an
    // empty label needs five.
    write(row("101", 5));
    EXPECT_THROW(QuordaPrefs(file(), "101"), UnsupportedFormatException);
}

TEST_F(QuordaPrefsFormat, WhatIsNoRegularFileIsUnsupportedWithoutWaitingForIt)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    ::alarm(20);   // a reader that waited for a writer would end the test program
    // The path exists, so it is not treated like a missing file, which would give an empty store.
    EXPECT_THROW(QuordaPrefs(file(), "101"), UnsupportedFormatException);
    ::alarm(0);
}

TEST_F(QuordaPrefsFormat, DamagedFilesAreUnsupported)
{
    const QByteArray good = intEntry("V", 1) + row("101", 7);
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // `what` is a part of the message the exception must carry, so a case cannot pass by failing
    // for another reason. In the first "truncated entry" case, section 101 runs from 7 to 12: five
    // bytes of an entry that needs seven, with two of the number's four missing. In the "does not
    // fit" cases the array's upper bound is one less than its count, so 0x7FFFFFFF would mean
    // 2147483648 numbers and -2 a count of -1.
    const Case cases[] = {
        {"too short", QByteArray("\x00\x01", 2)},
        {"out of range", intEntry("V", 1) + int32(0)},
        {"out of range", intEntry("V", 1) + int32(1)},
        {"out of range", intEntry("V", 1) + int32(2)},
        {"out of range", intEntry("V", 1) + int32(8)},   // fewer than five bytes after it
        {"out of range", intEntry("V", 1) + int32(-9)},
        {"truncated directory row", intEntry("V", 1) + char(40) + QByteArray("\x13\x03") + int32(7)},
        {"truncated directory row", intEntry("V", 1) + row("100", 7) + char(1) + int32(7)},
        {"out of order", intEntry("V", 1) + intEntry("V", 2) + row("100", 10) + row("101", 7) + row("102", 14)},
        {"out of order", intEntry("V", 1) + row("100", 9) + row("101", 7)},   // ends inside the directory
        {"listed twice", intEntry("V", 1) + intEntry("V", 2) + row("101", 7) + row("101", 14)},
        {"unknown value type", pstring("V") + char(3) + int32(1) + row("101", 7)},
        {"truncated entry", intEntry("W", 2) + intEntry("V", 1).left(5) + row("100", 7) + row("101", 12)},
        {"negative text length", pstring("S") + char(8) + int32(-1) + row("101", 7)},
        {"truncated entry", pstring("S") + char(8) + int32(100) + row("101", 7)},
        {"does not fit", pstring("A") + char(20) + int32(0x7FFFFFFF) + row("101", 7)},
        {"does not fit", pstring("A") + char(20) + int32(-2) + row("101", 7)},
    };
    for (const Case &c : cases) {
        write(c.bytes);
        // The second round asks for 102 and falls back on 101, so damage has to be reported from
        // the take-over as well and not read as an absent older section.
        for (bool withOlder : {false, true}) {
            try {
                if (withOlder)
                    QuordaPrefs(file(), "102", "101");
                else
                    QuordaPrefs(file(), "101");
                ADD_FAILURE() << "accepted: " << c.what << " " << c.bytes.toHex(' ').constData();
            } catch (const UnsupportedFormatException &e) {
                EXPECT_TRUE(e.Message.contains(QLatin1String(c.what))) << qPrintable(e.Message) << " / " << c.what;
            }
        }
        // Opening a damaged file must leave its bytes as they were.
        EXPECT_EQ(bytes(), c.bytes) << c.what;
    }
    // The same kind of file undamaged is accepted, so the refusals above come from the damage.
    write(good);
    EXPECT_EQ(QuordaPrefs(file(), "101").getIntValue("V"), 1);
}

TEST_F(QuordaPrefsFormat, WritingOverADamagedFileIsRefusedAndChangesNothing)
{
    writeSections({{"101", 1}});
    QuordaPrefs p(file(), "101");
    // The store was loaded while the file was whole, and the damage comes afterwards. The write
    // has to read the file again to keep the other sections, and finds it there.
    const QByteArray damaged = bytes().left(bytes().size() - 4) + int32(1);
    write(damaged);
    p.setValue("V", 2);
    EXPECT_THROW(p.writeToFile(), UnsupportedFormatException);
    EXPECT_EQ(bytes(), damaged);
    EXPECT_TRUE(p.changed);
    p.changed = false;   // nothing more to write when it goes
}

TEST_F(QuordaPrefsFormat, AWriteThatFailsHalfWayKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    writeSections({{"100", 1}, {"101", 2}});
    const QByteArray old = bytes();
    QuordaPrefs p(file(), "101");
    p.setValue("Long", QString(20000, QLatin1Char('t')));
    {
        // The text alone needs 20000 bytes, so the write passes the limit part of the way through.
        // The limit ends with the block, before the file is read back.
        FileSizeLimit limit(4096);
        EXPECT_THROW(p.writeToFile(), IOException);
    }
    EXPECT_TRUE(p.changed);
    p.changed = false;   // nothing more to write when it goes
    EXPECT_EQ(bytes(), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Preferences")});
}

TEST_F(QuordaPrefsStore, MissingFilesAndSectionsGiveEmptyStores)
{
    QuordaPrefs missing(file(), "101");
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_FALSE(missing.changed);
    EXPECT_EQ(missing.getFolderItem(), missing.file);
    EXPECT_FALSE(QFileInfo::exists(path()));

    // A store without a file can be read as empty, but writing it throws. Being unchanged, it
    // attempts no write when it goes.
    QuordaPrefs none(nullptr, "101");
    EXPECT_TRUE(none.isEmpty());
    EXPECT_THROW(none.writeToFile(), NilObjectException);
}

TEST_F(QuordaPrefsStore, GettersAnswerDefaultsForMissingKeysAndKindsThatDoNotConvert)
{
    // A date that is missing or does not convert is answered with the current time, so the clock
    // is fixed to make that answer testable.
    Clock::SetNowForTesting([] { return 1600000000.5; });
    QuordaPrefs p(file(), "101");
    p.setValue("text", "not a number");
    p.setValue("int", 12);
    // One key is absent, the other holds a text that none of these getters can convert. Both give
    // the same defaults.
    for (const char *key : {"missing", "text"}) {
        EXPECT_EQ(p.getIntValue(key), 0);
        EXPECT_EQ(p.getDblValue(key), 0.0);
        EXPECT_FALSE(p.getBoolValue(key));
        EXPECT_EQ(p.getDateValue(key).TotalSeconds, 1600000000.5);
        EXPECT_TRUE(p.getIntArrValue(key)->arr.empty());
    }
    EXPECT_EQ(p.getStrValue("missing"), QString());
    // The default is an empty text, not a nil Variant.
    EXPECT_EQ(p.getVariantValue("missing"), Variant(QString()));
    EXPECT_EQ(p.getVariantValue("int"), Variant(12));
    EXPECT_EQ(p.getDblValue("int"), 12.0);
    EXPECT_EQ(p.getStrValue("int"), QStringLiteral("12"));
    // Every miss gives a new array, so a caller that fills one default does not alter another.
    EXPECT_NE(p.getIntArrValue("missing"), p.getIntArrValue("missing"));
    // Keeps the destructor from writing the values set here.
    p.changed = false;
}

TEST_F(QuordaPrefsStore, ChangesMarkTheStoreAndRemovalOfAnAbsentKeyIsQuiet)
{
    QuordaPrefs p(file(), "101");
    EXPECT_NO_THROW(p.removeValue("absent"));
    EXPECT_FALSE(p.changed);
    p.setValue("a", 1);
    EXPECT_TRUE(p.changed);
    p.writeToFile();
    EXPECT_FALSE(p.changed);
    p.removeValue("a");
    EXPECT_TRUE(p.changed);
    p.setValue("b", 2);
    p.writeToFile();
    p.removeAllValues();
    EXPECT_TRUE(p.isEmpty());
    EXPECT_TRUE(p.changed);
    p.changed = false;
}

TEST_F(QuordaPrefsStore, RefusesValuesAndKeysTheFileCannotHold)
{
    QuordaPrefs p(file(), "101");
    EXPECT_THROW(p.setValue("nil", Variant()), TypeMismatchException);
    // The kind decides and not the value: 5 would fit 32 bits, but the format has no 64-bit
    // integer.
    EXPECT_THROW(p.setValue("wide", std::int64_t(5)), TypeMismatchException);
    EXPECT_THROW(p.setValue("colour", Color::FromRGB(1, 2, 3)), TypeMismatchException);
    EXPECT_THROW(p.setValue("object", NewDictionary()), TypeMismatchException);
    // A key's length is one byte in the file, so 255 is the longest that fits.
    EXPECT_THROW(p.setValue(QString(256, QLatin1Char('k')), 1), InvalidArgumentException);
    EXPECT_NO_THROW(p.setValue(QString(255, QLatin1Char('k')), 1));
    EXPECT_FALSE(p.isEmpty());
    p.changed = false;
}

TEST_F(QuordaPrefsStore, TheStoredArrayIsHandedOutAndCloneIsIndependent)
{
    QuordaPrefs p(file(), "101");
    auto numbers = std::make_shared<PrefsIntArray>();
    numbers->arr = {1, 2};
    p.setValue("arr", numbers);
    p.writeToFile();

    auto held = p.getIntArrValue("arr");
    // This changes the store's own array without going through setValue, so `changed` stays false
    // and the destructor would not write the new element. A caller who wants it kept has to set
    // the value again or mark the store.
    held->arr.push_back(3);
    EXPECT_FALSE(p.changed);
    EXPECT_EQ(p.getIntArrValue("arr")->arr.size(), 3u);
    auto copy = held->clone();
    copy->arr[0] = 99;
    EXPECT_EQ(held->arr[0], 1);
    EXPECT_EQ(copy->arr, (std::vector<std::int32_t>{99, 2, 3}));
}

TEST_F(QuordaPrefsStore, DroppingAChangedStoreWritesItOnce)
{
    {
        QuordaPrefs p(file(), "101");
        p.setValue("A", 1);
    }
    EXPECT_EQ(QuordaPrefs(file(), "101").getIntValue("A"), 1);

    {
        QuordaPrefs p(file(), "101");
        p.setValue("A", 2);
        p.writeToFile();
        // Had the destructor written the store again, the file would be back after the block.
        QFile::remove(path());
    }
    EXPECT_FALSE(QFileInfo::exists(path()));

    // A write that fails in the destructor is logged, not thrown.
    writeBytes(dir.filePath("plain"), "a file, not a folder");
    QStringList logged;
    Console::SetSinkForTesting([&](const QString &line) { logged << line; });
    // The store lives inside the checked statement, so its destructor runs there too and an
    // exception from it would be caught.
    EXPECT_NO_THROW({
        QuordaPrefs p(FolderItem::FromPath(dir.filePath("plain/Preferences")), "101");
        p.setValue("A", 3);
    });
    // The sink refers to the local `logged`, so it has to be taken out before that list goes.
    Console::SetSinkForTesting({});
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().startsWith("Can't write to preferences file")) << qPrintable(logged.first());
}

TEST_F(QuordaPrefsStore, AnOlderVersionsSectionIsTakenOverAndWrittenAtOnce)
{
    writeSections({{"100", 7}});
    const QByteArray old = bytes();
    QuordaPrefs p(file(), "101", "100");
    EXPECT_TRUE(p.Imported);
    EXPECT_FALSE(p.changed);
    EXPECT_EQ(p.version, QStringLiteral("101"));
    EXPECT_EQ(p.getIntValue("V"), 7);
    // The take-over copies the section and does not move it: 100 stays at 0 to 7 and its copy for
    // 101 follows at 7 to 14. The constructor has already written this, which is why `changed` is
    // false above.
    EXPECT_EQ(bytes(), intEntry("V", 7) + intEntry("V", 7) + row("100", 7) + row("101", 14));
    EXPECT_TRUE(bytes().startsWith(old.left(7)));
}

TEST_F(QuordaPrefsStore, TheOlderSectionIsNotReadWhenTheCurrentOneHasValues)
{
    writeSections({{"100", 1}, {"101", 2}});
    const QByteArray before = bytes();
    // The time shows that no write took place, which equal bytes alone would not, as a rewrite
    // could produce the same ones.
    const QDateTime modified = QFileInfo(path()).lastModified();
    {
        QuordaPrefs p(file(), "101", "100");
        EXPECT_FALSE(p.Imported);
        EXPECT_EQ(p.getIntValue("V"), 2);
    }
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(QFileInfo(path()).lastModified(), modified);

    // Adds 102 to the two sections already there. Neither label asked for below has a row, so
    // nothing is taken over and nothing is written.
    writeSections({{"102", 3}});
    const QByteArray withNeither = bytes();
    {
        QuordaPrefs p(file(), "103", "104");
        EXPECT_TRUE(p.isEmpty());
        EXPECT_FALSE(p.Imported);
    }
    EXPECT_EQ(bytes(), withNeither);
}

TEST_F(QuordaPrefsUnprivileged, AnUnreadableFileGivesAnEmptyStore)
{
    if (TestEnvironment::RunningAsRoot())
        GTEST_SKIP() << "root reads any file; run as an unprivileged user";
    writeSections({{"101", 1}});
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0), 0);
    QuordaPrefs p(file(), "101");
    EXPECT_TRUE(p.isEmpty());
    // The store is as empty as for a missing file; ReadError tells the two apart, being 0 when
    // there is no file.
    EXPECT_EQ(p.ReadError(), EACCES);
    EXPECT_EQ(QuordaPrefs(FolderItem::FromPath(dir.filePath("none")), "101").ReadError(), 0);
}

TEST_F(QuordaPrefsUnprivileged, ATakeOverThatCannotBeWrittenKeepsTheValuesUnsaved)
{
    if (TestEnvironment::RunningAsRoot())
        GTEST_SKIP() << "root may write into read-only folders; run as an unprivileged user";
    ASSERT_TRUE(QDir(dir.path()).mkpath("ro"));
    const QString folder = dir.filePath("ro");
    auto prefs = FolderItem::FromPath(folder + "/Preferences");
    {
        QuordaPrefs p(prefs, "100");
        p.setValue("V", 4);
        p.writeToFile();
    }
    const QByteArray before = readBytes(prefs->NativePath());
    // The file itself stays writable. Taking the write permission from its folder is enough to
    // make the write fail.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
    {
        // Both stores are still changed when the block ends, so their destructors try to write
        // once more. The folder has to stay read-only until then, or those writes would succeed
        // and alter the file compared below.
        QuordaPrefs p(prefs, "101", "100");
        EXPECT_TRUE(p.Imported);
        EXPECT_TRUE(p.changed);
        EXPECT_EQ(p.getIntValue("V"), 4);
        QuordaPrefs q(prefs, "101");
        q.setValue("W", 1);
        EXPECT_THROW(q.writeToFile(), IOException);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(readBytes(prefs->NativePath()), before);
}
