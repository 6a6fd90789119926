/*
 * Saves texts enciphered and reads them back, through XML documents, whole texts and texts made in
 * pieces, and checks what a failure on either side leaves behind. A refused save must give a
 * StorageResult with a message, keep the old bytes and leave no temporary file, which the folder
 * listings show. A refused read gives an empty document or an error number and shows no dialog.
 * The cipher key is state shared by the whole process, so the fixture puts the default back after
 * each test. The tests in the unprivileged suite skip themselves for root, whom permissions and
 * thread limits don't bind.
 */
#include "platform/core/Exceptions.h"
#include "platform/core/PageBuffer.h"
#include "platform/files/FolderItem.h"
#include "platform/ui/MessageDialog.h"
#include "storage/DataFileBounds.h"
#include "storage/EncipheredWrite.h"
#include "storage/EncryptedXmlFile.h"
#include "storage/XMLDictionary.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The mask keeps the permission, set-id and sticky bits and drops the file type. A path that can't
// be examined gives 0, which matches none of the modes expected here.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Every message shown while a fixture lives.
class EncryptedXmlFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The responder answers at once in place of a dialog, so a message shown by mistake is
        // recorded and doesn't hold up the run. It captures this fixture and so must be taken out
        // again in TearDown.
        MessageDialog::SetResponderForTesting([this](const MessageDialog &d) {
            messages << d.Message;
            return MessageDialog::Answer::Action;
        });
    }
    void TearDown() override
    {
        MessageDialog::SetResponderForTesting({});
        // Done here and not only in the tests, because a failed ASSERT leaves a test before its
        // own line that restores the key.
        EncryptedXmlFile::SetCipherKey(EncryptedXmlFile::kDefaultCipherKey);
    }

    // Holds the kinds of value a round trip could lose: an empty string, a number, a block of
    // bytes and a nested dictionary.
    static DictionaryRef sample()
    {
        auto windowSet = NewDictionary();
        windowSet->SetValue("kHowManyObjects", 3);
        windowSet->SetValue("kIcon", MemoryBlock(QByteArray(300, 'i')));
        auto d = NewDictionary();
        d->SetValue("kPassword", QString());
        d->SetValue("kWindowSet", windowSet);
        return d;
    }

    FolderItemRef fileIn(const QString &relative) { return FolderItem::FromPath(dir.filePath(relative)); }

    QTemporaryDir dir;
    QStringList messages;
};

using EncryptedXmlFileTest = EncryptedXmlFileFixture;
using EncryptedXmlFileUnprivileged = EncryptedXmlFileFixture;
}

TEST_F(EncryptedXmlFileTest, SavesEncipheredAndReadsBackEqualValues)
{
    // Neither of the two folders exists yet, so the save has to make them.
    auto file = fileIn("Tessary/Shadebox/Application Settings");
    auto doc = XMLDictionary::ExportXML(sample(), false);
    ASSERT_TRUE(EncryptedXmlFile(file).SaveXml(*doc));
    EXPECT_TRUE(messages.isEmpty());

    const QByteArray onDisk = readBytes(file->NativePath());
    const QByteArray text = doc->ToUtf8();
    // Enciphering keeps the length: the file holds one byte for each byte of the text, with no
    // header or padding.
    EXPECT_EQ(onDisk.size(), text.size());
    EXPECT_FALSE(onDisk.contains("xmldict"));
    EXPECT_FALSE(onDisk.contains("kPassword"));

    Dictionary back;
    ASSERT_TRUE(XMLDictionary::LoadXML(back, *EncryptedXmlFile(file).GetXml()));
    EXPECT_EQ(back.Value("kPassword").StringValue(), QString());
    // kPassword was set first and must come back first.
    EXPECT_EQ(back.Key(0).StringValue(), QStringLiteral("kPassword"));
    auto windowSet = back.Value("kWindowSet").As<Dictionary>();
    ASSERT_TRUE(windowSet);
    EXPECT_EQ(windowSet->Value("kHowManyObjects").Int32Value(), 3);
    EXPECT_EQ(windowSet->Value("kIcon").MemoryBlockValue().Bytes(), QByteArray(300, 'i'));
    // The empty password is an empty "string" element.
    EXPECT_TRUE(text.contains("<key>kPassword</key>\n\t<string></string>")
                || text.contains("<key>kPassword</key>\n\t<string/>"))
        << text.constData();
}

