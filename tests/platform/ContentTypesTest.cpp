#include "platform/files/ContentTypes.h"
#include "platform/threads/BackgroundPool.h"

#include "support/EventWaiting.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {
class ContentTypesFiles : public ::testing::Test {
protected:
    void TearDown() override { ContentTypes::SetListener(nullptr); }

    QString make(const QString &name, const QByteArray &content)
    {
        const QString path = mDir.path() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }

    QTemporaryDir mDir;
};
}

// The GUI thread asks, a worker reads, and the GUI thread hears of it: the
// type is then known for the file as it stands, and no longer once it changed.
TEST_F(ContentTypesFiles, TheGuiThreadAsksAndIsToldWithoutReading)
{
    QStringList told;
    ContentTypes::SetListener([&told](const QList<ContentTypes::Answer> &answers) {
        for (const ContentTypes::Answer &answer : answers)
            told << answer.Path;
    });
    const QString script = make(QStringLiteral("script"), "#!/bin/sh\necho\n");
    const QString plain = make(QStringLiteral("plain"), "plain words\n");
    const long long reads = ContentTypes::ReadsOnGuiThread();
    ASSERT_TRUE(ContentTypes::OnGuiThread());
    EXPECT_FALSE(ContentTypes::Known(script));
    ContentTypes::Ask(script);
    ContentTypes::Ask(plain);
    ContentTypes::Ask(script);
    ASSERT_TRUE(WaitFor([&] { return told.contains(script) && told.contains(plain); }));
    EXPECT_EQ(told.count(script), 1) << "asked twice before it was read, read once";
    EXPECT_EQ(ContentTypes::ReadsOnGuiThread(), reads);
    const std::optional<ContentTypes::Type> scriptType = ContentTypes::Known(script);
    const std::optional<ContentTypes::Type> plainType = ContentTypes::Known(plain);
    ASSERT_TRUE(scriptType && plainType);
    EXPECT_EQ(scriptType->Name, QStringLiteral("application/x-shellscript"));
    EXPECT_EQ(plainType->Name, QStringLiteral("text/plain"));
    EXPECT_FALSE(scriptType->Kind.isEmpty());

    make(QStringLiteral("script"), "\x89PNG\r\n\x1a\n and more");
    EXPECT_FALSE(ContentTypes::Known(script)) << "the file changed since it was read";
    EXPECT_EQ(ContentTypes::Read(script).Name, QStringLiteral("image/png"));
    EXPECT_EQ(ContentTypes::ReadsOnGuiThread(), reads + 1);
    EXPECT_EQ(ContentTypes::Known(script)->Name, QStringLiteral("image/png"));
}

// Any other thread reads there and then.
TEST_F(ContentTypesFiles, AnotherThreadReadsAtOnce)
{
    const QString path = make(QStringLiteral("words"), "plain words\n");
    const long long reads = ContentTypes::ReadsOnGuiThread();
    ContentTypes::Type type;
    std::thread([&] { type = ContentTypes::Read(path); }).join();
    EXPECT_EQ(type.Name, QStringLiteral("text/plain"));
    EXPECT_EQ(ContentTypes::ReadsOnGuiThread(), reads);
    ASSERT_TRUE(ContentTypes::Known(path));
    EXPECT_EQ(ContentTypes::Known(path)->Name, type.Name);
}

// What is read ahead is read by a worker, in its order, for the files whose
// names give no single type, and is told to no one.
TEST_F(ContentTypesFiles, TheTypesReadAheadAreKeptAndToldToNoOne)
{
    QStringList told;
    ContentTypes::SetListener([&told](const QList<ContentTypes::Answer> &answers) {
        for (const ContentTypes::Answer &answer : answers)
            told << answer.Path;
    });
    const QString named = make(QStringLiteral("notes.txt"), "#!/bin/sh\necho\n");
    const QString script = make(QStringLiteral("script"), "#!/bin/sh\necho\n");
    const QString plain = make(QStringLiteral("plain"), "plain words\n");
    const long long reads = ContentTypes::ReadsOnGuiThread();
    ContentTypes::ReadAhead({named, script, plain});
    ASSERT_TRUE(WaitFor([&] { return ContentTypes::Known(plain).has_value(); }));
    ASSERT_TRUE(ContentTypes::Known(script));
    EXPECT_EQ(ContentTypes::Known(script)->Name, QStringLiteral("application/x-shellscript"));
    EXPECT_EQ(ContentTypes::Known(plain)->Name, QStringLiteral("text/plain"));
    EXPECT_FALSE(ContentTypes::Known(named)) << "its name gives its type";
    EXPECT_EQ(ContentTypes::ReadsOnGuiThread(), reads);
    // Anything told would be on its way by now.
    ContentTypes::Ask(make(QStringLiteral("later"), "more words\n"));
    ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }));
    EXPECT_EQ(told, QStringList{mDir.path() + QStringLiteral("/later")});
}

