/*
 * Checks a push button that is put together from template slices in four skins, from its stored
 * pictures to its mouse events. TestButton counts events, and ButtonTest::make opens a button with
 * the wanted skin, size, caption, icon and arrow. The button keeps its looks in Button,
 * ButtonPressed and ButtonDisabled, built on opening and again after a change such as a new
 * caption or width. Expected pictures start from a plainer button of the same skin, on which the
 * caption or icon is drawn at a worked-out place.
 */
#include "controls/ControlPictures.h"
#include "controls/MetalButton.h"
#include "controls/ControlFixtures.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"
#include "platform/ui/Window.h"
#include "support/ControlEvents.h"
#include "support/PictureFixtures.h"

#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace ControlEvents;
using namespace ControlFixtures;
using PictureFixtures::SamePixels;

namespace {
class TestButton : public MetalButton {
public:
    using MetalButton::MetalButton;
    TestButton(ControlHolder holder, std::function<void(TestButton &)> open)
        : MetalButton(holder), onOpen(std::move(open))
    {
    }
    int actions = 0;
    int downs = 0;
    int opens = 0;
    std::function<void(TestButton &)> onOpen;

protected:
    void Event_Action() override { ++actions; }
    void Event_Open() override
    {
        ++opens;
        // Empty when the button was made without a callback, and calling an empty std::function
        // throws.
        if (onOpen)
            onOpen(*this);
    }
    void Event_MouseDown() override { ++downs; }
};

struct ButtonTest : ::testing::Test {
    Window window;

    std::shared_ptr<TestButton> make(int skin, int width, int height, const QString &caption = {},
                                     const PictureRef &icon = nullptr, bool arrow = false)
    {
        // Captures by value, because the button keeps the callback in onOpen after make has
        // returned and its parameters are gone.
        return RectControl::Make<TestButton>(&window, [=](TestButton &b) {
            b.SetBounds(10, 4, width, height);
            b.Skin = skin;
            b.DrawMenuArrow = arrow;
            b.SetCaption(caption);
            b.SetIcon(icon);
        });
    }
};

// The caption drawn over the captionless look as DrawText places it.
PictureRef withCaption(const PictureRef &plain, const QString &caption, int offset, int right, Color colour,
                       bool engraved)
{
    // Works on a copy, because plain is the stored look of another button and is compared or used
    // again.
    PictureRef expected = Copy(plain);
    Graphics &g = expected->Graphics();
    // Has to come before the measuring below, which depends on the font.
    g.TextFont = QStringLiteral("SmallSystem");
    // Centres the caption between offset and the right border, but at least 2 pixels after offset.
    // With a width of 90, offset and right of 6 and a caption 30 wide, (90 - 6 - 30 - 6) / 2 = 24
    // gives x 30. A caption too wide makes the quotient negative, and the 2 takes over.
    const int x = offset + Truncate(std::max(2.0, (g.Width() - offset - g.StringWidth(caption) - right) / 2.0));
    // DrawString wants a baseline, so the ascent is added to the top of the centred line.
    const int baseline = Truncate(std::max(0.0, (g.Height() - g.TextHeight()) / 2.0)) + g.TextAscent();
    if (engraved) {
        // The white copy sits one pixel right and down and goes first, so the caption itself
        // covers it and only a light rim stays.
        g.ForeColor = Color::FromInteger(0xFFFFFF);
        g.DrawString(caption, x + 1, baseline + 1);
    }
    g.ForeColor = colour;
    g.DrawString(caption, x, baseline);
    return expected;
}
}

