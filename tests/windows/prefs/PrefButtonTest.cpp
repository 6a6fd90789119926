/*
 * Checks the preferences window's pane buttons, and the strip behind them, by pressing them,
 * painting them and sampling pixels. A TestButton fills in its index, caption and pictures when it
 * opens and counts its Actions; the fixture puts two of them in one window so that a change of
 * selection can be followed on both. Drawing is examined in two ways: through the composed face
 * and mask that normal() returns, and through Paint() into a picture of the button's size.
 */
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/RGBSurface.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "support/ControlEvents.h"
#include "support/Seams.h"
#include "windows/prefs/PrefBackground.h"
#include "windows/prefs/PrefButton.h"

#include <gtest/gtest.h>

namespace {
// A pane button filled in as the preferences window fills its own, recording
// its Actions and painting on demand.
class TestButton : public PrefButton {
public:
    TestButton(ControlHolder holder, const QString &name, int index, bool withMask = true)
        : PrefButton(holder, name), mIndex(index), mWithMask(withMask)
    {
    }
    int Actions = 0;
    void PaintInto(Graphics &g) { Paint(g); }

protected:
    void ButtonOpen() override
    {
        prfIndex = mIndex;
        caption = QStringLiteral("General");
        Icon = Picture::Named(QStringLiteral("GeneralPreferences"));
        if (mWithMask)
            IconMask = Picture::Named(QStringLiteral("GeneralPreferencesMask"));
    }
    void Action() override { ++Actions; }

private:
    int mIndex;
    bool mWithMask;
};

class PrefButtonTest : public ::testing::Test {
protected:
    Application app;
    std::shared_ptr<Window> window = Window::Make<Window>();
    // Members are initialised in the order they are declared, so the window exists before make()
    // passes it on. With a width of 80, the lefts 4 and 84 make the buttons touch without
    // overlapping.
    std::shared_ptr<TestButton> first = make(1, 4);
    std::shared_ptr<TestButton> second = make(2, 84);

    std::shared_ptr<TestButton> make(int index, int left)
    {
        auto button = RectControl::Make<TestButton>(window.get(), QStringLiteral("Button%1").arg(index), index);
        button->SetBounds(left, 0, 80, 50);
        return button;
    }
    void TearDown() override { window->Close(); }

    // The button painted over white.
    PictureRef painted(TestButton &button)
    {
        auto picture = Picture::Create(80, 50);
        button.PaintInto(picture->Graphics());
        return picture;
    }
};

int grey(const Color &c)
{
    return c.Red;
}
}

TEST_F(PrefButtonTest, SelectionIsExclusiveAndOnlyANewSelectionRaisesAction)
{
    ControlEvents::press(*first, 10, 10);
    EXPECT_TRUE(first->selected());
    EXPECT_EQ(first->Actions, 1);
    ControlEvents::press(*first, 10, 10);   // already selected: nothing
    EXPECT_EQ(first->Actions, 1);

    // Selecting from code raises Action just as a press does, and takes the selection from the
    // other button without raising that one's Action.
    second->setSelected(true);
    EXPECT_TRUE(second->selected());
    EXPECT_FALSE(first->selected());
    EXPECT_EQ(second->Actions, 1);
    EXPECT_EQ(first->Actions, 1);

    second->setSelected(false);
    EXPECT_FALSE(second->selected());
    EXPECT_FALSE(first->selected());
    EXPECT_EQ(second->Actions, 1);
}

