/*
 * Follows a canvas from its making to the loss of its widget: events, painting, key codes,
 * failures in handlers, compositing and keyboard focus. A recording canvas notes each event as
 * text, and its switches make it refuse a press or throw. Most tests send events directly to the
 * widget and compare the record; the focus test needs a shown, active window, because it works
 * with real Tab keys and compares pictures of the window.
 */
#include "platform/ui/Canvas.h"
#include "platform/core/Console.h"
#include "platform/ui/ContainerControl.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/Graphics.h"
#include "platform/core/Guard.h"
#include "platform/ui/Window.h"
#include "support/ControlEvents.h"
#include "support/KeyCombinations.h"
#include "support/Seams.h"

#include <QApplication>
#include <QImage>
#include <QStringList>
#include <QTest>
#include "support/CaughtFailures.h"

#include <gtest/gtest.h>

using namespace ControlEvents;

namespace {
// Records its events; MouseDown answers as told, and can fail on request.
class RecordingCanvas : public Canvas {
public:
    using Canvas::Canvas;
    // The answer of MouseDown: after false, neither drags nor the release are delivered.
    bool acceptPress = true;
    bool failInPaint = false;
    bool failInMouseDown = false;
    QStringList events;

protected:
    void Open() override { events << QStringLiteral("open"); }
    void Paint(Graphics &g) override
    {
        // Recorded before the throw, so a failing handler still leaves a trace that it was
        // reached.
        events << QStringLiteral("paint");
        if (failInPaint)
            throw OutOfBoundsException(QStringLiteral("paint"));
        g.ForeColor = Color::FromInteger(0x2060A0);
        g.FillRect(0, 0, g.Width(), g.Height());
    }
    bool MouseDown(int x, int y) override
    {
        events << QStringLiteral("down %1,%2").arg(x).arg(y);
        if (failInMouseDown)
            throw NilObjectException(QStringLiteral("press"));
        return acceptPress;
    }
    void MouseDrag(int x, int y) override { events << QStringLiteral("drag %1,%2").arg(x).arg(y); }
    void MouseUp(int x, int y) override { events << QStringLiteral("up %1,%2").arg(x).arg(y); }
    bool KeyDown(const QString &key) override
    {
        // An empty key is written as -1, since reading the first character of an empty string is
        // not allowed.
        events << QStringLiteral("key %1").arg(key.isEmpty() ? -1 : key.at(0).unicode());
        // Only "a" is taken, so a test can see both answers come back through the key event.
        return key == QStringLiteral("a");
    }
};

}

TEST(CanvasTest, OpensOnceThroughMakeAndSitsInItsWindow)
{
    Window window;
    // Open is virtual, and a call from the base constructor would not reach the override. The
    // recorded "open" shows that Make raises it on the finished object.
    auto canvas = RectControl::Make<RecordingCanvas>(&window);
    canvas->SetBounds(10, 4, 40, 20);
    EXPECT_EQ(canvas->events, QStringList{QStringLiteral("open")});
    EXPECT_EQ(canvas->Window(), &window);
    // The window holds the canvas directly, so there is no container in between.
    EXPECT_EQ(canvas->Container(), nullptr);
    EXPECT_EQ(canvas->Left(), 10);
    EXPECT_EQ(canvas->Top(), 4);
    EXPECT_EQ(canvas->Width(), 40);
    EXPECT_EQ(canvas->Height(), 20);
    EXPECT_TRUE(canvas->Visible());
    canvas->SetVisible(false);
    EXPECT_FALSE(canvas->Visible());
}

TEST(CanvasTest, DragsAndReleaseFollowOnlyAnAcceptedPressAlsoOutside)
{
    auto canvas = RectControl::Make<RecordingCanvas>();
    canvas->SetBounds(0, 0, 30, 20);
    canvas->events.clear();

    press(*canvas, 5, 6);
    // The canvas is 30 by 20, so this point lies to the right of it and above it. Positions are
    // passed on as they are, negative ones too, and not cut to the bounds.
    drag(*canvas, 50, -3);
    release(*canvas, 60, 40);
    EXPECT_EQ(canvas->events,
              (QStringList{QStringLiteral("down 5,6"), QStringLiteral("drag 50,-3"), QStringLiteral("up 60,40")}));

    canvas->events.clear();
    canvas->acceptPress = false;
    press(*canvas, 5, 6);
    drag(*canvas, 7, 8);
    release(*canvas, 7, 8);
    EXPECT_EQ(canvas->events, QStringList{QStringLiteral("down 5,6")});
}

