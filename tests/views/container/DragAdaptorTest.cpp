/*
 * Sends Qt drag, wheel and mouse events to a container and its canvas and checks acceptance, the
 * focus ring, edge scrolling and the scroll offsets. Drag events go to the container's widget,
 * which passes them to the canvas registered as a receiver; the canvas accepts by its file count.
 * A drop or a leave must end the tracking, stop the scroll timer and hide the ring.
 */
#include "CanvasFixtures.h"
#include "support/ControlEvents.h"
#include "support/Seams.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWheelEvent>

namespace {
// A window holding a drag tracking container with the canvas and its bars.
class DragAdaptorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile file(QDir(dir.path()).filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Of the three URLs only the middle one counts as an item: the first is a web address and
        // the last names another host, though its path exists here.
        data.setUrls({QUrl(QStringLiteral("http://example.com/a")), QUrl::fromLocalFile(file.fileName()),
                      QUrl(QStringLiteral("file://faraway") + file.fileName())});
        data.setText(QStringLiteral("text is no item"));
    }

    // Sends a drag event at a canvas point.
    bool send(QEvent::Type type, int x, int y)
    {
        // The canvas lies at (10, 10) in the container and the event goes to the container, so
        // canvas point (100, 50) is sent as (110, 60).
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
    // Must stand before container and canvas, which are initialised from it.
    DragPane pane{QRect(100, 80, 500, 500)};
    std::shared_ptr<DragTrackContainer> container = pane.container;
    std::shared_ptr<FilesCanvas> canvas = pane.canvas;
};
}

TEST_F(DragAdaptorTest, AnAcceptedDragShowsTheRingScrollsAtTheEdgeAndIsDroppedBeforeItLeaves)
{
    EXPECT_TRUE(send(QEvent::DragEnter, 100, 50));
    EXPECT_TRUE(canvas->HasFocus);
    EXPECT_EQ(canvas->events.first(), QStringLiteral("accept? 100,50"));
    // 400 is 4 pixels above the bottom of the 404-pixel canvas, close enough to set the scroll
    // timer repeating.
    send(QEvent::DragMove, 100, 400);
    EXPECT_EQ(canvas->st->ScrollVertical, 11);
    EXPECT_EQ(canvas->st->GetMode(), Timer::ModeMultiple);
    EXPECT_TRUE(send(QEvent::Drop, 120, 60));
    EXPECT_EQ(canvas->dropped, QStringList{"notes.txt"});   // the local file alone
    // "tracking 1" was noted inside the drop handler, so the drag was still being tracked when the
    // drop arrived.
    EXPECT_EQ(canvas->events.mid(canvas->events.size() - 2), (QStringList{"drop 120,60", "tracking 1"}));
    EXPECT_FALSE(canvas->mHandled);   // the leave that follows the drop
    EXPECT_FALSE(canvas->HasFocus);
    EXPECT_EQ(canvas->st->GetMode(), Timer::ModeOff);
}

TEST_F(DragAdaptorTest, ADragWithoutFilesIsRefusedAndItsDropNotHandled)
{
    // Replaces the whole URL list, so the drag has no file left. The point is again near the
    // bottom edge, where an accepted drag would scroll.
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
    // Without a running timer the check after the leave would prove nothing.
    ASSERT_EQ(canvas->st->GetMode(), Timer::ModeMultiple);
    leave();
    EXPECT_EQ(canvas->st->GetMode(), Timer::ModeOff);
    EXPECT_FALSE(canvas->HasFocus);
    EXPECT_FALSE(canvas->mHandled);
}

TEST_F(DragAdaptorTest, ThePaneScrollsByBarWheelAndACtrlAltHandDrag)
{
    const auto v = canvas->vScrollBar.lock();
    const auto h = canvas->hScrollBar.lock();
    ASSERT_TRUE(v && h);
    v->SetValue(100);
    // The content offset is the negative of the bar's value.
    EXPECT_EQ(canvas->scTop, -100);

    QWidget &w = canvas->Widget();
    // The event carries both a pixel delta of -30 and an angle delta of -120; the bar moves by the
    // pixels, from 100 to 130.
    QWheelEvent wheel(QPointF(50, 50), w.mapToGlobal(QPointF(50, 50)), QPoint(0, -30), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&w, &wheel);
    EXPECT_EQ(v->Value(), 130);

    canvas->CommandScroll = true;
    HeldModifiers keys(Qt::ControlModifier | Qt::AltModifier);
    ControlEvents::press(*canvas, 200, 200);
    // The content follows the hand: 50 pixels left takes the horizontal bar from 0 to 50, and 10
    // up takes the vertical one from 130 to 140.
    ControlEvents::drag(*canvas, 150, 190);
    ControlEvents::release(*canvas, 150, 190);
    EXPECT_EQ(h->Value(), 50);
    EXPECT_EQ(v->Value(), 140);
    EXPECT_EQ(canvas->scLeft, -50);
    EXPECT_EQ(canvas->scTop, -140);
    // A press taken for hand scrolling does not reach the canvas's own mouse events.
    EXPECT_TRUE(canvas->events.filter("down").isEmpty());
}