TEST_F(ButtonTest, TheCaptionIsCentredBetweenIconAndRightBorderInEachLook)
{
    // Covers a skin with the engraved white rim, 0, and one without it, 3.
    for (int skin : {0, 3}) {
        SCOPED_TRACE(skin);
        auto plain = make(skin, 90, 24);
        auto captioned = make(skin, 90, 24, QStringLiteral("Hide"));
        // Without an icon the caption's room begins right after the left border of 6.
        EXPECT_EQ(captioned->TextOffset(), 6);
        const bool engraved = skin == 0;
        EXPECT_TRUE(
            SamePixels(*captioned->Button,
                       *withCaption(plain->Button, QStringLiteral("Hide"), 6, 6, Color::FromInteger(0), engraved)));
        EXPECT_TRUE(SamePixels(*captioned->ButtonPressed,
                               *withCaption(plain->ButtonPressed, QStringLiteral("Hide"), 6, 6, Color::FromInteger(0),
                                            engraved)));
        // Differs from the other two looks in the caption's grey; the white rim stays as it is.
        EXPECT_TRUE(SamePixels(*captioned->ButtonDisabled,
                               *withCaption(plain->ButtonDisabled, QStringLiteral("Hide"), 6, 6,
                                            Color::FromInteger(0x808080), engraved)));
    }
}

TEST_F(ButtonTest, ACaptionTooWideStillStartsTwoPixelsAfterTheIcon)
{
    const PictureRef icon = RoundIcon(16, 0xC02020);
    auto plain = make(3, 40, 24, {}, icon);
    auto captioned = make(3, 40, 24, QStringLiteral("A very long caption"), icon);
    // The left border of 6 and the icon's 16 pixels make 22.
    EXPECT_EQ(captioned->TextOffset(), 22);
    // With a caption the icon sits right after the left border.
    PictureRef expected = make(3, 40, 24)->Button;
    expected = Copy(expected);
    expected->Graphics().DrawPicture(icon, 6, 5);
    // The room left is 40 - 22 - 6 = 12, less than the caption needs, so the text starts at 22 + 2
    // = 24 and runs on over the right border.
    expected = withCaption(expected, QStringLiteral("A very long caption"), 22, 6, Color::FromInteger(0), false);
    EXPECT_TRUE(SamePixels(*captioned->Button, *expected));
}

TEST_F(ButtonTest, AnIconWithoutCaptionIsCentredAndOnePixelLow)
{
    const PictureRef icon = RoundIcon(16, 0x2080C0);
    auto gear = make(3, 48, 24, {}, icon);
    auto plain = make(3, 48, 24);
    PictureRef expected = Copy(plain->Button);
    // Between two borders of 6 the icon starts at 6 + (48 - 6 - 16 - 6) / 2 = 16; downwards, (24 -
    // 16) / 2 + 1 = 5.
    expected->Graphics().DrawPicture(icon, 16, 5);
    EXPECT_TRUE(SamePixels(*gear->Button, *expected));

    PictureRef pressed = Copy(plain->ButtonPressed);
    pressed->Graphics().DrawPicture(icon, 16, 5);
    EXPECT_TRUE(SamePixels(*gear->ButtonPressed, *pressed));

    // The disabled look carries the dimmed icon over the normal one.
    PictureRef disabled = Copy(plain->ButtonDisabled);
    disabled->Graphics().DrawPicture(icon, 16, 5);
    disabled->Graphics().DrawPicture(gear->IconDisabled(), 16, 5);
    EXPECT_TRUE(SamePixels(*gear->ButtonDisabled, *disabled));
}

