// A damaged or hostile data file is answered as the launch reads it (the
// reading begun ahead, its keystream first, then taken): at once, with the
// byte where it is damaged, and without work or memory sized by anything but
// the file's bytes. Each crafted file here once held a launch for a minute or
// more, or took gigabytes, before it was refused.

#include "platform/core/XmlDocument.h"
#include "platform/files/FolderItem.h"
#include "storage/DataFile.h"
#include "storage/DataFileBounds.h"
#include "storage/DataFileReadAhead.h"
#include "storage/EncryptedXmlFile.h"
#include "storage/XMLDictionary.h"
#include "storage/XmlFaultPlace.h"
#include "storage/XmlPlainText.h"
#include "support/OtherEncodings.h"
#include "support/PeakMemory.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A sound file's text, its window's state holding `pictureBytes` bytes of
// picture, so that a text made of it may be large enough to be read as it
// is deciphered.
QByteArray soundText(int pictureBytes = 300)
{
    auto windowSet = NewDictionary();
    windowSet->SetValue("kHowManyObjects", 0);
    windowSet->SetValue("kIcon", MemoryBlock(QByteArray(pictureBytes, 'i')));
    auto file = NewDictionary();
    file->SetValue("kPassword", QStringLiteral("secret"));
    file->SetValue("kWindowSet", windowSet);
    return XMLDictionary::ExportText(file, false);
}

QByteArray attributes(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=\"\"";
    return text;
}

// The text with `piece` put in at the first `before`, and where it went.
struct Changed {
    QByteArray Text;
    qsizetype At = 0;
};
Changed insertedBefore(const QByteArray &text, const QByteArray &before, const QByteArray &piece)
{
    const qsizetype at = text.indexOf(before);
    return {QByteArray(text).insert(at, piece), at};
}

class DamagedDataFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }
    void TearDown() override { EncryptedXmlFile::SetCipherKey(EncryptedXmlFile::kDefaultCipherKey); }

    QString path() const { return mDir.filePath(QStringLiteral("Application Settings")); }

    void save(const QByteArray &text) { ASSERT_TRUE(EncryptedXmlFile::SaveTextTo(path(), text)); }

    // The file read as the launch reads it.
    static StorageResult launchReading(const QString &at, QString &password)
    {
        DataFileReadAhead ahead(at, EncryptedXmlFile::CipherKey(), DataFileReadAhead::Start::KeystreamFirst);
        const DataFile::Parsed parsed = ahead.Take(FolderItem::FromPath(at));
        std::shared_ptr<WindowSet> state;
        return DataFile::Take(parsed, password, state);
    }

    QTemporaryDir mDir;
};
}

