/*
 * Checks the snapping slider from its arithmetic up to the whole control. The plain functions for
 * snapping and for tick positions are tested with tables, then the assembled control is driven
 * through SetValue and through real key events. Handlers are attached only after the starting
 * value is set, so the recorded lists hold just what the tested action reported. The last tests
 * cover painting of the marks and how the parts share out extra width.
 */
#include "platform/graphics/Graphics.h"
#include "platform/graphics/RGBSurface.h"
#include "windows/viewoptions/GridSlider.h"
#include "windows/viewoptions/GridTicksSlider.h"
#include "windows/viewoptions/TicksCanvas.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSlider>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Sets the range before the step and attaches no handler, so a test decides itself from which
// point on changes are heard.
std::shared_ptr<GridTicksSlider> makeSlider(int minimum, int maximum, int step)
{
    auto slider = RectControl::Make<GridTicksSlider>();
    slider->SetMinimum(minimum);
    slider->SetMaximum(maximum);
    slider->SetGridStep(step);
    return slider;
}
}

// GridStep() limits the step when it is read, and mGridStep keeps what was given. With 500 stored,
// a maximum of 128 yields 128 and one of 600 yields 500.
TEST(GridSlider, TheStepInForceIsAtLeastOneAndAtMostTheMaximumWhileTheStoredStepStays)
{
    struct Case {
        int stored, maximum, expected;
    } cases[] = {{0, 128, 1}, {-3, 128, 1}, {4, 128, 4}, {500, 128, 128}, {500, 300, 300}, {500, 600, 500}};
    auto slider = RectControl::Make<GridSlider>();
    for (const Case &c : cases) {
        slider->SetMaximum(c.maximum);
        slider->SetGridStep(c.stored);
        EXPECT_EQ(slider->GridStep(), c.expected) << c.stored << " with maximum " << c.maximum;
        EXPECT_EQ(slider->mGridStep, c.stored);
    }
}

// The value is divided by the step, rounded and multiplied back, then brought inside the range.
// For example 18 / 4 = 4.5 rounds to 5 and gives 20, while 99 / 10 rounds to 10 and gives 100,
// which is past 99, so 90 is taken. In 5..9 neither 0 nor 10 fits, so 7 is kept.
TEST(GridSlider, ValuesSnapToTheNearestMultipleInsideTheRange)
{
    struct Case {
        int value, step, minimum, maximum, expected;
    } cases[] = {
        {17, 4, 16, 128, 16},   {19, 4, 16, 128, 20}, {16, 4, 16, 128, 16},
        {128, 4, 16, 128, 128}, {18, 4, 16, 128, 20},   // halves go away from 0
        {50, 1, 0, 100, 50},                            // step 1 leaves every value
        {50, 0, 0, 100, 50},                            // a step of 0 or below counts as 1
        {12, -3, 0, 100, 12},   {99, 10, 5, 99, 90},   // the nearest multiple (100) is past the end: the last one inside
        {6, 10, 5, 99, 10},                            // below the start: the first one inside
        {7, 10, 5, 9, 7},                              // no multiple in the range: the value stays
        {0, 0, 0, 0, 0},                               // a maximum below 1 divides by nothing
    };
    for (const Case &c : cases)
        EXPECT_EQ(GridSlider::Snapped(c.value, c.step, c.minimum, c.maximum), c.expected)
            << c.value << " step " << c.step << " in " << c.minimum << ".." << c.maximum;
}

TEST(GridTicksSlider, TheOwnerHearsOnlySnappedValuesWhoeverSetsThem)
{
    auto slider = makeSlider(16, 128, 4);
    slider->SetValue(64);
    std::vector<int> heard;
    slider->SetValueChangedHandler([&] { heard.push_back(slider->Value()); });

    // Each input lands on a different value from the one before it, so each is heard: 70 / 4 =
    // 17.5 goes up to 72, 200 is held at 128, and 3 is raised to 16.
    for (int value : {17, 19, 70, 200, 3, 63})
        slider->SetValue(value);
    EXPECT_EQ(heard, (std::vector<int>{16, 20, 72, 128, 16, 64}));
    for (int value : heard)
        EXPECT_EQ(value % 4, 0);
}