// A large file is deciphered a part at a time as it is read, the follower told
// of each part; one whose size changes meanwhile answers EAGAIN, and the
// whole read then gives the changed file's text. The text outlives a reading
// that stops half-way.
TEST_F(EncryptedXmlFileTest, ALargeFileIsDecipheredAsItArrivesAndAChangeOfSizeIsToldApart)
{
    // More than 5 MiB, so that the reading has to go through several parts.
    QByteArray text = "<plist version=\"1.0\"><dict><key>k</key><string>";
    text += QByteArray(5 * 1024 * 1024, 'x') + "</string></dict></plist>";
    const QString path = dir.filePath(QStringLiteral("large"));
    ASSERT_EQ(EncryptedXmlFile::SaveTextTo(path, text).Ok(), true);
    const QByteArray key = EncryptedXmlFile::CipherKey();

    PageBuffer read;
    FileStamp stamp;
    std::vector<std::size_t> told;
    const char *place = nullptr;
    // deciphered counts from the start of the text, not from the last part, so each call compares
    // the whole prefix again and would notice earlier bytes being disturbed. Returning true lets
    // the reading go on.
    const auto follow = [&](char *plain, std::size_t size, std::size_t deciphered) {
        EXPECT_EQ(size, std::size_t(text.size()));
        EXPECT_TRUE(!place || plain == place);   // the text keeps its place
        place = plain;
        EXPECT_TRUE(std::memcmp(plain, text.constData(), deciphered) == 0);
        told.push_back(deciphered);
        return true;
    };
    ASSERT_EQ(EncryptedXmlFile::ReadText(path, key, read, stamp, follow), 0);
    EXPECT_EQ(QByteArray(read.data(), qsizetype(read.size())), text);
    EXPECT_EQ(read.data(), place);
    // The stamp given by the reading equals one taken of the untouched file afterwards.
    EXPECT_EQ(stamp, FileStamp::Of(path));
    ASSERT_GT(told.size(), 2u);   // told while the rest was still to be read
    EXPECT_EQ(told.back(), std::size_t(text.size()));

    // A reading given up, or failed, half-way leaves the text it told of
    // where it was, deciphered as far as it said, for its follower to finish
    // with.
    std::size_t lastTold = 0;
    // Answers false at the first part that brings the deciphered length to half the text or more,
    // which ends the reading with ECANCELED.
    const auto giveUp = [&](char *plain, std::size_t, std::size_t deciphered) {
        place = plain;
        lastTold = deciphered;
        return deciphered < std::size_t(text.size()) / 2;
    };
    PageBuffer givenUp;
    EXPECT_EQ(EncryptedXmlFile::ReadText(path, key, givenUp, stamp, giveUp), ECANCELED);
    ASSERT_EQ(givenUp.data(), place);
    // Makes sure that the reading really stopped early; otherwise the comparison below would only
    // repeat the complete read.
    ASSERT_LT(lastTold, std::size_t(text.size()));
    EXPECT_TRUE(std::memcmp(givenUp.data(), text.constData(), lastTold) == 0);

    // The file grows by a byte as the first part is deciphered.
    bool grown = false;
    // Appends only once, however many parts follow, so the file ends exactly one byte longer. It
    // keeps returning true, so the EAGAIN comes from the changed size and not from the follower.
    const auto grow = [&](char *plain, std::size_t, std::size_t) {
        place = plain;
        if (!grown) {
            QFile f(path);
            grown = f.open(QIODevice::Append) && f.write("!") == 1;
        }
        return true;
    };
    PageBuffer again;
    EXPECT_EQ(EncryptedXmlFile::ReadText(path, key, again, stamp, grow), EAGAIN);
    ASSERT_TRUE(grown);
    EXPECT_EQ(again.data(), place);
    // The same buffer is used again after the failed attempt, and must now hold the new text
    // instead of the old one.
    ASSERT_EQ(EncryptedXmlFile::ReadText(path, key, again, stamp), 0);
    // The added byte was written without enciphering, so what it deciphers to is of no interest:
    // it is counted, but only the original text is compared.
    EXPECT_EQ(again.size(), std::size_t(text.size()) + 1);
    EXPECT_TRUE(std::memcmp(again.data(), text.constData(), std::size_t(text.size())) == 0);
}