TEST_F(ButtonTest, TheArrowTakesASixteenPixelRightBorder)
{
    auto arrowed = make(3, 60, 24, {}, nullptr, true);
    // Only the right border grows for the arrow; the left one keeps the 6 of this skin.
    EXPECT_EQ(arrowed->RightBorderWidth, 16);
    EXPECT_EQ(arrowed->LeftBorderWidth, 6);
    const PictureRef arrow = ControlPictures::Get(QStringLiteral("MetalMenuArrow"));
    // The arrow over the button built without it, at x = W - 16, centred, one pixel low.
    const int y = Truncate(std::max(0.0, (24 - arrow->Height()) / 2.0) + 1);
    PictureRef region = Picture::Create(arrow->Width(), arrow->Height());
    // Cuts out the part of the finished button where the arrow lies, from x 60 - 16 = 44, without
    // scaling, so that single arrow pixels can be read.
    region->Graphics().DrawPicture(arrowed->Button, 0, 0, arrow->Width(), arrow->Height(), 60 - 16, y, arrow->Width(),
                                   arrow->Height());
    PictureRef dark = Picture::Create(arrow->Width(), arrow->Height());
    dark->Graphics().DrawPicture(arrowed->ButtonDisabled, 0, 0, arrow->Width(), arrow->Height(), 60 - 16, y,
                                 arrow->Width(), arrow->Height());
    // The middle of the arrow is dark in the normal look and lighter when disabled.
    const Color normal = region->RGBSurface().Pixel(6, 3), dimmed = dark->RGBSurface().Pixel(6, 3);
    EXPECT_LT(normal.Red, 0x60);
    // The margin of 0x40 asks for a clearly lighter arrow, not one that differs by rounding.
    EXPECT_GT(dimmed.Red, normal.Red + 0x40);

    // The glass skin presses with its menu template when it has the arrow.
    auto glass = make(1, 60, 22, {}, nullptr, true);
    EXPECT_EQ(glass->LeftBorderWidth, 10);
    EXPECT_EQ(glass->RightBorderWidth, 16);
    const PictureRef menuPressed = ControlPictures::Get(QStringLiteral("GlassButtonMenuPressedTemplate"));
    PictureRef expectedBorder = Picture::Create(16, 22);
    // The right slice comes from the far end of the template, so its source x is the template's
    // width less 16.
    expectedBorder->Graphics().DrawPicture(menuPressed, 0, 0, 16, 22, menuPressed->Width() - 16, 0, 16, 22);
    EXPECT_TRUE(SamePixels(*glass->RightBorderPressed, *expectedBorder));
    auto plainGlass = make(1, 60, 22);
    EXPECT_EQ(plainGlass->RightBorderWidth, 10);
}

TEST_F(ButtonTest, TheSkinsDrawFromTheirOwnTemplates)
{
    // The position in the list is the skin number: 0 draws from the first name, 3 from the last.
    const char *templates[] = {"MetalButtonTemplate", "GlassButtonTemplate", "SolidMetalButtonTemplate",
                               "ToolbarButtonTemplate"};
    for (int skin = 0; skin < 4; ++skin) {
        SCOPED_TRACE(skin);
        auto button = make(skin, 70, 24);
        const PictureRef tpl = ControlPictures::Get(QLatin1String(templates[skin]));
        EXPECT_EQ(button->Button->Height(), tpl->Height());
        EXPECT_EQ(button->Button->Width(), 70);
        // A template lower than the control is centred in it: the metal one is 22 high, so its top
        // is (24 - 22) / 2 = 1.
        EXPECT_EQ(button->pTop(), (24 - tpl->Height()) / 2);
        EXPECT_EQ(button->pHeight(), tpl->Height());
        // The left border is the template's, unscaled.
        PictureRef expected = Picture::Create(button->LeftBorderWidth, tpl->Height());
        // The picture is only as wide as the border, so drawing the whole template at 0, 0 leaves
        // just its left slice.
        expected->Graphics().DrawPicture(tpl, 0, 0);
        EXPECT_TRUE(SamePixels(*button->LeftBorder, *expected));
    }
    // A value that names no skin draws as metal.
    EXPECT_TRUE(SamePixels(*make(9, 70, 24)->Button, *make(0, 70, 24)->Button));
}

TEST_F(ButtonTest, TheBorderSlicesAreCutOnlyOnce)
{
    auto button = make(3, 70, 24);
    const PictureRef left = button->LeftBorder;
    button->Skin = 0;
    // Builds for the new skin, and the height becomes that of metal, 22, but the slices cut for
    // skin 3 are used again. The skin therefore has to be set before the first build, as make does
    // in the open event.
    button->MakeButton();
    EXPECT_EQ(button->LeftBorder, left);
    EXPECT_EQ(button->Button->Height(), 22);
}

