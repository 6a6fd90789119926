/*
 * Drives the moving of canvas items with simulated pointer events and checks where the items, the
 * selection and the overlay end up. A press and a drag past the threshold put an InternalDragItem
 * in canvas->idi; the release then moves the items, removes them with a poof or leaves them alone,
 * depending on where it lands. The release also drops canvas->idi, so a test that looks at the
 * overlay afterwards takes its own shared_ptr first. canvas->changes gathers what the canvas
 * reports, so tests clear it before the step they judge.
 */
#include "InteractionFixture.h"

#include "platform/graphics/Screen.h"
#include "platform/ui/OverlayWindow.h"
#include "views/icons/IconOverlay.h"

#include <set>

namespace {
// Counts the poofs that play: the small windows over the parts, and the frames of each.
struct PoofWatch {
    std::map<OverlayWindow *, std::vector<long long>> frames;   // by window, the tick of each frame
    // Flushes of this window are left out. While it is null the drag overlay's own flushes are
    // recorded too, so a test sets it once the drag has begun and then clears frames.
    OverlayWindow *overlay = nullptr;
    PoofWatch()
    {
        // The observer holds a pointer to this object, so the destructor has to take it out again
        // before the map goes away.
        OverlayWindow::SetFlushObserverForTesting([this](OverlayWindow &w) {
            if (&w != overlay)
                frames[&w].push_back(Clock::Ticks());
        });
    }
    ~PoofWatch() { OverlayWindow::SetFlushObserverForTesting({}); }
};

class ObjectsCanvasMovesTest : public InteractionFixture {
protected:
    void SetUp() override
    {
        InteractionFixture::SetUp();
        canvas->SelectionType = 1;
        // A screen with a 25-pixel top bar, the pointer well below it.
        Screen s;
        s.Width = s.AvailableWidth = 1600;
        s.Height = 1200;
        s.AvailableTop = 25;
        s.AvailableHeight = 1175;
        Screen::SetLayoutForTesting({s});
        System::SetMousePositionForTesting(QPoint(800, 600));
    }
    void TearDown() override
    {
        // The layout and the poof picture are set through static calls and would otherwise carry
        // over into the next test.
        Screen::SetLayoutForTesting({});
        IconOverlay::SetPoofPictureForTesting({});
        InteractionFixture::TearDown();
    }
    // Presses on the item and drags it by (dx, dy) in one step past the threshold.
    void dragItem(const DraggableObjectRef &item, int dx, int dy)
    {
        // The press lands 10 pixels inside the item's Left and Top, so a later pointer at Left +
        // 30 has travelled 20 pixels.
        pressAt(item->Left + 10, item->Top + 10);
        ControlEvents::drag(*canvas, item->Left + 10 + dx, item->Top + 10 + dy);
    }
    void releaseAt(int x, int y) { ControlEvents::release(*canvas, x, y); }
};
}

