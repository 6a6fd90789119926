/*
 * Drives a canvas of draggable items with synthetic pointer events and checks which items end up
 * selected, how they are stacked and what the canvas reports. Items are added at known
 * coordinates, events go in through ControlEvents, and the outcome is read back from
 * selectedNames(), names() and canvas->changes. The canvas and the recorded modifier keys are
 * shared within a test, so the table-driven tests rebuild the items and release the keys between
 * rows. Setup can itself leave reports behind, which is why changes is cleared just before the
 * action being measured.
 */
#include "InteractionFixture.h"

#include <functional>

namespace {
using ObjectsCanvasSelectionTest = InteractionFixture;

// Three items in a row, A under B under C in the stack.
struct ClickCase {
    const char *what;
    // 0 is single selection and 1 allows several items at once.
    int selectionType;
    QStringList selected;
    Qt::KeyboardModifiers modifiers;
    QString target;   // empty: a press on empty space
    QStringList selectedAfter;
    // Bottom of the stack first, which is also the order of the item array.
    QStringList order;
    int changes;
};
}

TEST_F(ObjectsCanvasSelectionTest, TheClickRule)
{
    // Taking B out of a selected B and C with Shift leaves C selected and puts B at the front of
    // the array, giving B, A, C. Pressing an unselected A puts it at the end instead, giving B, C,
    // A. A press on an already selected item moves nothing and reports nothing.
    const ClickCase cases[] = {
        {"empty space, nothing selected", 1, {}, Qt::NoModifier, "", {}, {"A", "B", "C"}, 0},
        {"empty space clears", 1, {"B"}, Qt::NoModifier, "", {}, {"A", "B", "C"}, 1},
        {"empty space with Shift keeps", 1, {"B"}, Qt::ShiftModifier, "", {"B"}, {"A", "B", "C"}, 0},
        {"an unselected item alone, to the top", 1, {"B"}, Qt::NoModifier, "A", {"A"}, {"B", "C", "A"}, 1},
        {"Shift adds", 1, {"B"}, Qt::ShiftModifier, "A", {"B", "A"}, {"B", "C", "A"}, 1},
        {"Shift replaces in single selection", 0, {"B"}, Qt::ShiftModifier, "A", {"A"}, {"B", "C", "A"}, 1},
        {"Shift takes away, to the bottom", 1, {"B", "C"}, Qt::ShiftModifier, "B", {"C"}, {"B", "A", "C"}, 1},
        {"a selected item keeps the others", 1, {"B", "C"}, Qt::NoModifier, "B", {"B", "C"}, {"A", "B", "C"}, 0},
        {"Ctrl adds as Shift does", 1, {"B"}, Qt::ControlModifier, "A", {"B", "A"}, {"B", "C", "A"}, 1},
        {"Ctrl takes away as Shift does", 1, {"B", "C"}, Qt::ControlModifier, "B", {"C"}, {"B", "A", "C"}, 1},
        {"empty space with Ctrl keeps", 1, {"B"}, Qt::ControlModifier, "", {"B"}, {"A", "B", "C"}, 0},
        {"Ctrl replaces in single selection", 0, {"B"}, Qt::ControlModifier, "A", {"A"}, {"B", "C", "A"}, 1},
    };
    for (const ClickCase &c : cases) {
        SCOPED_TRACE(c.what);
        canvas->Objects()->Items.clear();
        add("A", 10, 10);
        add("B", 100, 10);
        add("C", 190, 10);
        canvas->SelectionType = c.selectionType;
        select(c.selected);
        // Drops whatever the setup reported, so the count below belongs to the click alone.
        canvas->changes.clear();
        const DraggableObjectRef target = c.target.isEmpty() ? nullptr : named(c.target);
        // The target is pressed 10 pixels inside its corner. The point 300, 300 lies clear of the
        // three items, which start at 10, 100 and 190 in a row near the top.
        const int x = target ? target->Left + 10 : 300, y = target ? target->Top + 10 : 300;
        recordedKeys(c.modifiers);
        ControlEvents::press(*canvas, x, y);
        ControlEvents::release(*canvas, x, y);
        recordedKeys(Qt::NoModifier);
        EXPECT_EQ(selectedNames(), c.selectedAfter);
        EXPECT_EQ(names(), c.order);
        EXPECT_EQ(canvas->changes.size(), c.changes);
        // The stack moves reorder the array, so the stored numbers must have been brought back in
        // line with the places.
        for (int i = 0; i < canvas->ObjectsCount(); ++i)
            EXPECT_EQ(canvas->Objects()->Items[size_t(i)]->Index, i);
    }
}