TEST_F(DamagedDataFileTest, ACraftedTextIsRefusedAtTheByteWhereItIsDamagedOrReadWhenItIsSound)
{
    const QByteArray sound = soundText();
    // Large enough to be read as it is deciphered, its scan run part by part.
    const QByteArray large = soundText(1200 * 1024);
    const QByteArray wideAttributes = attributes(100000);
    const Changed deep = insertedBefore(sound, "</string>", QByteArray("<e>").repeated(100000));
    const struct {
        const char *what;
        Changed text;
        qint64 damagedAt;   // -1: read
    } cases[] = {
        {"a hundred thousand attributes on the root", insertedBefore(sound, " version=\"1.1\"", wideAttributes), -2},
        {"the same in a file read as it is deciphered", insertedBefore(large, " version=\"1.1\"", wideAttributes), -2},
        {"the same where only the full reader reads (a carriage return)",
         insertedBefore(QByteArray(sound).replace(kHead, kHead.chopped(1) + "\r\n"), " version=\"1.1\"",
                        wideAttributes),
         -2},
        {"a hundred thousand attributes inside a text",
         insertedBefore(sound, "secret</string>", "<b" + wideAttributes + "/>"), -3},
        {"entities declared in the document type and referred to ten thousand times",
         insertedBefore(QByteArray(sound).replace("secret", QByteArray("&e;").repeated(10000)), "<xmldict",
                        "<!DOCTYPE xmldict [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>\n"),
         -3},
        // Refused at the end of the first start tag too deep: the text lies two
        // levels down.
        {"a hundred thousand elements nested in a text", deep, deep.At + 3 * (XmlDocument::kMaxParseDepth - 2 + 1)},
        {"two hundred thousand elements side by side in a text",
         insertedBefore(sound, "secret</string>", QByteArray("<e/>").repeated(200000)), -1},
        {"two hundred thousand unknown entries beside the known ones",
         insertedBefore(sound, "\t<key>kPassword", QByteArray("<e>x</e>").repeated(200000)), -1},
        {"a name of a megabyte", insertedBefore(sound, "</xmldict>", "<" + QByteArray(1 << 20, 'n') + "/>"), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        save(c.text.Text);
        QString password;
        const StorageResult read = launchReading(path(), password);
        if (c.damagedAt == -1) {
            // A sound file still: the elements the dialect does not hold are
            // passed over, or kept in the text they stand in.
            EXPECT_TRUE(read) << read.Cause().toStdString();
            EXPECT_TRUE(password.endsWith(QStringLiteral("secret"))) << password.size();
            continue;
        }
        // -2: at the tag that holds too many attributes, -3: at the markup put in.
        const qint64 at = c.damagedAt >= 0 ? c.damagedAt : c.damagedAt == -2 ? c.text.At - 8 : c.text.At;
        EXPECT_FALSE(read);
        EXPECT_TRUE(read.FileDamaged());
        EXPECT_EQ(read.Message(), QStringLiteral("Invalid xml data"));
        EXPECT_EQ(read.Cause(), QStringLiteral("the file is damaged at byte %1").arg(at)) << read.Cause().toStdString();
    }
}

// Both readers take an element of the most attributes, and refuse one more
// or one attribute twice, whichever of them reads the text.
TEST_F(DamagedDataFileTest, BothReadersTakeTheMostAttributesAndRefuseMore)
{
    const QByteArray sound = soundText();
    const int most = XmlDocument::kMaxParseAttributes;
    const struct {
        const char *what;
        QByteArray attributes;
        bool read;
    } cases[] = {
        {"the most", attributes(most), true},
        {"one more", attributes(most + 1), false},
        {"one twice", attributes(most - 1) + " a3=\"\"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray text = insertedBefore(sound, "secret</string>", "<b" + c.attributes + "/>").Text;
        EXPECT_EQ(XmlPlainText::IsPlain(std::string_view(text.constData(), std::size_t(text.size())),
                                        XmlDocument::kMaxParseDepth),
                  c.read);
        Dictionary byText, byStream;
        EXPECT_EQ(XMLDictionary::LoadText(byText, text), c.read);
        QBuffer device;
        device.setData(text);
        device.open(QIODevice::ReadOnly);
        EXPECT_EQ(XMLDictionary::LoadText(byStream, device), c.read);
        if (c.read) {
            EXPECT_EQ(byText.Value("kPassword"), byStream.Value("kPassword"));
        }
    }
}

// The reader decodes its text ahead of where it parses: a byte that is no
// UTF-8 is told where it lies, unless the text is damaged before it; a text
// declared in another encoding is damaged where it names it.
TEST_F(DamagedDataFileTest, AByteThatIsNoUtf8IsToldWhereItLies)
{
    const QByteArray sound = QByteArray(soundText()).replace("secret", QByteArray(4000, 's'));
    const qsizetype far = 2580;
    ASSERT_EQ(sound.mid(far - 1, 4), "ssss");
    QByteArray farOff = sound;
    farOff[far] = '\xFF';
    QByteArray cutShort = sound;   // a sequence of three bytes cut after two
    cutShort.replace(far, 2, "\xE2\x82");
    QByteArray surrogate = sound;
    surrogate.replace(far, 3, "\xED\xA0\x80");
    QByteArray afterAStrayByte = farOff;
    afterAStrayByte.insert(60, '\x01');
    QByteArray inLatin1 = farOff;
    inLatin1.replace("UTF-8", "ISO-8859-1");
    const struct {
        const char *what;
        QByteArray text;
        qint64 faultAt;
    } cases[] = {
        {"far into the file", farOff, far},
        {"a sequence cut short", cutShort, far},
        {"a surrogate", surrogate, far},
        // The reader tells the end of the character it refused.
        {"after an earlier fault", afterAStrayByte, 61},
        {"in a file declared in Latin-1", inLatin1, OtherEncodings::kNameAt},
        {"a sound file", sound, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XmlFaultPlace::Of(c.text), c.faultAt);
    }
    // As the launch tells it.
    save(farOff);
    QString password;
    EXPECT_EQ(launchReading(path(), password).Cause(), QStringLiteral("the file is damaged at byte %1").arg(far))
        << launchReading(path(), password).Cause().toStdString();
}

// A text that names another encoding is refused where it names it, before
// the parser decodes a byte of it: in UTF-7 or IBM037 no byte shows the
// markup of a tag of a hundred thousand attributes, or of an entity referred
// to a hundred thousand times (such files once took the launch 110 to 155 s,
// and 1.6 GB). The launch answers about as soon, and in about as little
// memory, as it reads a sound file.
TEST_F(DamagedDataFileTest, ATextInAnotherEncodingIsRefusedWhereItNamesItAsSoonAsASoundOneIsRead)
{
    struct Reading {
        StorageResult Result;
        qint64 Milliseconds = 0;
        qint64 Grown = 0;
    };
    const auto measured = [this](const QByteArray &text) {
        save(text);
        const qint64 before = PeakMemory::ResidentBytes();
        PeakMemory::Reset();
        QElapsedTimer clock;
        clock.start();
        QString password;
        Reading reading{launchReading(path(), password)};
        reading.Milliseconds = clock.elapsed();
        reading.Grown = PeakMemory::PeakBytes() - before;
        return reading;
    };
    const Reading sound = measured(soundText());
    ASSERT_TRUE(sound.Result) << sound.Result.Cause().toStdString();
    const QByteArray wide = OtherEncodings::WideRoot(100000);
    const QByteArray entities = OtherEncodings::ExpandingEntities(100000, 4000);
    ASSERT_FALSE(OtherEncodings::Ibm037(wide).isEmpty()) << "Qt decodes no IBM037 here";
    const struct {
        const char *what;
        QByteArray text;
    } cases[] = {
        {"UTF-7, a hundred thousand attributes", OtherEncodings::Utf7(wide)},
        {"UTF-7, an entity referred to a hundred thousand times", OtherEncodings::Utf7(entities)},
        {"IBM037, a hundred thousand attributes", OtherEncodings::Ibm037(wide)},
        {"IBM037, an entity referred to a hundred thousand times", OtherEncodings::Ibm037(entities)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ::alarm(300);   // a reading that parsed the text would take minutes
        const Reading read = measured(c.text);
        ::alarm(0);
        EXPECT_TRUE(read.Result.FileDamaged());
        EXPECT_EQ(read.Result.Cause(), QStringLiteral("the file is damaged at byte %1").arg(OtherEncodings::kNameAt))
            << read.Result.Cause().toStdString();
        EXPECT_LT(read.Milliseconds, sound.Milliseconds + 1000);
        EXPECT_LT(read.Grown, sound.Grown + (100 << 20)) << "the reading grew by " << read.Grown << " bytes";
    }
}

// A file past the bound is refused before anything sized by it is made: its
// keystream is not made ahead (it once was, for the whole bound: 3.2 GB), and
// the launch's memory hardly grows.
TEST_F(DamagedDataFileTest, AFilePastTheBoundIsRefusedBeforeAnythingIsSizedByIt)
{
    {
        QFile sparse(path());
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(DataFileBounds::MaxFileSize() + 1));
    }
    EXPECT_EQ(EncryptedXmlFile::ExpectedSize(path()), 0u);
    const qint64 before = PeakMemory::ResidentBytes();
    PeakMemory::Reset();
    QString password;
    const StorageResult read = launchReading(path(), password);
    const qint64 grown = PeakMemory::PeakBytes() - before;
    EXPECT_TRUE(read.FileDamaged());
    EXPECT_TRUE(read.Cause().startsWith(QStringLiteral("the file is larger than "))) << read.Cause().toStdString();
    EXPECT_LT(grown, 20 << 20) << "the launch's reading grew by " << grown << " bytes";
    // One at the bound is read (and found not to be XML).
    {
        QFile sparse(path());
        ASSERT_TRUE(sparse.open(QIODevice::ReadWrite));
        ASSERT_TRUE(sparse.resize(64 * 1024));
    }
    EXPECT_EQ(EncryptedXmlFile::ExpectedSize(path()), 64u * 1024);
}

// What stands in the data file's place and is no file is refused at once,
// with what it is, and the user told to move it aside: a pipe is not waited
// for, a device not read.
TEST_F(DamagedDataFileTest, WhatIsNoFileIsToldWhatItIsAndToBeMovedAside)
{
    const struct {
        const char *what;
        std::function<bool(const QString &)> make;
        QString cause;
    } cases[] = {
        {"a folder", [](const QString &at) { return ::mkdir(QFile::encodeName(at).constData(), 0700) == 0; },
         QStringLiteral("the path leads to a folder, not to a file")},
        {"a pipe", [](const QString &at) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; },
         QStringLiteral("the path leads to a pipe, not to a file")},
        {"a link to a device",
         [](const QString &at) { return ::symlink("/dev/zero", QFile::encodeName(at).constData()) == 0; },
         QStringLiteral("the path leads to a device, not to a file")},
        {"a link to a folder",
         [this](const QString &at) {
             return ::symlink(QFile::encodeName(mDir.path()).constData(), QFile::encodeName(at).constData()) == 0;
         },
         QStringLiteral("the path leads to a folder, not to a file")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString at = mDir.filePath(QString::fromLatin1(c.what));
        ASSERT_TRUE(c.make(at));
        EXPECT_EQ(EncryptedXmlFile::ExpectedSize(at), 0u);
        ::alarm(30);   // a reading that waited for the pipe's writer would end the tests
        QString password;
        const StorageResult read = launchReading(at, password);
        ::alarm(0);
        EXPECT_FALSE(read);
        EXPECT_TRUE(read.FileDamaged());
        EXPECT_EQ(read.Message(), QStringLiteral("Invalid xml data"));
        EXPECT_EQ(read.Cause(), c.cause) << read.Cause().toStdString();
    }
}