TEST(CanvasTest, ADisabledCanvasStillReceivesPresses)
{
    auto canvas = RectControl::Make<RecordingCanvas>();
    canvas->SetBounds(0, 0, 30, 20);
    // Qt keeps mouse events from a disabled widget, so the canvas must keep this state for itself
    // and leave its widget enabled.
    canvas->SetEnabled(false);
    EXPECT_FALSE(canvas->Enabled());
    canvas->events.clear();
    click(*canvas, 3, 3);
    EXPECT_EQ(canvas->events, (QStringList{QStringLiteral("down 3,3"), QStringLiteral("up 3,3")}));
}

// Qt does not support exceptions thrown through its event delivery, so each handler's failure has
// to be caught before it gets back there. The failures are expected in the order of the calls:
// painting, then the press.
TEST(CanvasTest, FailuresInEventsGoToTheHookAndNotIntoQt)
{
    CaughtFailures caught;
    auto canvas = RectControl::Make<RecordingCanvas>();
    canvas->SetBounds(0, 0, 30, 20);
    canvas->failInPaint = true;
    canvas->failInMouseDown = true;
    snapshot(*canvas);
    press(*canvas, 1, 1);
    drag(*canvas, 2, 2);
    // A press whose handler failed is not accepted.
    EXPECT_FALSE(canvas->events.contains(QStringLiteral("drag 2,2")));
    EXPECT_EQ(caught.types,
              (QStringList{QStringLiteral("OutOfBoundsException"), QStringLiteral("NilObjectException")}));
}

TEST(CanvasTest, WithoutAHandlerFailuresAreWrittenToTheConsole)
{
    QStringList lines;
    Console::SetSinkForTesting([&](const QString &line) { lines << line; });
    // Setting a handler returns the one before it. Both it and the console's sink are put back
    // ahead of the ASSERT, which leaves the test when it fails.
    Guard::Handler before = Guard::SetHandlerForTesting({});
    EXPECT_FALSE(Guard::Run([] { throw KeyNotFoundException(); }));
    Guard::SetHandlerForTesting(before);
    Console::SetSinkForTesting({});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Unhandled exception: KeyNotFoundException")));
}

TEST(CanvasTest, PaintsThroughItsGraphics)
{
    auto canvas = RectControl::Make<RecordingCanvas>();
    canvas->SetBounds(0, 0, 8, 6);
    const QImage image = snapshot(*canvas);
    // Red, green and blue are the bytes of 0x2060A0 in that order, read at the middle of the 8 by
    // 6 picture.
    EXPECT_EQ(image.pixel(4, 3), qRgb(0x20, 0x60, 0xA0));
}

TEST(CanvasTest, KeysArriveAsTextWithTheProgramsCodesForSpecialKeys)
{
    auto canvas = RectControl::Make<RecordingCanvas>();
    canvas->SetAcceptFocus(true);
    EXPECT_TRUE(canvas->AcceptFocus());
    canvas->events.clear();
    EXPECT_TRUE(key(*canvas, Qt::Key_A, QStringLiteral("a")));
    EXPECT_FALSE(key(*canvas, Qt::Key_Left));
    key(*canvas, Qt::Key_Down);
    key(*canvas, Qt::Key_Return);
    key(*canvas, Qt::Key_Delete);
    // The letter gives its own character code, 97; the arrows give 28 and 31, although the events
    // sent for them carry no text.
    EXPECT_EQ(canvas->events,
              (QStringList{QStringLiteral("key 97"), QStringLiteral("key 28"), QStringLiteral("key 31"),
                           QStringLiteral("key 13"), QStringLiteral("key 127")}));
}

TEST(CanvasTest, OnlyTheRealSpecialKeysGiveTheirCodesAndCombinationsGiveNoText)
{
    // A key press and the code the handler should see for it.
    struct Case {
        ReportedKey press;
        int code;   // -1: no text
    };
    // The text of an event does not settle its code: Ctrl+A arrives with character 1, the same
    // number Home stands for, yet must give no text, while Home arrives without text and must give
    // 1. The key itself has to be looked at. Ctrl+Down shows that a held modifier does not take
    // the code from a special key.
    std::vector<Case> cases{
        {{"Backspace", Qt::Key_Backspace, QString(QChar(8)), Qt::NoModifier}, 8},
        {{"Ctrl+A", Qt::Key_A, QString(QChar(1)), Qt::ControlModifier}, -1},
        {{"Shift+A", Qt::Key_A, QStringLiteral("A"), Qt::ShiftModifier}, 65},
        {{"Shift alone", Qt::Key_Shift, QString(), Qt::ShiftModifier}, -1},
        {{"Ctrl+Down", Qt::Key_Down, QString(), Qt::ControlModifier}, 31},
        {{"Home", Qt::Key_Home, QString(), Qt::NoModifier}, 1},
        {{"Page Down", Qt::Key_PageDown, QString(), Qt::NoModifier}, 12},
    };
    for (const ReportedKey &combination : CombinationsWithText())
        cases.push_back({combination, -1});
    auto canvas = RectControl::Make<RecordingCanvas>();
    for (const Case &c : cases) {
        // Names the combination in a failure message, as all rows share the same check.
        SCOPED_TRACE(c.press.what);
        canvas->events.clear();
        key(*canvas, c.press.qtKey, c.press.text, c.press.held);
        EXPECT_EQ(canvas->events, QStringList{QStringLiteral("key %1").arg(c.code)});
    }
}

