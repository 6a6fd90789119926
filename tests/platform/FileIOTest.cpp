/*
 * Checks that FileIO reads whole files, replaces them without loss and cleans up after interrupted
 * saves. A file can be read at once, into a PageBuffer or part by part, and the last two also
 * return a FileStamp, which tells later whether the path still holds the same file. Failures
 * arrive as IOException, whose ErrorNumber the tests compare with errno values. The fixture gives
 * each test its own folder, so the names left in it show whether a save or a cleanup touched more
 * than it should.
 */
#include "platform/core/Exceptions.h"
#include "platform/core/PageBuffer.h"
#include "platform/files/FileIO.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <vector>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct FileIOFiles : ::testing::Test {
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Hidden and System are needed to list dot files, pipes and links whose target is gone.
    // Without them a temporary file left behind would stay unseen.
    QStringList entries() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// Every way of reading a whole file refuses the same files.
int errorOfReading(const QString &path)
{
    // 0 stands for no exception, so a way of reading that accepts what the others refuse fails the
    // comparison below.
    int errors[3] = {0, 0, 0};
    try {
        FileIO::ReadAll(path, 1024);
    } catch (const IOException &e) {
        errors[0] = e.ErrorNumber;
    }
    try {
        PageBuffer bytes;
        FileIO::ReadInto(path, 1024, bytes);
    } catch (const IOException &e) {
        errors[1] = e.ErrorNumber;
    }
    try {
        FileIO::ReadInParts(
            path, 1024, [](std::size_t) {}, [](const char *, std::size_t) {});
    } catch (const IOException &e) {
        errors[2] = e.ErrorNumber;
    }
    EXPECT_EQ(errors[0], errors[1]) << path.toStdString();
    EXPECT_EQ(errors[0], errors[2]) << path.toStdString();
    return errors[0];
}

}

TEST_F(FileIOFiles, WhatIsNoRegularFileIsRefusedWithoutWaitingForIt)
{
    // A pipe that nobody writes to would hold an ordinary open for ever; the
    // alarm ends the test program then instead of hanging it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(path("folder")));
    write("file", "bytes");
    ::alarm(20);
    // A pipe, a folder and an endless device all give EINVAL, while a path with nothing there
    // gives ENOENT.
    EXPECT_EQ(errorOfReading(path("pipe")), EINVAL);
    EXPECT_EQ(errorOfReading(path("folder")), EINVAL);
    EXPECT_EQ(errorOfReading(QStringLiteral("/dev/zero")), EINVAL);
    EXPECT_EQ(errorOfReading(path("none")), ENOENT);
    ::alarm(0);
    EXPECT_EQ(FileIO::ReadAll(path("file"), 1024), QByteArray("bytes"));
}

TEST_F(FileIOFiles, AFileReadIntoPagesHoldsItsBytesAndTheStampItWasReadWith)
{
    const struct {
        const char *name;
        qsizetype size;
    } files[] = {{"empty", 0}, {"small", 5}, {"one page", 4096}, {"beyond huge pages", 5 * 1024 * 1024 + 3}};
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        QByteArray bytes(f.size, Qt::Uninitialized);
        // Gives neighbouring bytes different values, modulo 256 these are 7, 138, 13 and so on, so
        // that bytes shifted or left out show up.
        for (qsizetype i = 0; i < f.size; ++i)
            bytes[i] = char(i * 131 + 7);
        write(f.name, bytes);
        PageBuffer read;
        // 64 << 20 is a limit of 64 MiB, above the largest file here.
        const FileStamp stamp = FileIO::ReadInto(path(f.name), 64 << 20, read);
        EXPECT_EQ(QByteArray(read.data(), qsizetype(read.size())), bytes);
        EXPECT_EQ(stamp.Size, f.size);
        // Nothing touches the file in between, so the stamp from the reading has to equal one
        // taken from the path afterwards.
        EXPECT_EQ(stamp, FileStamp::Of(path(f.name)));
    }
    // A file put in its place by a rename is another file, whatever it holds.
    PageBuffer read;
    const FileStamp before = FileIO::ReadInto(path("small"), 1024, read);
    // Writes the same 5 bytes back, so size and content stay as they were and only the file behind
    // the name is new.
    FileIO::WriteAtomically(path("small"), QByteArray(read.data(), qsizetype(read.size())));
    EXPECT_NE(FileStamp::Of(path("small")), before);
    EXPECT_FALSE(FileStamp::Of(path("none")).Known());
    // 5 MiB and 3 bytes are over the limit of 1 MiB given here; the file is refused, not cut
    // short.
    EXPECT_THROW(FileIO::ReadInto(path("beyond huge pages"), 1024 * 1024, read), IOException);
}