TEST_F(ObjectsCanvasSelectionTest, APressTakesTheItemWhereItIsNotTheOneLastHovered)
{
    // The pointer rests at one point while the view changes under it.
    const struct {
        const char *what;
        int y;
        std::function<void()> change;
        QString pressed;
    } cases[] = {
        {"scrolled by a wheel", 30, [this] { v->SetValue(100); }, "B"},
        {"an item below removed", 130, [this] { canvas->RemoveObject(named("A")); }, "B"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        canvas->Objects()->Items.clear();
        canvas->SetBounds(0, 0, 200, 200);
        add("A", 20, 20);
        add("B", 20, 120);
        // Lying far below the 200 pixel view, C gives the bar room to reach 100.
        add("C", 20, 420);
        canvas->AdjustSize(false, true);
        // Undoes the scroll of the previous round, which would otherwise shift the hover point.
        v->SetValue(0);
        hover(30, c.y);
        c.change();
        ControlEvents::press(*canvas, 30, c.y);
        ControlEvents::release(*canvas, 30, c.y);
        EXPECT_EQ(selectedNames(), QStringList{c.pressed});
    }
}

TEST_F(ObjectsCanvasSelectionTest, TheItemUnderThePointerFollowsItsStackMoves)
{
    canvas->SelectionType = 1;
    add("A", 10, 10);
    add("B", 100, 10);
    hover(20, 20);
    // OverObject is an index into the array, so it has to change when the hovered item moves, even
    // though the pointer stays still.
    EXPECT_EQ(canvas->OverObject, 0);
    ControlEvents::press(*canvas, 20, 20);
    ControlEvents::release(*canvas, 20, 20);
    EXPECT_EQ(canvas->OverObject, 1);   // A went to the top
    recordedKeys(Qt::ShiftModifier);
    ControlEvents::press(*canvas, 20, 20);
    ControlEvents::release(*canvas, 20, 20);
    EXPECT_EQ(canvas->OverObject, 0);   // and back to the bottom
    EXPECT_EQ(names(), QStringList({"A", "B"}));
}

TEST_F(ObjectsCanvasSelectionTest, HitsFallThroughTransparentPixelsAndTheBoxEdges)
{
    const DraggableObjectRef below = add("Below", 10, 10);
    auto model = std::make_shared<FakeModel>();
    model->name = "Above";
    model->picture = HalfOpaqueIcon(32);
    auto above = std::make_shared<DraggableObject>(model);
    above->Size(32, 32);
    above->Left = 10;
    above->Top = 10;
    // The item goes straight into the array, so its number is set by hand to match its place.
    above->Index = 1;
    canvas->Objects()->Items.push_back(above);

    // The icon sits centred in the box: find its opaque left half.
    int opaqueX = -1;
    // CheckPixel takes coordinates within the box, while the points below are canvas coordinates,
    // hence the added ActualLeft(). Row 10 in the box is y 20 on the canvas, as the box starts at
    // 10. The scan begins at 1 because column 0 gives no hit.
    for (int x = 1; x < above->Width() && opaqueX < 0; ++x)
        if (above->CheckPixel(x, 10, false))
            opaqueX = above->ActualLeft() + x;
    ASSERT_GE(opaqueX, 0);
    const struct {
        int x, y, expected;
    } points[] = {
        {opaqueX, 20, 1},                // the upper item's opaque pixel
        {opaqueX + 24, 20, 0},           // its transparent half shows the one below
        {above->ActualLeft(), 20, -1},   // the box's first column never hits
        {opaqueX, above->Top, -1},       // nor its first row
        {above->ActualLeft() + above->Width() + 5, 20, -1},
    };
    for (const auto &p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(canvas->TrackMouse(p.x, p.y), p.expected);
    }
    (void)below;
}

TEST_F(ObjectsCanvasSelectionTest, ABandStartsBeyondOnePixelAtThePointerAndReportsOnlyAChange)
{
    canvas->SelectionType = 1;
    add("A", 10, 10);
    add("B", 100, 10);
    pressAt(300, 300);
    ControlEvents::drag(*canvas, 301, 299);
    EXPECT_FALSE(canvas->DragSelecting);   // 1 pixel on each axis
    ControlEvents::drag(*canvas, 302, 300);
    EXPECT_TRUE(canvas->DragSelecting);
    // The band is anchored where the threshold was passed, not at the press point 300, 300.
    EXPECT_EQ(QPoint(canvas->StartDragX, canvas->StartDragY), QPoint(302, 300));
    ControlEvents::release(*canvas, 302, 300);
    EXPECT_FALSE(canvas->DragSelecting);
    EXPECT_TRUE(canvas->changes.isEmpty()) << "the band selected nothing";
}

TEST_F(ObjectsCanvasSelectionTest, ABandSelectsTheSameItemsWhicheverWayItIsDragged)
{
    canvas->SelectionType = 1;
    add("A", 10, 10);
    add("B", 100, 10);
    add("C", 10, 150);
    const struct {
        QPoint from, to;
    } bands[] = {{{5, 5}, {140, 60}}, {{140, 60}, {5, 5}}, {{140, 5}, {5, 60}}};
    for (const auto &band : bands) {
        SCOPED_TRACE(testing::Message() << band.from.x() << "," << band.from.y());
        select({});
        canvas->changes.clear();
        pressAt(band.from.x(), band.from.y());
        // A first move of 2 pixels towards the end point gets past the threshold. It also shifts
        // the anchor, for example from x 5 to 7, which still lies left of A at 10.
        ControlEvents::drag(*canvas, band.from.x() + (band.to.x() > band.from.x() ? 2 : -2), band.from.y());
        ControlEvents::drag(*canvas, band.to.x(), band.to.y());
        ControlEvents::release(*canvas, band.to.x(), band.to.y());
        EXPECT_EQ(selectedNames(), QStringList({"A", "B"}));
        EXPECT_EQ(canvas->changes, QStringList({"selection"})) << "one report for the whole band";
    }
}

TEST_F(ObjectsCanvasSelectionTest, ShiftOrCtrlDuringABandTogglesFromTheSavedSelection)
{
    for (const Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier}) {
        SCOPED_TRACE(held == Qt::ShiftModifier ? "Shift" : "Ctrl");
        canvas->Objects()->Items.clear();
        canvas->SelectionType = 1;
        add("A", 10, 10);
        add("B", 100, 10);
        select({"A"});
        recordedKeys(held);
        pressAt(300, 300);
        ControlEvents::drag(*canvas, 300, 303);
        // The band now covers both items: A was saved as selected and drops out, B was not and
        // comes in.
        ControlEvents::drag(*canvas, 5, 5);
        EXPECT_EQ(selectedNames(), QStringList({"B"}));
        // The band has shrunk to a line at x 300 that touches neither item. Toggling from the
        // previous step would have left B selected.
        ControlEvents::drag(*canvas, 300, 5);   // away from both: the saved selection again
        EXPECT_EQ(selectedNames(), QStringList({"A"}));
        ControlEvents::release(*canvas, 300, 5);
        recordedKeys(Qt::NoModifier);
    }
}