// A key steps to the next size on the grid in its direction: a line step of
// 1, snapped to the nearest multiple of 4, would come back to where it was.
// At the ends of the range a step stays on the last multiple inside.
TEST(GridTicksSlider, KeysStepToTheNextValueOnTheGrid)
{
    // A page key moves by 20 whatever the grid: five steps of 4 (64 to 84) or two steps of 10 (50
    // to 70). Near an end it stops at the last multiple inside, so 124 goes to 128. A stored step
    // of 0 acts as 1, hence 50 to 51.
    const struct {
        int minimum, maximum, step, from, qtKey, expected;
    } cases[] = {
        {16, 128, 4, 64, Qt::Key_Right, 68},    {16, 128, 4, 64, Qt::Key_Up, 68},
        {16, 128, 4, 64, Qt::Key_Left, 60},     {16, 128, 4, 64, Qt::Key_Down, 60},
        {16, 128, 4, 64, Qt::Key_PageUp, 84},   {16, 128, 4, 64, Qt::Key_PageDown, 44},
        {16, 128, 4, 128, Qt::Key_Right, 128},  {16, 128, 4, 16, Qt::Key_Left, 16},
        {16, 128, 4, 124, Qt::Key_PageUp, 128}, {16, 128, 4, 20, Qt::Key_PageDown, 16},
        {16, 128, 4, 64, Qt::Key_End, 128},     {16, 128, 4, 64, Qt::Key_Home, 16},
        {5, 99, 10, 90, Qt::Key_Right, 90},     {5, 99, 10, 10, Qt::Key_Left, 10},
        {5, 99, 10, 50, Qt::Key_PageUp, 70},    {0, 100, 0, 50, Qt::Key_Right, 51},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by key " + std::to_string(c.qtKey) + ", step "
                     + std::to_string(c.step));
        auto slider = makeSlider(c.minimum, c.maximum, c.step);
        slider->SetValue(c.from);
        // The start has to lie on the grid already; otherwise it would be snapped here and the
        // expected distance would be wrong.
        ASSERT_EQ(slider->Value(), c.from);
        std::vector<int> heard;
        slider->SetValueChangedHandler([&] { heard.push_back(slider->Value()); });
        QKeyEvent press(QEvent::KeyPress, c.qtKey, Qt::NoModifier);
        // The key goes to the inner slider's widget, which is what handles keys. sendEvent
        // delivers before it returns, so the value can be read at once.
        QCoreApplication::sendEvent(&slider->theSlider->Widget(), &press);
        EXPECT_EQ(slider->Value(), c.expected);
        // A key that cannot move the value, such as Right at 128, must report nothing.
        const std::vector<int> reported = c.expected == c.from ? std::vector<int>{} : std::vector<int>{c.expected};
        EXPECT_EQ(heard, reported) << "each change reported once, at its place on the grid";
    }
}

TEST(GridTicksSlider, RangeEndsOffTheGridNeitherLoopNorLeaveTheRange)
{
    // Neither 5 nor 99 is a multiple of 10, so the reachable values are 10 to 90. 98 rounds to
    // 100, outside the range, and becomes 90. A single entry per call shows that the correction is
    // not reported separately.
    auto slider = makeSlider(5, 99, 10);
    std::vector<int> heard;
    slider->SetValueChangedHandler([&] { heard.push_back(slider->Value()); });
    slider->SetValue(98);
    slider->SetValue(6);
    EXPECT_EQ(heard, (std::vector<int>{90, 10}));

    auto tiny = makeSlider(0, 0, 4);
    tiny->SetValue(3);
    EXPECT_EQ(tiny->Value(), 0);
    // The cap at the maximum wins over the floor of 1, so a maximum of 0 gives a step of 0. Code
    // that divides by the step has to allow for that.
    EXPECT_EQ(tiny->GridStep(), 0);
}

TEST(TicksCanvas, MarksSpreadFromTheLeftEdgeToTheLastPixel)
{
    // The positions follow i * width / (ticks - 1), rounded down, with the last held at width - 1.
    // For 8 marks over 80, mark 3 is 240 / 7 = 34, and mark 7 would be 80 but becomes 79. One mark
    // sits at 0, since there is no gap to divide by.
    struct Case {
        int width, ticks;
        std::vector<int> expected;
    } cases[] = {
        {80, 8, {0, 11, 22, 34, 45, 57, 68, 79}},   {80, 2, {0, 79}}, {80, 1, {0}}, {80, 0, {}}, {80, -1, {}},
        {116, 8, {0, 16, 33, 49, 66, 82, 99, 115}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TicksCanvas::TickPositions(c.width, c.ticks), c.expected) << c.ticks << " marks over " << c.width;
}

TEST(TicksCanvas, PaintsItsMarksAsVerticalLinesAndSettingTheCountAloneDoesNotRepaint)
{
    auto ticks = RectControl::Make<TicksCanvas>();
    ticks->SetBounds(0, 0, 80, 4);
    ticks->Ticks = 2;
    QImage image(80, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    ticks->Widget().render(&image);
    // Samples one row inside the 4-pixel height; a mark counts as dark below half grey.
    const auto dark = [&](int x) { return qGray(image.pixel(x, 2)) < 128; };
    EXPECT_TRUE(dark(0));
    EXPECT_TRUE(dark(79));
    EXPECT_FALSE(dark(40));

    // Storing the count asks for no paint: nothing is pending for the widget.
    ticks->Widget().show();
    // Lets the paints caused by show() finish first, so that a pending update seen below could
    // only come from setting Ticks.
    QCoreApplication::processEvents();
    ticks->Ticks = 8;
    EXPECT_FALSE(ticks->Widget().testAttribute(Qt::WA_PendingUpdate));
}

TEST(GridTicksSlider, PartsStretchWithTheControlsWidth)
{
    auto slider = RectControl::Make<GridTicksSlider>();
    EXPECT_EQ(slider->theSlider->Width(), 100);
    EXPECT_EQ(slider->theTicks->Width(), 80);
    // Both parts take the full 36 extra pixels and keep their left edges. The ticks stay inset by
    // 10 on each side of the slider: 14 to 130 within 4 to 140.
    slider->SetWidth(GridTicksSlider::kDesignWidth + 36);
    EXPECT_EQ(slider->theSlider->Left(), 4);
    EXPECT_EQ(slider->theSlider->Width(), 136);
    EXPECT_EQ(slider->theTicks->Left(), 14);
    EXPECT_EQ(slider->theTicks->Width(), 116);
}