// A type kept for a file is kept for it under its new name (a hide or a
// show), unless the file there is another one or its contents changed.
TEST_F(ContentTypesFiles, ATypeKeptFollowsItsFileToItsNewName)
{
    const QString words = make(QStringLiteral("words"), "plain words\n");
    const QString other = make(QStringLiteral("other"), "more words\n");
    std::thread([&] {
        ContentTypes::Read(words);
        ContentTypes::Read(other);
    }).join();
    const QString hidden = mDir.path() + QStringLiteral("/.words");
    ASSERT_TRUE(QFile::rename(words, hidden));
    ContentTypes::Renamed(words, hidden);
    ASSERT_TRUE(ContentTypes::Known(hidden));
    EXPECT_EQ(ContentTypes::Known(hidden)->Name, QStringLiteral("text/plain"));
    EXPECT_FALSE(ContentTypes::Known(words));

    // Changed on the way, the file is read again.
    const QString moved = mDir.path() + QStringLiteral("/.other");
    ASSERT_TRUE(QFile::rename(other, moved));
    {
        QFile f(moved);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("and a line more\n");
    }
    ContentTypes::Renamed(other, moved);
    EXPECT_FALSE(ContentTypes::Known(moved));
    // Another file under the old name is not the renamed one.
    make(QStringLiteral("words"), "plain words\n");
    ContentTypes::Renamed(hidden, words);
    EXPECT_FALSE(ContentTypes::Known(words));
}

// A file whose contents cannot be read (its link leads nowhere, or it went
// away) is answered so, and the answer is kept for as long as it stands: it
// is not read again when asked for, until the file is there again.
TEST_F(ContentTypesFiles, AFileThatCannotBeReadIsAnsweredAndNotReadAgain)
{
    const QString script = make(QStringLiteral("script"), "#!/bin/sh\necho\n");
    const QString gone = make(QStringLiteral("gone"), "plain words\n");
    const QString looping = mDir.path() + QStringLiteral("/looping");
    const QString link = mDir.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(looping, looping));
    ASSERT_TRUE(QFile::link(mDir.path() + QStringLiteral("/target"), link));
    std::thread([&] { ContentTypes::Read(gone); }).join();
    ASSERT_TRUE(QFile::remove(gone));
    EXPECT_FALSE(ContentTypes::Known(gone)) << "the file read went away since";

    QList<ContentTypes::Answer> told;
    ContentTypes::SetListener([&told](const QList<ContentTypes::Answer> &answers) { told << answers; });
    const QStringList unreadable{link, looping, gone};
    for (const QString &path : unreadable)
        ContentTypes::Ask(path);
    ASSERT_TRUE(WaitFor([&] { return told.size() == unreadable.size(); }));
    for (const ContentTypes::Answer &answer : told) {
        SCOPED_TRACE(answer.Path.toStdString());
        EXPECT_TRUE(answer.Read.Unreadable);
        EXPECT_EQ(answer.Read.Name, ContentTypes::Unknown().Name);
        ASSERT_TRUE(ContentTypes::Known(answer.Path));
        EXPECT_TRUE(ContentTypes::Known(answer.Path)->Unreadable);
    }

    // Asked again, they are answered from what was kept, without a read.
    told.clear();
    const long long reads = ContentTypes::Reads();
    for (const QString &path : unreadable)
        ContentTypes::Ask(path);
    ASSERT_TRUE(WaitFor([&] { return told.size() == unreadable.size(); }));
    EXPECT_EQ(ContentTypes::Reads(), reads);
    for (const ContentTypes::Answer &answer : told)
        EXPECT_TRUE(answer.Read.Unreadable) << answer.Path.toStdString();

    // The link's target comes: the link is read again, and tells its type.
    ASSERT_TRUE(QFile::copy(script, mDir.path() + QStringLiteral("/target")));
    EXPECT_FALSE(ContentTypes::Known(link));
    told.clear();
    ContentTypes::Ask(link);
    ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }));
    EXPECT_FALSE(told.first().Read.Unreadable);
    EXPECT_EQ(told.first().Read.Name, QStringLiteral("application/x-shellscript"));
    EXPECT_EQ(ContentTypes::Reads(), reads + 1);
}

// A link that leads nowhere leads nowhere under its new name either: a hide
// or a show takes its answer along.
TEST_F(ContentTypesFiles, AnUnreadableLinkKeepsItsAnswerThroughARename)
{
    const QString link = mDir.path() + QStringLiteral("/link");
    const QString hidden = mDir.path() + QStringLiteral("/.link");
    ASSERT_TRUE(QFile::link(mDir.path() + QStringLiteral("/target"), link));
    std::thread([&] { ContentTypes::Read(link); }).join();
    ASSERT_TRUE(QFile::rename(link, hidden));
    ContentTypes::Renamed(link, hidden);
    ASSERT_TRUE(ContentTypes::Known(hidden));
    EXPECT_TRUE(ContentTypes::Known(hidden)->Unreadable);
    EXPECT_FALSE(ContentTypes::Known(link));
}

// As the program ends (the pool waits for its jobs), the worker stops after
// the file at hand rather than read ahead what nobody will see: the end does
// not wait for thousands of reads. What is left is read by the next worker.
TEST_F(ContentTypesFiles, TheEndOfTheProgramDoesNotWaitForTheReadsAhead)
{
    QStringList paths;
    for (int i = 0; i < 2000; ++i)
        paths << make(QStringLiteral("words %1").arg(i), "plain words\n");
    const long long reads = ContentTypes::Reads();
    ContentTypes::ReadAhead(paths);
    BackgroundPool::WaitForAll();
    EXPECT_LT(ContentTypes::Reads() - reads, paths.size() / 2) << "the end waited for the reads ahead";

    const QString later = make(QStringLiteral("later"), "more words\n");
    ContentTypes::Ask(later);
    ASSERT_TRUE(WaitFor([&] { return ContentTypes::Known(paths.last()).has_value(); }, 30000));
    EXPECT_TRUE(ContentTypes::Known(later));
}
