/*
 * Sends made-up drag events to a container's widget and checks what DragTracker and DragReceiver
 * pass on. Both are attached to the same container; the logging subclasses write each step into
 * one shared log, so the order of tracking and dropping can be compared as a list. A drag runs
 * from enter through moves to either a leave or a drop, and the tracker hears a leave step in both
 * cases. The mouse position that System reports follows the drag while it lasts and the real
 * pointer otherwise.
 */
#include "platform/ui/ContainerControl.h"
#include "platform/ui/DragReceiver.h"
#include "platform/ui/DragTracker.h"
#include "platform/ui/System.h"
#include "platform/ui/Window.h"
#include "support/QtPrinting.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// Writes what it sees of each step into a shared log.
class LoggingTracker : public DragTracker {
public:
    explicit LoggingTracker(QStringList &log) : mLog(log) {}
    QPoint position;

protected:
    // The message is 2 on entering, 3 on moving and 4 on leaving. The position is read inside the
    // call, because it belongs to the drag only while that is under way.
    bool Dragging(int message, const DragItemRef &item) override
    {
        mLog << QStringLiteral("track %1 items %2").arg(message).arg(item->ItemCount());
        position = QPoint(System::MouseX(), System::MouseY());
        return true;
    }

private:
    QStringList &mLog;
};

class LoggingReceiver : public DragReceiver {
public:
    explicit LoggingReceiver(QStringList &log) : mLog(log) {}
    bool answer = true;
    DragItemRef item;
    QStringList files;

protected:
    // Goes through the dropped files from first to last, which uses up the walk of the shared
    // item. The reference is kept so that a test can look at the item after the drag. The returned
    // answer decides whether the drop is accepted.
    bool Received(const DragItemRef &dropped) override
    {
        item = dropped;
        files.clear();
        for (bool more = item->FolderItemAvailable(); more; more = item->NextItem())
            files << item->FolderItem()->Name();
        mLog << QStringLiteral("drop %1").arg(files.join(','));
        return answer;
    }

private:
    QStringList &mLog;
};

class DragTrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.SetBounds(QRect(200, 100, 300, 200));
        container = RectControl::Make<ContainerControl>(&window);
        container->SetBounds(20, 30, 200, 100);
        ASSERT_TRUE(tracker.AttachWindow(*container));
        ASSERT_TRUE(receiver.AttachWindow(*container));
        // The files have to exist on disk, or their URLs would not become items.
        for (const char *name : {"one.txt", "two.txt"}) {
            QFile file(QDir(dir.path()).filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // A name with a colon is taken as a complete URL, anything else as a file in dir. The caller
    // has to keep the data alive while it sends events, as these hold only a pointer to it.
    std::unique_ptr<QMimeData> files(const QStringList &names) const
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString &name : names)
            urls << (name.contains(':') ? QUrl(name) : QUrl::fromLocalFile(QDir(dir.path()).filePath(name)));
        data->setUrls(urls);
        return data;
    }

    // sendEvent delivers the event before it returns, so isAccepted already shows what the
    // handling decided.
    bool send(QEvent &event) { return QCoreApplication::sendEvent(&container->Widget(), &event), event.isAccepted(); }
    bool enter(const QMimeData &data, QPoint at = {5, 5})
    {
        QDragEnterEvent e(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        return send(e);
    }
    bool move(const QMimeData &data, QPoint at)
    {
        QDragMoveEvent e(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        return send(e);
    }
    Qt::DropAction drop(const QMimeData &data, QPoint at, bool *accepted = nullptr)
    {
        QDropEvent e(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starts from a move, so a copy in the returned action can only come from the handling of
        // the event.
        e.setDropAction(Qt::MoveAction);
        send(e);
        if (accepted)
            *accepted = e.isAccepted();
        return e.dropAction();
    }
    void leave()
    {
        QDragLeaveEvent e;
        send(e);
    }

    QTemporaryDir dir;
    Window window;
    std::shared_ptr<ContainerControl> container;
    // Declared ahead of tracker and receiver, which hold references to it, so it is built before
    // them and destroyed after them.
    QStringList log;
    LoggingTracker tracker{log};
    LoggingReceiver receiver{log};
};
}

TEST_F(DragTrackerTest, EnterMoveLeaveAreTwoThreeFour)
{
    const auto data = files({"one.txt"});
    EXPECT_TRUE(container->Widget().acceptDrops());
    EXPECT_TRUE(enter(*data));
    EXPECT_TRUE(move(*data, {40, 50}));
    // The event carries a point inside the widget, while System answers in screen coordinates.
    EXPECT_EQ(tracker.position, container->Widget().mapToGlobal(QPoint(40, 50)));
    leave();
    EXPECT_EQ(log, (QStringList{"track 2 items 1", "track 3 items 1", "track 4 items 1"}));
    EXPECT_EQ(QPoint(System::MouseX(), System::MouseY()), QCursor::pos());
}

TEST_F(DragTrackerTest, TheDropComesBeforeALeaveAndIsReadFromTheDropItself)
{
    const auto entering = files({"one.txt"});
    // Differs from what entered. The web address and the file on another host fall away, which
    // leaves two.txt and one.txt in that order.
    const auto dropped = files({"https://example.com/x", "two.txt", "file://elsewhere/tmp/one.txt", "one.txt"});
    enter(*entering);
    bool accepted = false;
    // Never a move: the source must not delete what the program only notes.
    EXPECT_EQ(drop(*dropped, {10, 10}, &accepted), Qt::CopyAction);
    EXPECT_TRUE(accepted);
    // The leave step reports 2 items, those of the drop, and not the 1 that entered.
    EXPECT_EQ(log, (QStringList{"track 2 items 1", "drop two.txt,one.txt", "track 4 items 2"}));
    EXPECT_EQ(receiver.item->ItemCount(), 0);   // nothing kept past the drag
}

TEST_F(DragTrackerTest, ARefusedDropIsNotAccepted)
{
    const auto data = files({"one.txt"});
    receiver.answer = false;
    enter(*data);
    // Starts as true, so the false expected below has to come from the event.
    bool accepted = true;
    drop(*data, {10, 10}, &accepted);
    EXPECT_FALSE(accepted);
    // The tracker gets its leave step after a refused drop as well.
    EXPECT_EQ(log.last(), QStringLiteral("track 4 items 1"));
}

TEST_F(DragTrackerTest, PrivateFlavoursOfAnotherProgramAreNotSeen)
{
    QMimeData data;
    DragItem::AddPrivateFlavor(data, 3, QStringLiteral("DOIT"), "5");
    DragItemRef seen;
    // Copies the item instead of keeping the reference, because the shared one is emptied once the
    // drag ends.
    struct Peek : DragReceiver {
        DragItemRef *seen;
        bool Received(const DragItemRef &item) override
        {
            *seen = std::make_shared<DragItem>(*item);
            return true;
        }
    } peek;
    peek.seen = &seen;
    ASSERT_TRUE(peek.AttachWindow(*container));
    enter(data);
    // No drag was started in this process, so the flavor counts as foreign. The drop still reaches
    // the receiver, with no items in it.
    drop(data, {3, 3});
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->ItemCount(), 0);
    EXPECT_EQ(seen->FlavorDataAsString(3, QStringLiteral("DOIT")), QString());
}

TEST_F(DragTrackerTest, AttachingCanBeRefusedAndAGoneTrackerHearsNothing)
{
    // Both switches are static and so not tied to one object. They have to be set back before
    // second attaches below.
    DragTracker::SetAttachRefusedForTesting(true);
    DragReceiver::SetAttachRefusedForTesting(true);
    DragTracker other;
    DragReceiver otherReceiver;
    EXPECT_FALSE(other.AttachWindow(*container));
    EXPECT_FALSE(otherReceiver.AttachWindow(*container));
    DragTracker::SetAttachRefusedForTesting(false);
    DragReceiver::SetAttachRefusedForTesting(false);

    QStringList secondLog;
    {
        // second is destroyed at the end of this block while the container lives on, so its
        // attachment must end with it.
        LoggingTracker second(secondLog);
        ASSERT_TRUE(second.AttachWindow(*container));
    }
    const auto data = files({"one.txt"});
    enter(*data);
    leave();
    EXPECT_TRUE(secondLog.isEmpty());
    // The fixture's own tracker logged the enter and the leave, which shows that the drag did
    // reach the container.
    EXPECT_EQ(log.size(), 2);
}

TEST_F(DragTrackerTest, AContainerThatGoesDuringADragLeavesNoDragPosition)
{
    const auto data = files({"one.txt"});
    enter(*data, {30, 30});
    EXPECT_NE(QPoint(System::MouseX(), System::MouseY()), QCursor::pos());
    // The container goes in the middle of the drag and no leave event is sent, yet the position
    // must fall back to the real pointer.
    container.reset();
    EXPECT_EQ(QPoint(System::MouseX(), System::MouseY()), QCursor::pos());
}