TEST_F(EncryptedXmlFileTest, CreatesOwnerOnlyFileAndFoldersAndReplacesAWholeFile)
{
    auto file = fileIn("Tessary/Shadebox/Application Settings");
    ASSERT_TRUE(EncryptedXmlFile(file).SaveXml(*XMLDictionary::ExportXML(sample(), false)));
    EXPECT_EQ(modeOf(file->NativePath()), mode_t(0600));
    EXPECT_EQ(modeOf(dir.filePath("Tessary/Shadebox")), mode_t(0700));
    EXPECT_EQ(modeOf(dir.filePath("Tessary")), mode_t(0700));

    // A later, shorter save replaces the file whole, also one that was readable by all.
    ::chmod(QFile::encodeName(file->NativePath()).constData(), 0644);
    // The text is shorter than the one before, so bytes left over from the old file would show in
    // the size.
    auto small = NewDictionary();
    small->SetValue("kPassword", "p");
    auto doc = XMLDictionary::ExportXML(small, false);
    ASSERT_TRUE(EncryptedXmlFile(file).SaveXml(*doc));
    EXPECT_EQ(readBytes(file->NativePath()).size(), doc->ToUtf8().size());
    EXPECT_EQ(modeOf(file->NativePath()), mode_t(0600));
    // Hidden entries are listed too, so a temporary file left beside the data file would be found
    // under any name.
    EXPECT_EQ(QDir(dir.filePath("Tessary/Shadebox")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Application Settings")});
}

TEST_F(EncryptedXmlFileTest, UnreadableContentGivesAnEmptyDocumentSilently)
{
    auto good = fileIn("good");
    ASSERT_TRUE(EncryptedXmlFile(good).SaveXml(*XMLDictionary::ExportXML(sample(), false)));
    const QByteArray whole = readBytes(good->NativePath());

    writeBytes(dir.filePath("empty"), QByteArray());
    // The first half deciphers correctly but ends before its elements are closed, so the XML as a
    // whole is refused.
    writeBytes(dir.filePath("short"), whole.left(whole.size() / 2));
    // Valid XML that was never enciphered: deciphering it turns it into something that no longer
    // parses.
    writeBytes(dir.filePath("plain"), XMLDictionary::ExportXML(sample(), false)->ToUtf8());
    // The key is changed for this one save and put back before the reading, so that file is read
    // with a key it wasn't written with.
    EncryptedXmlFile::SetCipherKey("OtherLetters");
    ASSERT_TRUE(EncryptedXmlFile(fileIn("otherkey")).SaveXml(*XMLDictionary::ExportXML(sample(), false)));
    EncryptedXmlFile::SetCipherKey(EncryptedXmlFile::kDefaultCipherKey);

    // The last two names need no preparation: "missing" doesn't exist, and "." is the temporary
    // folder itself.
    for (const char *name : {"empty", "short", "plain", "otherkey", "missing", "."}) {
        // GetXml gives a document even when the reading fails. Callers tell the failure by its
        // null DocumentElement, not by a null document.
        auto doc = EncryptedXmlFile(fileIn(name)).GetXml();
        ASSERT_TRUE(doc) << name;
        EXPECT_EQ(doc->DocumentElement(), nullptr) << name;
        Dictionary d;
        EXPECT_FALSE(XMLDictionary::LoadXML(d, *doc)) << name;
    }
    EXPECT_EQ(EncryptedXmlFile(nullptr).GetXml()->ChildCount(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EncryptedXmlFileTest, TheKeyIsASettingWithAFixedDefault)
{
    EXPECT_EQ(EncryptedXmlFile::CipherKey(), QByteArray("rQzVmkeHtL"));
    EXPECT_EQ(QByteArray(EncryptedXmlFile::kDefaultCipherKey).size(), 10);
    // An empty key is refused by an exception, and the key in use before stays in force.
    EXPECT_THROW(EncryptedXmlFile::SetCipherKey(QByteArray()), InvalidArgumentException);
    EXPECT_EQ(EncryptedXmlFile::CipherKey(), QByteArray("rQzVmkeHtL"));

    // Eleven letters against the default's ten: a key needn't have the default's length.
    EncryptedXmlFile::SetCipherKey("AnotherKeyX");
    auto file = fileIn("keyed");
    ASSERT_TRUE(EncryptedXmlFile(file).SaveXml(*XMLDictionary::ExportXML(sample(), false)));
    EXPECT_NE(EncryptedXmlFile(file).GetXml()->DocumentElement(), nullptr);
    EncryptedXmlFile::SetCipherKey(EncryptedXmlFile::kDefaultCipherKey);
    EXPECT_EQ(EncryptedXmlFile(file).GetXml()->DocumentElement(), nullptr);
}

TEST_F(EncryptedXmlFileTest, AFailedSaveIsReportedAndTouchesNothing)
{
    // A folder stands where the file should be: the rename cannot replace it.
    ASSERT_TRUE(QDir(dir.path()).mkpath("Application Settings/inside"));
    const StorageResult blocked =
        EncryptedXmlFile(fileIn("Application Settings")).SaveXml(*XMLDictionary::ExportXML(sample(), false));
    EXPECT_FALSE(blocked);
    EXPECT_EQ(blocked.Message(), QStringLiteral("Can't save xml file"));
    EXPECT_TRUE(QFileInfo(dir.filePath("Application Settings")).isDir());
    // The failed rename must also clear away the new text that was to take the file's place.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Application Settings")});

    const StorageResult noFile = EncryptedXmlFile(nullptr).SaveXml(*XMLDictionary::ExportXML(sample(), false));
    EXPECT_FALSE(noFile);
    EXPECT_EQ(noFile.Message(), QStringLiteral("Can't save xml file"));
    // The caller shows the message, not the file.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EncryptedXmlFileTest, ASaveThatFailsHalfWayKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const FolderItemRef file = fileIn("Application Settings");
    ASSERT_TRUE(EncryptedXmlFile(file).SaveXml(*XMLDictionary::ExportXML(sample(), false)));
    const QByteArray old = readBytes(file->NativePath());
    // The added block alone is 20000 bytes, so the text is sure to pass the limit of 4096 set
    // below.
    auto larger = sample();
    larger->SetValue("kMore", MemoryBlock(QByteArray(20000, 'm')));
    // The lambda confines the limit to the save; it is lifted again before the checks.
    const StorageResult saved = [&] {
        FileSizeLimit limit(4096);   // the new text stops after some bytes
        return EncryptedXmlFile(file).SaveXml(*XMLDictionary::ExportXML(larger, false));
    }();
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.Message(), QStringLiteral("Can't save xml file"));
    EXPECT_EQ(readBytes(file->NativePath()), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Application Settings")});
}

TEST_F(EncryptedXmlFileUnprivileged, ASaveIntoAReadOnlyFolderKeepsTheOldFile)
{
    if (TestEnvironment::RunningAsRoot())
        GTEST_SKIP() << "root may write into read-only folders; run as an unprivileged user";
    auto file = fileIn("data/Application Settings");
    ASSERT_TRUE(EncryptedXmlFile(file).SaveXml(*XMLDictionary::ExportXML(sample(), false)));
    const QByteArray before = readBytes(file->NativePath());
    // Without write permission on the folder no entry can be created or renamed in it, although
    // the old file itself is still writable by its owner. The mode is put back right after the
    // save, before any check, so that the temporary folder can be removed at the end.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("data")).constData(), 0500), 0);

    auto changed = sample();
    changed->SetValue("kPassword", "new");
    const StorageResult saved = EncryptedXmlFile(file).SaveXml(*XMLDictionary::ExportXML(changed, false));
    ::chmod(QFile::encodeName(dir.filePath("data")).constData(), 0700);

    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.Message(), QStringLiteral("Can't save xml file"));
    EXPECT_EQ(readBytes(file->NativePath()), before);
    EXPECT_EQ(QDir(dir.filePath("data")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Application Settings")});
}

TEST_F(EncryptedXmlFileUnprivileged, AnUnreadableFileGivesAnEmptyDocument)
{
    if (TestEnvironment::RunningAsRoot())
        GTEST_SKIP() << "root reads any file; run as an unprivileged user";
    auto file = fileIn("Application Settings");
    ASSERT_TRUE(EncryptedXmlFile(file).SaveXml(*XMLDictionary::ExportXML(sample(), false)));
    // No permission bits at all: the owner can't open the file either, though it still exists and
    // its content is good.
    ASSERT_EQ(::chmod(QFile::encodeName(file->NativePath()).constData(), 0), 0);
    EXPECT_EQ(EncryptedXmlFile(file).GetXml()->DocumentElement(), nullptr);
    EXPECT_TRUE(messages.isEmpty());
}

// A text made a piece at a time is enciphered as one stream and written as it
// is made; a failure of the making or of the writing keeps the old file, and
// a failed write stops the making at the next piece it hands over.
TEST_F(EncryptedXmlFileTest, ATextMadeInPiecesIsWrittenWholeAndAFailureOfEitherSideKeepsTheOldFile)
{
    const FolderItemRef file = fileIn("Application Settings");
    const QString path = file->NativePath();
    QByteArray whole;
    int handed = 0;
    // Gives a maker that hands over count pieces and throws before the piece numbered failAt: with
    // 5, pieces 0 to 4 are handed over first, and with -1 it never throws. handed is shared with
    // the test and keeps the number reached when a making is cut short.
    const auto pieces = [&](int count, int failAt) {
        return [&, count, failAt](const EncryptedXmlFile::PieceSink &sink) {
            for (handed = 0; handed < count; ++handed) {
                if (handed == failAt)
                    throw RuntimeException(QStringLiteral("too deep"));
                // The lengths run 10007, 10008 and so on, and the letter changes with each, so a
                // piece lost, swapped or enciphered as if it began a new stream would show in the
                // text read back.
                const QByteArray piece(10007 + handed, char('a' + handed % 26));
                whole += piece;
                EXPECT_TRUE(sink(piece).isEmpty()) << "room comes back emptied";
            }
        };
    };
    ASSERT_TRUE(EncryptedXmlFile::SaveMadeTextTo(path, pieces(40, -1)));
    // Compared before the later makings run, because they append to whole as well.
    EXPECT_EQ(EncryptedXmlFile(file).GetText(), whole);
    EXPECT_EQ(modeOf(path), mode_t(0600));
    const QByteArray old = readBytes(path);
    const QStringList onlyTheFile{QStringLiteral("Application Settings")};

    const StorageResult unmade = EncryptedXmlFile::SaveMadeTextTo(path, pieces(40, 5));
    // The maker's exception doesn't escape the save: its text is returned as the result's message.
    EXPECT_EQ(unmade.Message(), QStringLiteral("too deep"));
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), onlyTheFile);

    const StorageResult unwritten = [&] {
        // Six pieces come to 60057 bytes and fit into the 65536 allowed; the seventh, of 10013
        // bytes, would bring the file to 70070.
        FileSizeLimit limit(64 * 1024);   // the seventh piece cannot be written
        return EncryptedXmlFile::SaveMadeTextTo(path, pieces(40, -1));
    }();
    EXPECT_EQ(unwritten.Message(), QStringLiteral("Can't save xml file"));
    // The making may run ahead of the writing by the pieces that are allowed to wait, so the bound
    // adds kWaiting and a little room to the seven. Without the stop, handed would reach 40.
    EXPECT_LT(handed, 7 + int(EncipheredWrite::kWaiting) + 2) << "the making stops soon after the write failed";
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), onlyTheFile);
}

// The writer and the reader share one bound: a text at it is written and read
// back; one byte more is written neither whole nor in pieces, and the old
// file stays; a file past it is not read.
TEST_F(EncryptedXmlFileTest, WhatIsWrittenIsReadAndATextPastTheBoundIsNeitherWrittenNorRead)
{
    const FolderItemRef file = fileIn("Application Settings");
    const QString path = file->NativePath();
    // The second number is the most bytes a text may have. The lowered bounds hold for as long as
    // this object lives.
    const DataFileBounds::LoweredForTesting lowered(10, 1000);
    const auto inPieces = [](int count, int size) {
        return [count, size](const EncryptedXmlFile::PieceSink &sink) {
            for (int i = 0; i < count; ++i)
                sink(QByteArray(size, char('a' + i)));
        };
    };
    // Four pieces of 250 make exactly 1000, so the bound itself is still allowed.
    ASSERT_TRUE(EncryptedXmlFile::SaveMadeTextTo(path, inPieces(4, 250)));
    EXPECT_EQ(EncryptedXmlFile(file).GetText().size(), 1000);
    ASSERT_TRUE(EncryptedXmlFile::SaveTextTo(path, QByteArray(1000, 'w')));
    EXPECT_EQ(EncryptedXmlFile(file).GetText(), QByteArray(1000, 'w'));
    const QByteArray old = readBytes(path);
    const QStringList onlyTheFile{QStringLiteral("Application Settings")};

    // The whole text is one byte over. In pieces, the first two come to 668 and only the third, at
    // 1002, passes the bound, so the refusal comes after part of the text has been handed over.
    const struct {
        const char *what;
        std::function<StorageResult()> save;
    } cases[] = {
        {"whole", [&] { return EncryptedXmlFile::SaveTextTo(path, QByteArray(1001, 'x')); }},
        {"in pieces", [&] { return EncryptedXmlFile::SaveMadeTextTo(path, inPieces(3, 334)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const StorageResult saved = c.save();
        EXPECT_EQ(saved.Message(), QStringLiteral("Shadebox can't save a list this large."));
        // The cause names the bound in force, here 1000 bytes written as 1.0 kB, and not the size
        // of the refused text.
        EXPECT_TRUE(saved.Cause().contains(QStringLiteral("larger than 1.0 kB, the most that Shadebox reads")))
            << saved.Cause().toStdString();
        EXPECT_EQ(readBytes(path), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), onlyTheFile);
    }

    // The file of 1000 bytes was within the bound when saved and is now one byte over it. This
    // object goes before the outer one, so the bounds are undone in reverse order.
    const DataFileBounds::LoweredForTesting lower(10, 999);
    int error = 0;
    EXPECT_TRUE(EncryptedXmlFile(file).GetText(&error).isEmpty());
    // The empty text alone wouldn't tell a refusal from an empty file; the error number does.
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(readBytes(path), old);
}

// A making that fails without a text of its own is still told by what
// failed and the kind of its failure; the old file stays.
TEST_F(EncryptedXmlFileTest, AMakingThatFailsWithoutATextIsToldByWhatFailed)
{
    const FolderItemRef file = fileIn("Application Settings");
    const QString path = file->NativePath();
    ASSERT_TRUE(EncryptedXmlFile::SaveMadeTextTo(path, [](const auto &sink) { sink(QByteArray("kept")); }));
    // An exception without a message is told by its type's name, and std::bad_alloc by the
    // system's text for ENOMEM.
    const struct {
        const char *what;
        std::function<void()> fail;
        QString cause;
    } cases[] = {
        {"no message", [] { throw KeyNotFoundException(); }, QStringLiteral("KeyNotFoundException")},
        {"a lack of memory", [] { throw std::bad_alloc(); }, SystemErrorText(ENOMEM)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Fails before handing over any piece, so the old text must survive a save that never got
        // a byte.
        const StorageResult unmade = EncryptedXmlFile::SaveMadeTextTo(path, [&c](const auto &) { c.fail(); });
        EXPECT_FALSE(unmade.Ok());
        EXPECT_EQ(unmade.Message(), QStringLiteral("The data file's text could not be made"));
        EXPECT_EQ(unmade.Cause(), c.cause);
        EXPECT_EQ(EncryptedXmlFile(file).GetText(), QByteArray("kept"));
    }
}

// Without a thread to be had, each piece is enciphered and written as it
// comes, and the file is the same.
TEST_F(EncryptedXmlFileUnprivileged, WithoutAThreadToBeHadATextMadeInPiecesIsWrittenAsItComes)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may make threads past any limit; run as an unprivileged user";
    const QString path = fileIn("Application Settings")->NativePath();
    QByteArray whole;
    const StorageResult saved = [&] {
        // The old limit is kept so that it can be put back before anything is checked; the rest of
        // the process needs its threads.
        struct rlimit old {};
        ::getrlimit(RLIMIT_NPROC, &old);
        struct rlimit none = old;
        // Only the soft limit is lowered. The hard one stays, since an unprivileged process may
        // raise its soft limit again only as far as that.
        none.rlim_cur = 1;   // this user runs more than one thread already
        ::setrlimit(RLIMIT_NPROC, &none);
        const StorageResult result = EncryptedXmlFile::SaveMadeTextTo(path, [&whole](const auto &sink) {
            for (int i = 0; i < 20; ++i) {
                // Uneven lengths and changing letters again, so that a break in the stream between
                // two pieces would show in the comparison.
                const QByteArray piece(5003 + i, char('A' + i));
                whole += piece;
                sink(piece);
            }
        });
        ::setrlimit(RLIMIT_NPROC, &old);
        return result;
    }();
    ASSERT_TRUE(saved) << saved.Message().toStdString();
    // Read after the limit is lifted, so this checks only what the save without a thread wrote.
    EXPECT_EQ(EncryptedXmlFile(fileIn("Application Settings")).GetText(), whole);
}