TEST_F(ButtonTest, ClickReleasedInsideRaisesActionOnce)
{
    auto button = make(3, 90, 24, QStringLiteral("Show"));
    press(*button, 45, 12);
    EXPECT_EQ(button->state, 2);
    EXPECT_EQ(button->downs, 1);
    drag(*button, 120, 12);
    // x 120 lies past the width of 90. The press goes on in state 1 and returns to 2 when the
    // pointer comes back.
    EXPECT_EQ(button->state, 1);
    drag(*button, 45, 12);
    EXPECT_EQ(button->state, 2);
    release(*button, 45, 12);
    EXPECT_EQ(button->actions, 1);
    EXPECT_EQ(button->state, 0);
}

TEST_F(ButtonTest, ReleasesOnOrBeyondTheEdgesRaiseNothing)
{
    auto button = make(3, 90, 24, QStringLiteral("Show"));
    // Inside means x above 0 and below 90, and y above 0 and below 24. The first four points sit
    // exactly on one edge each, the last lies outside in both directions; 1, 1 and 89, 23 further
    // down are the outermost points that count.
    for (auto [x, y] : {std::pair{0, 12}, {45, 0}, {90, 12}, {45, 24}, {-5, 30}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        press(*button, 45, 12);
        drag(*button, x, y);
        EXPECT_EQ(button->state, 1);
        release(*button, x, y);
        EXPECT_EQ(button->state, 0);
    }
    EXPECT_EQ(button->actions, 0);
    // Just inside the edges counts.
    click(*button, 1, 1);
    click(*button, 89, 23);
    EXPECT_EQ(button->actions, 2);
}

TEST_F(ButtonTest, APressOnADisabledButtonRaisesMouseDownOnlyAndIsRefused)
{
    auto button = make(3, 90, 24, QStringLiteral("Hide"));
    button->enable(false);
    EXPECT_FALSE(button->Enabled());
    click(*button, 45, 12);
    // Mouse-down is raised even for a disabled button, so a handler of it cannot take the button
    // to be enabled.
    EXPECT_EQ(button->downs, 1);
    EXPECT_EQ(button->state, 0);
    EXPECT_EQ(button->actions, 0);
    button->enable(true);
    click(*button, 45, 12);
    EXPECT_EQ(button->actions, 1);
}

TEST_F(ButtonTest, EnableEndsAPressLook)
{
    auto button = make(3, 90, 24, QStringLiteral("Hide"));
    press(*button, 45, 12);
    // The button is enabled already, yet the call still ends the press.
    button->enable(true);
    EXPECT_EQ(button->state, 0);
}

TEST_F(ButtonTest, TheLooksDifferByStateAndPressingRestoresTheNormalLook)
{
    Sheet sheet;
    const PictureRef icon = RoundIcon(16, 0x2F7F3F);
    for (int skin = 0; skin < 4; ++skin) {
        for (bool arrow : {false, true}) {
            // Each skin is tried with a bare caption and with icon and arrow together, so eight
            // buttons are compared.
            auto button = make(skin, 90, 24, QStringLiteral("Hide"), arrow ? icon : nullptr, arrow);
            const QImage normal = snapshot(*button);
            press(*button, 45, 12);
            const QImage pressed = snapshot(*button);
            drag(*button, 200, 12);
            const QImage outside = snapshot(*button);
            release(*button, 200, 12);
            button->enable(false);
            const QImage disabled = snapshot(*button);
            button->enable(true);
            // Asks for more than 100 changed pixels, so that a few differing edge pixels do not
            // pass for a look of its own.
            EXPECT_GT(DifferingPixels(normal, pressed), 100) << skin;
            EXPECT_GT(DifferingPixels(normal, disabled), 100) << skin;
            EXPECT_GT(DifferingPixels(pressed, disabled), 100) << skin;
            // Dragging off must give back the normal look to the last pixel, as must disabling and
            // enabling again below.
            EXPECT_EQ(DifferingPixels(normal, outside), 0) << skin;
            EXPECT_EQ(DifferingPixels(normal, snapshot(*button)), 0) << skin;
            const QString name = QStringLiteral("skin %1%2").arg(skin).arg(arrow ? " icon+arrow" : "");
            sheet.Add(name + QStringLiteral(" normal"), normal);
            sheet.Add(name + QStringLiteral(" pressed"), pressed);
            sheet.Add(name + QStringLiteral(" disabled"), disabled);
        }
    }
    auto gear = make(3, 48, 24, {}, icon);
    sheet.Add(QStringLiteral("toolbar 48 icon normal"), snapshot(*gear));
    gear->enable(false);
    sheet.Add(QStringLiteral("toolbar 48 icon disabled"), snapshot(*gear));
    sheet.WriteIfAsked(QStringLiteral("MetalButton"));
}

TEST_F(ButtonTest, ChangesBeforeOpeningOnlyStoreAndAfterwardsRebuild)
{
    // Constructed directly and not through Make, so the button does not open: the setters keep
    // their values, but no picture is built.
    auto button = std::make_shared<TestButton>(&window);
    button->SetCaption(QStringLiteral("Hide"));
    button->SetIcon(RoundIcon(16, 0xFF0000));
    button->SetTextFont(QStringLiteral("System"));
    EXPECT_EQ(button->Button, nullptr);
    EXPECT_FALSE(button->Inited);
    EXPECT_EQ(button->Caption(), QStringLiteral("Hide"));

    auto opened = make(3, 90, 24, QStringLiteral("Hide"));
    EXPECT_TRUE(opened->Inited);
    EXPECT_EQ(opened->opens, 1);
    const PictureRef before = opened->Button;
    opened->SetCaption(QStringLiteral("Show"));
    // A new picture object shows that the looks were built again, and the pixel comparison shows
    // that the new caption reached them.
    EXPECT_NE(opened->Button, before);
    EXPECT_FALSE(PictureFixtures::SamePixels(*opened->Button, *before));
    const PictureRef afterCaption = opened->Button;
    opened->SetTextFont(QStringLiteral("System"));
    EXPECT_NE(opened->Button, afterCaption);
    EXPECT_EQ(opened->TextFont(), QStringLiteral("System"));
}

TEST_F(ButtonTest, TheDisabledIconIsDerivedOnceAndKept)
{
    auto button = make(3, 48, 24, {}, RoundIcon(16, 0x204080));
    // Derives the dimmed icon on this first read. Each channel moves halfway to white: red 0x20 is
    // 32, and (32 + 255) / 2 = 143 = 0x8F.
    const PictureRef dimmed = button->IconDisabled();
    ASSERT_NE(dimmed, nullptr);
    // Lightened about halfway towards white, with the icon's shape.
    EXPECT_TRUE(PictureFixtures::Near(dimmed->RGBSurface().Pixel(8, 8), Color::FromRGB(0x8F, 0x9F, 0xBF), 2));
    // White in a mask means see-through, so the corner outside the circle has to stay white.
    EXPECT_EQ(dimmed->Mask()->RGBSurface().Pixel(0, 0), Color::FromInteger(0xFFFFFF));
    button->SetIcon(RoundIcon(16, 0xFF0000));
    // The picture derived from the first icon stays although the icon is now red; only
    // SetIconDisabled replaces it.
    EXPECT_EQ(button->IconDisabled(), dimmed);
    const PictureRef given = RoundIcon(16, 0x00FF00);
    button->SetIconDisabled(given);
    EXPECT_EQ(button->IconDisabled(), given);
    // Null in gives null out, so a button without an icon needs no check of its own before
    // dimming.
    EXPECT_EQ(button->DimPicture(nullptr), nullptr);

    auto noIcon = make(3, 48, 24);
    EXPECT_EQ(noIcon->IconDisabled(), nullptr);
}

TEST_F(ButtonTest, ANarrowOrEmptyButtonBuildsNothingUntilItIsWidened)
{
    auto button = make(3, 0, 24, QStringLiteral("Hide"));
    EXPECT_FALSE(button->ShowButton);
    EXPECT_EQ(button->Button, nullptr);
    button->SetWidth(90);
    // Taking the snapshot paints the button, and the paint builds the looks for the new width,
    // which LastWidth then holds.
    const QImage shown = snapshot(*button);
    EXPECT_TRUE(button->ShowButton);
    EXPECT_EQ(button->LastWidth, 90);
    EXPECT_EQ(button->Button->Width(), 90);
    EXPECT_NE(qAlpha(shown.pixel(45, 12)), 0);

    // Narrower than its borders: the borders overlap and no middle is drawn.
    auto narrow = make(3, 8, 24);
    EXPECT_TRUE(narrow->ShowButton);
    // The borders take 6 + 6 = 12 pixels, more than the 8 there are, yet the picture keeps the
    // control's width.
    EXPECT_EQ(narrow->Button->Width(), 8);
}

// The looks built as the button opens are the ones its first paint shows; a
// paint after a change of size builds them again for the new size.
TEST_F(ButtonTest, APaintRebuildsTheLooksOnlyAfterAChangeOfSize)
{
    auto button = make(3, 90, 24, QStringLiteral("Hide"));
    const PictureRef opened = button->Button;
    ASSERT_NE(opened, nullptr);
    snapshot(*button);
    // Compares the picture object and not its pixels: a paint at the same size must not build a
    // new one.
    EXPECT_EQ(button->Button, opened);

    button->SetWidth(120);
    const QImage wider = snapshot(*button);
    EXPECT_NE(button->Button, opened);
    EXPECT_EQ(button->Button->Width(), 120);
    // x 110 lies beyond the old width of 90, so something is drawn there only if the wider picture
    // was used.
    EXPECT_NE(qAlpha(wider.pixel(110, 12)), 0);
}

TEST_F(ButtonTest, ATopLevelButtonComposites)
{
    // Made with neither window nor callback, so opening has to work with an empty onOpen.
    auto button = RectControl::Make<TestButton>();
    EXPECT_TRUE(button->Composite);
    EXPECT_TRUE(button->Inited);
}

namespace {
// The button drawn over a background of one grey, at a scale of the screen.
QImage renderedOver(RectControl &button, int grey, int scale)
{
    QWidget &w = button.Widget();
    // Holds scale times as many pixels each way, while the pixel ratio lets the widget draw in its
    // own units: 90 wide at scale 2 fills 180 pixels.
    QImage image(w.size() * scale, QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(QColor(grey, grey, grey));
    // DrawChildren alone leaves out the widget's window background, which would otherwise cover
    // the grey that has to shine through.
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
}

// Drawn over black and over white, a pixel that lets the background through
// tells its own colour: the rounded end caps blend the outline into the
// background, with no speck of the lighter face beyond the outline.
TEST_F(ButtonTest, TheEndCapsShowNoSpeckOfTheFaceAtOneAndTwoTimes)
{
    for (int skin = 0; skin < 4; ++skin) {
        auto button = make(skin, 90, 24);
        for (int scale : {1, 2}) {
            const QImage overBlack = renderedOver(*button, 0, scale);
            const QImage overWhite = renderedOver(*button, 255, scale);
            const int top = button->pTop() * scale;
            // Reads the outline in the middle of the top row, well away from the rounded ends, as
            // the darkness to measure the caps by.
            const int outline = qGray(overBlack.pixel(overBlack.width() / 2, top));
            int specks = 0;
            for (int y = 0; y < overBlack.height(); ++y)
                for (int x = 0; x < overBlack.width(); ++x) {
                    const int onBlack = qGray(overBlack.pixel(x, y)), onWhite = qGray(overWhite.pixel(x, y));
                    // The background adds 255 times the see-through share on white and nothing on
                    // black, so the difference tells the opacity. With 40 on black and 167 on
                    // white it is 255 - 127 = 128, and the pixel's own colour is 40 * 255 / 128 =
                    // 79.
                    const int opacity = 255 - (onWhite - onBlack);
                    // Leaves out nearly clear pixels, where the division would magnify rounding or
                    // divide by zero, and nearly solid ones, which do not blend with the
                    // background.
                    if (opacity <= 8 || opacity >= 247)
                        continue;
                    const int colour = onBlack * 255 / opacity;
                    // Adds 1 for a pixel lighter than the outline by more than 8, a margin for
                    // rounding.
                    specks += colour > outline + 8;
                }
            EXPECT_EQ(specks, 0) << "skin " << skin << " at " << scale << "x";
        }
    }
}