// Read a part at a time, the reader learns the file's size first, then gets
// each part in order, which together make the whole file; a file whose size
// changes while it is read is refused with EAGAIN, to be read again.
TEST_F(FileIOFiles, AFileReadInPartsHandsOnEachPartAndRefusesAChangeOfSize)
{
    constexpr qsizetype kSize = 5 * 1024 * 1024 + 3;
    QByteArray bytes(kSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < kSize; ++i)
        bytes[i] = char(i * 131 + 7);
    for (const qsizetype size : {qsizetype(0), qsizetype(5), kSize}) {
        SCOPED_TRACE(size);
        write("parts", bytes.left(size));
        // All bits set is a size that none of the files has, so a part handed over before the size
        // was told fails the check.
        std::size_t sizeTold = ~std::size_t(0);
        QByteArray read;
        int parts = 0;
        const FileStamp stamp = FileIO::ReadInParts(
            path("parts"), 64 << 20, [&](std::size_t told) { sizeTold = told; },
            [&](const char *part, std::size_t count) {
                EXPECT_EQ(sizeTold, std::size_t(size));   // told before the first part
                read.append(part, qsizetype(count));
                ++parts;
            });
        EXPECT_EQ(read, bytes.left(size));
        EXPECT_EQ(stamp, FileStamp::Of(path("parts")));
        // Only the largest file comes in several parts; the empty one and the one of 5 bytes take
        // at most one.
        EXPECT_EQ(parts > 1, size == kSize);
    }
    const struct {
        const char *what;
        qint64 sizeAfterFirstPart;
    } changes[] = {{"grown", kSize + 1}, {"shrunk", kSize - 100}};
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        // Brings the file back to kSize, which the case before has changed.
        write("parts", bytes);
        int error = 0;
        bool changed = false;
        try {
            FileIO::ReadInParts(
                path("parts"), 64 << 20, [](std::size_t) {},
                [&](const char *, std::size_t) {
                    // Changes the size just once, at the first part, while others are still to be
                    // read. From 5242883 bytes the file goes to 5242884 when grown and to 5242783
                    // when shrunk.
                    if (!changed) {
                        ASSERT_EQ(::truncate(QFile::encodeName(path("parts")).constData(), c.sizeAfterFirstPart), 0);
                        changed = true;
                    }
                });
        } catch (const IOException &e) {
            error = e.ErrorNumber;
        }
        EXPECT_EQ(error, EAGAIN);
    }
}

TEST_F(FileIOFiles, ASaveThatFailsHalfWayLeavesTheOldFileAndNoTemporaryFile)
{
    const QByteArray old(300, 'o');
    write("data", old);
    int error = 0;
    {
        // The 300 old bytes fit the limit and the 5000 new ones do not, so the write breaks off
        // part way. The limit ends with this block, before the checks below.
        FileSizeLimit limit(1000);
        try {
            FileIO::WriteAtomically(path("data"), QByteArray(5000, 'n'));
        } catch (const IOException &e) {
            error = e.ErrorNumber;
        }
    }
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(FileIO::ReadAll(path("data"), 10000), old);
    // The half-written temporary file has to be removed on the way out of the failure, which
    // leaves data alone in the folder.
    EXPECT_EQ(entries(), QStringList({"data"}));
}

TEST_F(FileIOFiles, LeftoversOfInterruptedSavesAreRemovedAndNothingElse)
{
    // A leftover is named with a dot, the file's name, another dot and exactly six letters or
    // digits.
    const QStringList leftovers{".data.Ab3xZ9", ".data.000000"};
    // Ab3xZ has five characters and Ab3xZ9x seven, Ab-xZ9 holds a dash, .other belongs to another
    // file, and data.Ab3xZ9 lacks the first dot.
    const QStringList kept{"data",         ".data",         ".data.Ab3xZ", ".data.Ab3xZ9x",
                           ".data.Ab-xZ9", ".other.Ab3xZ9", "data.Ab3xZ9", ".data.Ab3xZ9.d"};
    for (const QString &name : leftovers + kept)
        write(name, "x");
    // Turns this entry from a file into a folder of the same name.
    ASSERT_TRUE(QFile::remove(path(".data.Ab3xZ9.d")));
    ASSERT_TRUE(QDir().mkpath(path(".data.Ab3xZ9.d")));
    // LinkZ9 is six letters and digits, so the name fits a leftover and only being a link keeps
    // it.
    ASSERT_TRUE(QFile::link(path("data"), path(".data.LinkZ9")));

    FileIO::RemoveLeftovers(path("data"));

    QStringList expected = kept;
    expected << ".data.LinkZ9";   // a link is never a file of ours
    // entries() lists by name, so the expected names have to be in that order too.
    expected.sort();
    EXPECT_EQ(entries(), expected);
    FileIO::RemoveLeftovers(path("missing/data"));   // no folder: nothing to do
}
