#include "CanvasFixtures.h"
#include "support/Seams.h"

#include "views/container/DragTrackContainer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace {
// Welcomes drags that carry files, showing the ring as its owner would, and
// notes what was dropped.
class FilesCanvas : public ChainCanvas {
public:
    using ChainCanvas::ChainCanvas;
    QStringList dropped;

protected:
    bool Event_AcceptDrag(const DragItemRef &item, int x, int y) override
    {
        ChainCanvas::Event_AcceptDrag(item, x, y);
        const bool files = item->ItemCount() > 0;
        if (files)
            DrawDragFocus(true);
        return files;
    }
    bool Event_HandleDrop(const DragItemRef &item, int x, int y) override
    {
        ChainCanvas::Event_HandleDrop(item, x, y);
        for (int n = 1; n <= item->ItemCount(); ++n)
            dropped << item->FlavorFileReference(item->ItemID(n))->Name();
        events << QStringLiteral("tracking %1").arg(mHandled);
        return true;
    }
};

// A window holding a drag tracking container with the canvas and its bars.
class DragAdaptorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.SetBounds(QRect(100, 80, 500, 500));
        container = RectControl::Make<DragTrackContainer>(&window);
        container->SetBounds(20, 30, 440, 440);
        ChainSetup setup;
        setup.bounds = QRect(10, 10, 404, 404);
        setup.h = RectControl::Make<CanvasScrollBar>(container.get(), false);
        setup.v = RectControl::Make<CanvasScrollBar>(container.get(), true);
        canvas = RectControl::Make<FilesCanvas>(container.get(), setup);
        canvas->scWidth = canvas->scHeight = 1000;
        canvas->ResetScrollBars();
        container->RegisterReceiver(canvas);
        canvas->events.clear();
        QFile file(QDir(dir.path()).filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        data.setUrls({QUrl(QStringLiteral("http://example.com/a")), QUrl::fromLocalFile(file.fileName()),
                      QUrl(QStringLiteral("file://faraway") + file.fileName())});
        data.setText(QStringLiteral("text is no item"));
    }

    // Sends a drag event at a canvas point.
    bool send(QEvent::Type type, int x, int y)
    {
        const QPoint at(x + 10, y + 10);
        std::unique_ptr<QDropEvent> e;
        if (type == QEvent::DragEnter)
            e = std::make_unique<QDragEnterEvent>(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        else if (type == QEvent::DragMove)
            e = std::make_unique<QDragMoveEvent>(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        else
            e = std::make_unique<QDropEvent>(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&container->Widget(), e.get());
        return e->isAccepted();
    }
    void leave()
    {
        QDragLeaveEvent e;
        QCoreApplication::sendEvent(&container->Widget(), &e);
    }

    QTemporaryDir dir;
    QMimeData data;
    Window window;
    std::shared_ptr<DragTrackContainer> container;
    std::shared_ptr<FilesCanvas> canvas;
};
}

TEST_F(DragAdaptorTest, AnAcceptedDragShowsTheRingScrollsAtTheEdgeAndIsDroppedBeforeItLeaves)
{
    EXPECT_TRUE(send(QEvent::DragEnter, 100, 50));
    EXPECT_TRUE(canvas->HasFocus);
    EXPECT_EQ(canvas->events.first(), QStringLiteral("accept? 100,50"));
    send(QEvent::DragMove, 100, 400);
    EXPECT_EQ(canvas->st->ScrollVertical, 11);
    EXPECT_EQ(canvas->st->GetMode(), Timer::ModeMultiple);
    EXPECT_TRUE(send(QEvent::Drop, 120, 60));
    EXPECT_EQ(canvas->dropped, QStringList{"notes.txt"});   // the local file alone
    EXPECT_EQ(canvas->events.mid(canvas->events.size() - 2), (QStringList{"drop 120,60", "tracking 1"}));
    EXPECT_FALSE(canvas->mHandled);   // the leave that follows the drop
    EXPECT_FALSE(canvas->HasFocus);
    EXPECT_EQ(canvas->st->GetMode(), Timer::ModeOff);
}

TEST_F(DragAdaptorTest, ADragWithoutFilesIsRefusedAndItsDropNotHandled)
{
    data.setUrls({QUrl(QStringLiteral("https://example.com/page"))});
    send(QEvent::DragEnter, 100, 400);
    EXPECT_FALSE(canvas->HasFocus);
    EXPECT_EQ(canvas->st->GetMode(), Timer::ModeOff);
    EXPECT_FALSE(send(QEvent::Drop, 100, 400));
    EXPECT_TRUE(canvas->events.filter("drop").isEmpty());
}

TEST_F(DragAdaptorTest, LeavingTheWindowStopsScrollingAndHidesTheRing)
{
    send(QEvent::DragEnter, 200, 402);
    ASSERT_EQ(canvas->st->GetMode(), Timer::ModeMultiple);
    leave();
    EXPECT_EQ(canvas->st->GetMode(), Timer::ModeOff);
    EXPECT_FALSE(canvas->HasFocus);
    EXPECT_FALSE(canvas->mHandled);
}