TEST(CanvasTest, ControlsOutliveTheirWidgetWithoutCrashing)
{
    auto window = std::make_unique<Window>();
    auto canvas = RectControl::Make<RecordingCanvas>(window.get());
    // Destroys the widget while the test still holds the canvas. A later call must notice this and
    // throw, not reach for the deleted widget.
    window.reset();
    EXPECT_THROW(canvas->Width(), NilObjectException);
}

TEST(CanvasTest, WindowsCompositeUnlessToldOtherwise)
{
    Window window;
    ContainerControl container(&window);
    auto inside = RectControl::Make<RecordingCanvas>(&container);
    EXPECT_TRUE(inside->HolderComposites());
    // Set after the canvas was made: the answer has to be looked up through the container to the
    // window each time, not fixed at the making.
    SetWindowComposites(window, false);
    EXPECT_FALSE(inside->HolderComposites());
    EXPECT_FALSE(container.Composite());
    EXPECT_THROW(WindowComposites(nullptr), NilObjectException);
}

namespace {
// What the window shows where the canvas stands.
QImage lookOf(Window &window, Canvas &canvas)
{
    QWidget &w = canvas.Widget();
    return window.Widget()->grab(QRect(w.mapTo(window.Widget(), QPoint(0, 0)), w.size())).toImage();
}
}

// A canvas that stands for a button: Tab reaches it while it is enabled, a
// click leaves the focus where it was, and the ring shows the focus that the
// keys moved until a click in the window.
TEST(CanvasTest, TabReachesAnEnabledButtonCanvasAndTheRingShowsUntilAClick)
{
    Window window;
    window.SetBounds(QRect(100, 100, 200, 100));
    std::shared_ptr<RecordingCanvas> canvases[3];
    for (int i = 0; i < 3; ++i) {
        canvases[i] = RectControl::Make<RecordingCanvas>(&window);
        canvases[i]->SetBounds(10 + 60 * i, 10, 50, 30);
        // A tab stop is separate from accepting the focus: the Tab key can reach the canvas, but a
        // click does not move the focus to it.
        canvases[i]->SetTabStop(true);
    }
    RecordingCanvas &first = *canvases[0], &second = *canvases[1], &third = *canvases[2];
    EXPECT_TRUE(first.TabStop());
    EXPECT_FALSE(first.AcceptFocus());
    second.SetEnabled(false);
    window.Show();
    QApplication::setActiveWindow(window.Widget());
    // Activation may take effect only after the loop has run, and the focus checks below depend on
    // it.
    ASSERT_TRUE(RunLoopUntil([&] { return QApplication::activeWindow() == window.Widget(); }, 2000));
    // Taken before the third canvas has had the focus, as the picture without a ring to compare
    // with later.
    const QImage plain = lookOf(window, third);

    // The window gives its first stop the focus as it becomes active, or the
    // Tab key does; the disabled one is passed over.
    if (QApplication::focusWidget() != &first.Widget())
        QTest::keyClick(window.Widget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &first.Widget());
    // Goes from the first to the third, because the second is disabled.
    QTest::keyClick(&first.Widget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &third.Widget());
    EXPECT_NE(lookOf(window, third), plain);

    // A click on another leaves the focus where it was, and puts the ring away.
    QTest::mouseClick(&first.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(QApplication::focusWidget(), &third.Widget());
    EXPECT_EQ(lookOf(window, third), plain);

    // Enabled again, it is a stop once more, and the keys bring the ring back.
    second.SetEnabled(true);
    QTest::keyClick(&third.Widget(), Qt::Key_Tab);
    // From the third the first Tab wraps round to the first canvas and this one goes on to the
    // second. It is sent to whichever widget has the focus by then.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &second.Widget());
    // The canvases paint the same plain colour at the same size, so a difference between the two
    // pictures is the ring.
    EXPECT_NE(lookOf(window, second), lookOf(window, third));
    // Disabled while it has the focus, it gives the focus up.
    second.SetEnabled(false);
    EXPECT_NE(QApplication::focusWidget(), &second.Widget());
}