TEST_F(PrefButtonTest, TheIconSitsCentredAboveTheCaptionWhoseBaselineIsRow45)
{
    const PictureRef face = first->normal();
    ASSERT_EQ(face->Width(), 80);
    ASSERT_EQ(face->Height(), 50);
    RGBSurface &mask = face->Mask()->RGBSurface();
    // The icon's 32 x 32 mask at ((80 - 32) / 2, (50 - 15 - 32) / 2) = (24, 1).
    EXPECT_EQ(grey(mask.Pixel(24 + 16, 1 + 16)), 0);
    // In the mask 0 is fully drawn and 255 is left out. Column 23 is just left of the icon, and
    // row 34 lies below its last row, 32.
    EXPECT_EQ(grey(mask.Pixel(23, 17)), 255);
    EXPECT_EQ(grey(mask.Pixel(40, 34)), 255);
    // The bounds start inside out, so the first dark pixel sets all four; if none is found, bottom
    // stays at -1 and the check against 43 fails.
    int top = 50, bottom = -1, left = 80, right = -1;
    for (int y = 35; y < 50; ++y)
        for (int x = 0; x < 80; ++x)
            if (grey(mask.Pixel(x, y)) < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GE(top, 35);
    EXPECT_GE(bottom, 43);   // "General" has no descender: its ink ends on the baseline
    EXPECT_LE(bottom, 45);
    // Ink from column 20 to 59 adds up to 79, the exact middle of columns 0 to 79; a sum that is
    // off by 3 is a shift of one and a half pixels.
    EXPECT_LE(std::abs((left + right) - 79), 3);   // centred
    // Where the caption is, the picture is black.
    EXPECT_EQ(face->RGBSurface().Pixel(40, 47).Red, 0);
}

TEST_F(PrefButtonTest, ASelectedDisabledButtonShowsTheFullFillBehindAHalfStrengthIcon)
{
    first->setSelected(true);
    const PictureRef enabled = painted(*first);
    first->SetEnabled(false);
    const PictureRef disabled = painted(*first);

    // Pixel (2, 2) is outside both the icon and the caption, so it shows the fill alone.
    for (const PictureRef &picture : {enabled, disabled})
        EXPECT_EQ(picture->RGBSurface().Pixel(2, 2), Color::FromRGB(0xDB, 0xDB, 0xDB));
    const Color icon = Picture::Named(QStringLiteral("GeneralPreferences"))->RGBSurface().Pixel(16, 16);
    EXPECT_EQ(enabled->RGBSurface().Pixel(24 + 16, 1 + 16), icon);
    const Color dim = disabled->RGBSurface().Pixel(24 + 16, 1 + 16);
    // 0xDB is 219, so an icon channel of 0 would come out near (0 + 219) / 2 = 109.
    EXPECT_NEAR(dim.Red, (icon.Red + 0xDB) / 2, 12);
    EXPECT_NEAR(dim.Green, (icon.Green + 0xDB) / 2, 12);
    EXPECT_NEAR(dim.Blue, (icon.Blue + 0xDB) / 2, 12);
    EXPECT_NEAR(grey(first->normal()->Mask()->RGBSurface().Pixel(40, 17)), 0x7D, 12);
}

TEST_F(PrefButtonTest, AButtonWithoutItsMaskNamesItselfBeepsAndQuits)
{
    // Both recorders must be in place before Make(), because the button complains while it is
    // being made, not when it is first painted.
    DialogScript dialogs;
    BeepCounter beeps;
    auto broken = RectControl::Make<TestButton>(window.get(), QStringLiteral("UpdatesButton"), 2, false);
    EXPECT_EQ(beeps.Count, 1);
    EXPECT_EQ(dialogs.Messages(),
              QStringList{QStringLiteral("Button UpdatesButton is missing one or all of the following: Icon or "
                                         "IconMask and cannot be drawn.  This app will now quit.")});
    EXPECT_TRUE(app.Quitting() || app.HasQuit());
}

TEST(PrefBackground, ALightlyTranslucentWhiteStripWithAGreyBottomLine)
{
    struct Strip : PrefBackground {
        using PrefBackground::PrefBackground;
        void PaintInto(Graphics &g) { Paint(g); }
    };
    auto strip = RectControl::Make<Strip>();
    strip->SetBounds(0, 0, 600, 51);
    auto picture = Picture::Create(600, 51);
    // Over black the result is the strip's own contribution: 0xC4 is 196, which leaves white at
    // about 59.
    picture->Graphics().ForeColor = Color::FromRGB(0, 0, 0);
    picture->Graphics().FillRect(0, 0, 600, 51);
    strip->PaintInto(picture->Graphics());
    // White at (255 - 0xC4) / 255 of full strength over black.
    EXPECT_NEAR(picture->RGBSurface().Pixel(300, 20).Red, 255 - 0xC4, 2);
    EXPECT_EQ(picture->RGBSurface().Pixel(300, 50), Color::FromRGB(147, 147, 147));
    EXPECT_EQ(PrefBackground::LineGrey(), 147);
}

TEST(PrefButtonPictures, EveryPanePictureAndItsMaskIsInTheResources)
{
    for (const char *name : {"GeneralPreferences", "GeneralPreferencesMask", "PrefsVCIcon", "PrefsVCMask"}) {
        const PictureRef picture = Picture::Named(QString::fromLatin1(name));
        // A missing picture ends the test here, before its size is read through a null reference.
        ASSERT_TRUE(picture) << name;
        EXPECT_EQ(picture->Width(), 32) << name;
        EXPECT_EQ(picture->Height(), 32) << name;
    }
}
