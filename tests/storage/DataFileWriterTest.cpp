/*
 * Writes texts on a thread of the writer's own and checks that their outcomes come back on the
 * calling thread. Each test gives a DataFileWriter a text and a callback that fills an Outcome,
 * waits for the writing, lets the event loop deliver the callbacks, and reads the file back
 * deciphered. The order matters: Wait ends the writing but calls no callback, while
 * sendPostedEvents calls those that are due.
 */
#include "platform/core/Exceptions.h"
#include "platform/files/FolderItem.h"
#include "storage/DataFileWriter.h"
#include "storage/EncryptedXmlFile.h"
#include "support/FileBytes.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {
struct Outcome {
    int Calls = 0;
    bool Ok = false;
    QString Message;
    std::thread::id Thread;
};

DataFileWriter::Done recordInto(Outcome &outcome)
{
    // The capture is by reference, so the Outcome must stay in place until the callback has run or
    // been dropped. Calls is counted up, not set, so that a second call would show.
    return [&outcome](const StorageResult &result) {
        ++outcome.Calls;
        outcome.Ok = result.Ok();
        outcome.Message = result.Message();
        outcome.Thread = std::this_thread::get_id();
    };
}

QByteArray deciphered(const QString &path)
{
    return EncryptedXmlFile(FolderItem::FromPath(path)).GetText();
}

class DataFileWriterTest : public ::testing::Test {
protected:
    // Declared before path, whose initialiser uses it: members are initialised in the order they
    // are declared.
    QTemporaryDir dir{QDir(TestEnvironment::Home()).filePath(QStringLiteral("writerXXXXXX"))};
    QString path = dir.filePath(QStringLiteral("Application Settings"));
};
}

TEST_F(DataFileWriterTest, TheOutcomeComesBackOnTheCallingThreadAfterTheWrite)
{
    Outcome written, refused;
    DataFileWriter writer;
    writer.Write(path, "<xmldict/>", recordInto(written));
    // A folder in the place of the file: the replacing rename cannot happen.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/in the way")));
    // The first write must be over before the next is handed in, since a text still waiting could
    // be replaced and its outcome never told.
    writer.Wait();
    writer.Write(blocked, "<xmldict/>", recordInto(refused));
    writer.Wait();
    EXPECT_FALSE(writer.Busy());
    EXPECT_EQ(written.Calls, 0) << "only through the event loop";
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(written.Calls, 1);
    EXPECT_TRUE(written.Ok);
    EXPECT_EQ(written.Thread, std::this_thread::get_id());
    EXPECT_EQ(deciphered(path), QByteArray("<xmldict/>"));
    EXPECT_EQ(refused.Calls, 1);
    EXPECT_FALSE(refused.Ok);
    EXPECT_EQ(refused.Message, QStringLiteral("Can't save xml file"));
}

// However the writes and the hand-overs interleave, the file ends with the
// last text and that text's outcome is told; the writer's end waits for its
// last write, and outcomes still on their way go with it.
TEST_F(DataFileWriterTest, ANewerTextReplacesOneWaitingAndTheEndWritesTheLast)
{
    Outcome last, atEnd;
    // Sized once and never grown, so the references held by the callbacks stay valid.
    std::vector<Outcome> earlier(20);
    DataFileWriter writer;
    for (Outcome &o : earlier)
        writer.Write(path, QByteArray(1 << 16, 'x'), recordInto(o));
    writer.Write(path, "<xmldict>last</xmldict>", recordInto(last));
    writer.Wait();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(deciphered(path), QByteArray("<xmldict>last</xmldict>"));
    EXPECT_EQ(last.Calls, 1);
    EXPECT_TRUE(last.Ok);
    int told = 0;
    for (const Outcome &o : earlier)
        told += o.Calls;
    EXPECT_LT(told, int(earlier.size())) << "texts waiting behind a write are replaced, not written in turn";

    {
        // No Wait is called here: the file can hold this text afterwards only if the destructor
        // waited for the write.
        DataFileWriter ending;
        ending.Write(path, "<xmldict>at the end</xmldict>", recordInto(atEnd));
    }
    EXPECT_EQ(deciphered(path), QByteArray("<xmldict>at the end</xmldict>"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(atEnd.Calls, 0);
}

// The text is made on the writer's thread; a failure to make it is the
// write's failure, and the file keeps what it held.
TEST_F(DataFileWriterTest, ATextMadeOnTheWritersThreadIsWrittenAndItsFailureReported)
{
    Outcome made, failed;
    std::thread::id makingThread;
    DataFileWriter writer;
    // makingThread is set on the writer's thread and read here only after Wait, so the two uses
    // never overlap.
    writer.Write(path, DataFileWriter::MakeText([&makingThread] {
                     makingThread = std::this_thread::get_id();
                     return QByteArray("<xmldict>made</xmldict>");
                 }),
                 recordInto(made));
    writer.Wait();
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void. The exception's text becomes the outcome's message.
    writer.Write(path,
                 DataFileWriter::MakeText([]() -> QByteArray { throw RuntimeException(QStringLiteral("too deep")); }),
                 recordInto(failed));
    writer.Wait();
    QCoreApplication::sendPostedEvents();

    EXPECT_NE(makingThread, std::this_thread::get_id());
    EXPECT_TRUE(made.Ok) << made.Message.toStdString();
    EXPECT_EQ(failed.Calls, 1);
    EXPECT_FALSE(failed.Ok);
    EXPECT_EQ(failed.Message, QStringLiteral("too deep"));
    EXPECT_EQ(deciphered(path), QByteArray("<xmldict>made</xmldict>"));
}
