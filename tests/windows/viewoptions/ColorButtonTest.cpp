/*
 * Drives a real colour button and checks two things: the swatch it draws into its icon, and when
 * it reports a change. A wrapper counts the reports, so a test can tell a colour set by code,
 * which is silent, from one confirmed in the picker. The picker is answered by ColorPicks, which
 * has to exist before the button is pushed.
 */
#include "ViewOptionsFixture.h"

#include "platform/graphics/RGBSurface.h"
#include "windows/viewoptions/ColorButton.h"

#include <gtest/gtest.h>

using namespace ViewOptionsFixture;

namespace {
// The handler captures this, so a CountingButton must stay where it was built: a copy or a move
// would keep counting in the old object.
struct CountingButton {
    std::shared_ptr<ColorButton> button;
    int changes = 0;
    CountingButton(int width, int height)
    {
        button = RectControl::Make<ColorButton>(nullptr, 0, 0, width, height);
        button->SetColorChangedHandler([this] { ++changes; });
    }
    QSize Swatch() const
    {
        const PictureRef icon = button->Icon();
        return icon ? QSize(icon->Width(), icon->Height()) : QSize();
    }
    Color SwatchColor() const { return button->Icon()->RGBSurface().Pixel(0, 0); }
};
}

TEST(ColorButton, TheSwatchLeavesFourPixelsOnEachSideAndNeedsMoreThanEightPixels)
{
    // 45 x 25 less 4 pixels on both sides gives 37 x 17, and 9 leaves a single pixel. At 8 nothing
    // is left, so there is no icon, and Swatch() then returns a default QSize, which equals the {}
    // in the table.
    struct Case {
        int width, height;
        QSize swatch;
    } cases[] = {{45, 25, {37, 17}}, {9, 9, {1, 1}}, {8, 25, {}}, {45, 8, {}}};
    for (const Case &c : cases) {
        CountingButton b(c.width, c.height);
        EXPECT_EQ(b.Swatch(), c.swatch) << c.width << " x " << c.height;
        if (b.button->Icon()) {
            EXPECT_EQ(b.SwatchColor(), Color::FromRGB(255, 255, 255));
        }
    }
}

TEST(ColorButton, SettingTheColourRedrawsTheSwatchAndTellsNoOne)
{
    CountingButton b(45, 25);
    b.button->SetColor(Color::FromRGB(10, 20, 30));
    EXPECT_EQ(b.SwatchColor(), Color::FromRGB(10, 20, 30));
    EXPECT_EQ(b.changes, 0);

    // A resize keeps the swatch until the next colour.
    b.button->SetBounds(0, 0, 60, 30);
    EXPECT_EQ(b.Swatch(), QSize(37, 17));
    b.button->SetColor(Color::FromRGB(1, 2, 3));
    EXPECT_EQ(b.Swatch(), QSize(52, 22));
}

TEST(ColorButton, OnlyAConfirmedPickChangesTheColourAndIsReportedEvenWhenUnchanged)
{
    CountingButton b(45, 25);
    b.button->SetColor(Color::FromRGB(10, 20, 30));
    ColorPicks picks;

    b.button->Push();   // cancelled
    EXPECT_EQ(picks.Shown, 1);
    EXPECT_EQ(b.button->Color(), Color::FromRGB(10, 20, 30));
    EXPECT_EQ(b.changes, 0);

    // The same colour again: a confirmed pick counts even though nothing differs.
    picks.Answer = Color::FromRGB(10, 20, 30);
    b.button->Push();
    EXPECT_EQ(b.changes, 1);

    picks.Answer = Color::FromRGB(200, 0, 0);
    b.button->Push();
    EXPECT_EQ(b.changes, 2);
    EXPECT_EQ(b.button->Color(), Color::FromRGB(200, 0, 0));
    EXPECT_EQ(b.SwatchColor(), Color::FromRGB(200, 0, 0));
}