TEST_F(ObjectsCanvasSelectionTest, ADoubleClickReachesEverySelectedItemInListOrder)
{
    canvas->SelectionType = 1;
    add("A", 10, 10);
    add("B", 100, 10);
    add("C", 190, 10);
    select({"A", "C"});
    // Widens the double-click time so that a slow run still counts the two clicks as a pair.
    System::SetDoubleClickTicksForTesting(1000000);
    // A is already selected, so this first click keeps C selected too and the second one finds
    // both.
    clickAt(20, 20);
    clickAt(20, 20);
    EXPECT_EQ(log, QStringList({"double A", "double C"}));
}

TEST_F(ObjectsCanvasSelectionTest, SelectingWithScrollingScrollsOnlyForAPartlyHiddenItem)
{
    add("Near", 10, 10);
    add("Far", 900, 700);
    // Stretches the extent beyond Far, so that the bars can travel as far as Far's own corner.
    add("Edge", 2000, 2000);
    canvas->AdjustSize(false, true);
    canvas->SelectObject(1, true);
    EXPECT_EQ(h->Value(), named("Far")->ActualLeft());
    EXPECT_EQ(v->Value(), 700);
    canvas->SelectObject(0, true);   // Near is scrolled out of sight now
    EXPECT_EQ(v->Value(), 10);
    const int before = h->Value();
    // Far is out of view again here, yet with false the selection leaves the bars alone.
    canvas->SelectObject(1, false);
    EXPECT_EQ(h->Value(), before);
}