TEST_F(ObjectsCanvasMovesTest, SixPixelsStartAMoveOfTheItemOrOfTheSelection)
{
    const auto a = add("A", 10, 10), b = add("B", 100, 10), c = add("C", 190, 60);
    // Five pixels on both axes are not enough; the next drag, 6 across and 0 down from the press,
    // is.
    dragItem(a, 5, 5);
    EXPECT_FALSE(canvas->InternalDragging);
    ControlEvents::drag(*canvas, a->Left + 16, a->Top + 10);
    ASSERT_TRUE(canvas->InternalDragging);
    ASSERT_TRUE(canvas->idi);
    EXPECT_EQ(canvas->idi->Objects, std::vector<DraggableObjectRef>({a}));
    EXPECT_EQ(selectedNames(), QStringList({"A"}));
    EXPECT_EQ(QSize(canvas->idi->Width(), canvas->idi->Height()), QSize(a->Width(), a->Height()));
    EXPECT_EQ(canvas->idi->Left(), canvas->AbsoluteLeft() + a->ActualLeft());
    releaseAt(a->Left + 16, a->Top + 10);

    select({"B", "C"});
    dragItem(b, 0, 6);
    ASSERT_TRUE(canvas->idi);
    EXPECT_EQ(canvas->idi->Objects, std::vector<DraggableObjectRef>({b, c}));
    // The overlay spans the bounding box of the dragged items: B is the leftmost and, at 10
    // against C's 60, also the topmost, while C gives the right edge.
    EXPECT_EQ(canvas->idi->lOff, b->ActualLeft());
    EXPECT_EQ(canvas->idi->tOff, 10);
    EXPECT_EQ(canvas->idi->Width(), c->ActualLeft() + c->Width() - b->ActualLeft());
    const int left = canvas->idi->Left();
    ControlEvents::drag(*canvas, b->Left + 30, b->Top + 16);
    EXPECT_EQ(canvas->idi->Left(), left + 20);   // the overlay follows the pointer
    releaseAt(b->Left + 30, b->Top + 16);
}

TEST_F(ObjectsCanvasMovesTest, ReleasingInsideMovesByTheContentDistance)
{
    const struct {
        const char *what;
        bool snap;
        Qt::KeyboardModifiers atRelease;
        int keepArranged;
        bool scrolled;
    } cases[] = {
        {"free", false, Qt::NoModifier, -1, false},
        {"after a scroll", false, Qt::NoModifier, -1, true},
        {"snapping", true, Qt::NoModifier, -1, false},
        {"Command inverts snapping", false, Qt::ControlModifier, -1, false},
        {"kept arranged", false, Qt::NoModifier, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        canvas->Objects()->Items.clear();
        const auto a = add("A", 40, 40);
        // Makes the content larger than the canvas, so that the scroll bar has room for the 15
        // pixels of the scrolled case once AdjustSize has run.
        add("Far", 1500, 1500);
        canvas->SetKeepArranged(-1);
        canvas->SetSnapToGrid(c.snap);
        canvas->AdjustSize(false, true);
        h->SetValue(0);
        canvas->changes.clear();
        dragItem(a, 20, 30);   // the move starts at (70, 80)
        ASSERT_TRUE(canvas->InternalDragging);
        canvas->changes.clear();
        const QPoint start(a->Left, a->Top);
        // Written straight to the field because SetKeepArranged reports "options" itself, which
        // would spoil the check that this release reports nothing.
        if (c.keepArranged >= 0)
            canvas->mKeepArranged = c.keepArranged;
        if (c.scrolled)
            h->SetValue(15);   // as the edge scrolling would
        ControlEvents::drag(*canvas, 120, 90);
        const std::shared_ptr<InternalDragItem> overlay = canvas->idi;
        HeldModifiers held(c.atRelease, c.atRelease);
        releaseAt(120, 90);
        QPoint expected = start;
        if (c.keepArranged < 0) {
            // The distance counts from where the move began, not from the press at (50, 50): 120 -
            // 70 = 50 across and 90 - 80 = 10 down. From (40, 40) the free case ends at (90, 50),
            // and the scrolled one 15 further right, at (105, 50).
            expected += QPoint(50 + (c.scrolled ? 15 : 0), 10);
            if (c.snap || c.atRelease == Qt::ControlModifier)
                canvas->GridCoordinates(expected.rx(), expected.ry());
        }
        EXPECT_EQ(QPoint(a->Left, a->Top), expected);
        EXPECT_EQ(canvas->changes, c.keepArranged < 0 ? QStringList({"options"}) : QStringList());
        EXPECT_FALSE(overlay->IsCreated());
        EXPECT_FALSE(canvas->InternalDragging);
        EXPECT_FALSE(canvas->idi);
        recordedKeys(Qt::NoModifier);
    }
}

TEST_F(ObjectsCanvasMovesTest, ReleasingOverAControlOrTheTopBarMovesAndRemovesNothing)
{
    const auto a = add("A", 40, 40);
    dragItem(a, 20, 0);
    canvas->changes.clear();
    releaseAt(500, 100);   // in the window, right of the canvas
    EXPECT_EQ(QPoint(a->Left, a->Top), QPoint(40, 40));
    EXPECT_EQ(canvas->ObjectsCount(), 1);

    // On the top bar of the screen, or of a second screen below it.
    Screen lower = Screen::At(0);
    // The copy keeps the first screen's width and puts this screen's bar at 1200 to 1230.
    lower.Top = 1200;
    lower.AvailableTop = 1230;
    Screen::SetLayoutForTesting({Screen::At(0), lower});
    // The values 25 and 1230 equal AvailableTop of their screens: a pointer exactly on the bar's
    // lower edge still counts as on the bar.
    for (const QPoint pointer : {QPoint(50, 25), QPoint(50, 1215), QPoint(50, 1230)}) {
        SCOPED_TRACE(pointer.y());
        System::SetMousePositionForTesting(pointer);
        dragItem(a, 20, 0);
        // Outside the canvas, where a release would otherwise remove the item; the screen position
        // of the pointer set above prevents it.
        releaseAt(-50, -100);
        EXPECT_EQ(canvas->ObjectsCount(), 1);
        // Not cleared since before the first release, so this covers that one and the earlier
        // turns of the loop as well.
        EXPECT_TRUE(canvas->changes.isEmpty());
    }
}

TEST_F(ObjectsCanvasMovesTest, ReleasingOutsideRemovesTheDraggedItemsAndPoofsThoseRemoved)
{
    PoofWatch watch;
    const auto a = add("A", 10, 10);
    add("B", 100, 10);
    add("C", 190, 10);
    select({"A", "B", "C"});
    canvas->refused << "B";
    dragItem(a, 10, 0);
    const std::shared_ptr<InternalDragItem> overlay = canvas->idi;
    watch.overlay = overlay.get();
    watch.frames.clear();
    canvas->changes.clear();
    releaseAt(-100, 50);
    EXPECT_EQ(names(), QStringList({"B"}));
    EXPECT_EQ(canvas->changes, QStringList({"items"}));
    EXPECT_EQ(overlay->SkipObjs, std::vector<DraggableObjectRef>({named("B")}));
    // With several items the poofs outlast the release, so the event loop has to turn until the
    // overlay closes.
    ASSERT_TRUE(RunLoopUntil([&] { return !overlay->IsCreated(); }));
    EXPECT_EQ(overlay->ThreadCount, 0);
    ASSERT_EQ(watch.frames.size(), 2u);   // one poof window for A, one for C
    for (const auto &[window, frames] : watch.frames) {
        ASSERT_EQ(frames.size(), 5u);
        // Only the shortest gap between frames is checked, so a slow machine cannot fail the test.
        for (size_t i = 1; i < frames.size(); ++i)
            EXPECT_GE(frames[i] - frames[i - 1], 5);
    }
}

TEST_F(ObjectsCanvasMovesTest, OneItemPoofsInTheOverlayItselfAndARefusedOneNotAtAll)
{
    PoofWatch watch;
    const auto a = add("A", 10, 10);
    dragItem(a, 10, 0);
    std::shared_ptr<InternalDragItem> overlay = canvas->idi;
    std::vector<long long> own;
    // Takes the place of the watch's observer, to count the overlay's own flushes. Set after the
    // drag began, so the flushes of the drag are not counted; the watch's destructor still removes
    // it.
    OverlayWindow::SetFlushObserverForTesting([&](OverlayWindow &w) {
        if (&w == overlay.get())
            own.push_back(Clock::Ticks());
    });
    releaseAt(-100, 50);
    EXPECT_FALSE(overlay->IsCreated());   // played to its end within the release
    ASSERT_EQ(own.size(), 1u + 5u);       // the cleared picture, five frames
    EXPECT_EQ(canvas->ObjectsCount(), 0);

    const auto b = add("B", 10, 10);
    canvas->refused << "B";
    own.clear();
    dragItem(b, 10, 0);
    // A weak reference leaves the view as the owner, so expiry shows that the release let the
    // overlay go.
    const std::weak_ptr<InternalDragItem> refused = canvas->idi;
    overlay.reset();
    releaseAt(-100, 50);
    EXPECT_TRUE(own.empty());
    EXPECT_TRUE(refused.expired());   // gone with the view's reference
    EXPECT_EQ(canvas->ObjectsCount(), 1);
}

TEST_F(ObjectsCanvasMovesTest, AShiftPressThatDeselectsRemovesOnlyTheDraggedItem)
{
    const auto a = add("A", 10, 10);
    add("B", 100, 10);
    select({"A", "B"});
    recordedKeys(Qt::ShiftModifier);
    dragItem(a, 10, 0);   // the press takes A out of the selection
    recordedKeys(Qt::NoModifier);
    EXPECT_EQ(selectedNames(), QStringList({"B"}));
    ASSERT_TRUE(canvas->idi);
    // What a release removes follows this list and not the selection, which by now holds only B.
    EXPECT_EQ(canvas->idi->Objects, std::vector<DraggableObjectRef>({a}));
    releaseAt(-100, 50);
    EXPECT_EQ(names(), QStringList({"B"}));
}

TEST_F(ObjectsCanvasMovesTest, WithoutThePoofPictureThePoofsOnlyClearAndTheOverlayStillCloses)
{
    IconOverlay::SetPoofPictureForTesting(PictureRef());
    PoofWatch watch;
    add("A", 10, 10);
    add("B", 100, 10);
    add("C", 190, 10);
    select({"A", "B", "C"});
    dragItem(named("A"), 10, 0);
    const std::shared_ptr<InternalDragItem> overlay = canvas->idi;
    watch.overlay = overlay.get();
    watch.frames.clear();
    releaseAt(-100, 50);
    // Each poof ends without yielding; the overlay waits for the last.
    ASSERT_TRUE(RunLoopUntil([&] { return !overlay->IsCreated(); }));
    // No window but the overlay flushed a frame, yet the items are removed and ThreadCount returns
    // to 0.
    EXPECT_TRUE(watch.frames.empty());
    EXPECT_EQ(overlay->ThreadCount, 0);
    EXPECT_EQ(canvas->ObjectsCount(), 0);
}

TEST_F(ObjectsCanvasMovesTest, TheOverlayOfItemsScrolledFarRightStartsAtTheFirstItem)
{
    add("A", 2000, 10);
    add("B", 2100, 10);
    canvas->AdjustSize(false, true);
    h->SetValue(1900);
    select({"A", "B"});
    // Starts the move without a press. The view is scrolled by 1900, but lOff is still measured in
    // the content, near 2000, as ActualLeft is.
    canvas->DragSelection(0, 0);
    ASSERT_TRUE(canvas->idi);
    EXPECT_EQ(canvas->idi->lOff, named("A")->ActualLeft());
    EXPECT_EQ(canvas->idi->Width(), named("B")->ActualLeft() + named("B")->Width() - named("A")->ActualLeft());
    // No release follows here, so the test closes the overlay itself.
    canvas->idi->Close();
}

TEST_F(ObjectsCanvasMovesTest, RemovingAnItemWhoseIndexIsStaleRemovesThatItem)
{
    add("A", 10, 10);
    const auto b = add("B", 100, 10);
    // Zero is A's index, so a removal that trusted Index would take A instead of B.
    b->Index = 0;   // stale
    EXPECT_TRUE(canvas->RemoveObject(b, true));
    EXPECT_EQ(names(), QStringList({"A"}));
    EXPECT_EQ(canvas->RemoveObjects({}), 0);
}
