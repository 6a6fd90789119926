/*
 * Drives a two-segment switch with simulated mouse input and written values, and compares what it
 * paints with pictures composed here. TestSwitch records the events the control raises, and
 * SwitchTest::make opens a switch in a window with a chosen skin, stickiness and set of icons. The
 * expected pictures use the templates and masks by name and layer them in the order the control
 * does, so a shift of one pixel or a changed drawing order shows up as a difference.
 */
#include "controls/ControlFixtures.h"
#include "controls/ControlPictures.h"
#include "controls/DoubleButtonClass.h"
#include "base/GraphicModule.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/Window.h"
#include "support/ControlEvents.h"
#include "support/PictureFixtures.h"

#include <functional>
#include <gtest/gtest.h>

using namespace ControlEvents;
using namespace ControlFixtures;
using PictureFixtures::SamePixels;

namespace {
class TestSwitch : public DoubleButtonClass {
public:
    TestSwitch(ControlHolder holder, std::function<void(TestSwitch &)> open)
        : DoubleButtonClass(holder), onOpen(std::move(open))
    {
    }
    // Runs inside the open event, so what it sets is in place while the control is still opening.
    std::function<void(TestSwitch &)> onOpen;
    std::vector<int> actions;
    std::vector<int> valuesSeen;
    int downs = 0;
    // Both flags start with the opposite of what the opening test expects, so the test also fails
    // if the open event is not raised at all.
    bool initedDuringOpen = true;
    bool enabledDuringOpen = false;

protected:
    void Event_Action(int segment) override
    {
        actions.push_back(segment);
        // Reads Value inside the handler, which shows whether the selection moves before or after
        // the action is raised.
        valuesSeen.push_back(Value());
    }
    void Event_Open() override
    {
        initedDuringOpen = Inited;
        enabledDuringOpen = Enabled(0) && Enabled(1);
        if (onOpen)
            onOpen(*this);
    }
    void Event_MouseDown() override { ++downs; }
};

PictureRef picture(const char *name)
{
    return ControlPictures::Get(QLatin1String(name));
}

// What the control shows, and a picture drawn the same way at the top-left.
QImage shown(TestSwitch &s)
{
    return snapshot(s);
}

QImage rendered(const PictureRef &p)
{
    // Has the 52 by 24 size that make gives the switch; DifferingPixels answers -1 for unlike
    // sizes. The fill below is needed because a new QImage starts with undefined contents.
    QImage image(52, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    Graphics g(*static_cast<QPaintDevice *>(&image));
    g.DrawPicture(p, 0, 0);
    return image;
}

// A template with its mask, as the switch composes it, and with a second
// picture at x over it.
PictureRef composed(const char *tpl, const char *mask)
{
    auto result = Picture::Create(52, picture(tpl)->Height());
    result->Graphics().DrawPicture(picture(tpl), 0, 0);
    // Goes into the picture's own mask, so it decides where the template is see-through and leaves
    // its colours alone.
    result->Mask()->Graphics().DrawPicture(picture(mask), 0, 0);
    return result;
}

struct SwitchTest : ::testing::Test {
    // A member of the fixture, so it outlives the switches that a test body holds.
    Window window;
    // The four icons differ in colour, so an icon in the wrong segment or in the wrong look
    // changes pixels.
    PictureRef iconsIcon = RoundIcon(16, 0x3060C0);
    PictureRef listIcon = RoundIcon(16, 0xC06030);
    PictureRef iconsSelected = RoundIcon(16, 0xFFFFFF);
    PictureRef listSelected = RoundIcon(16, 0xFFFF00);

    std::shared_ptr<TestSwitch> make(int skin = 1, bool sticky = true, bool icons = true)
    {
        // Applies the settings during the open event instead of after Make, so the control has its
        // skin and icons as it opens. The numbers and flags are captured by value, because the
        // switch keeps this callback after make has returned.
        return RectControl::Make<TestSwitch>(&window, [=, this](TestSwitch &s) {
            s.SetBounds(78, 4, 52, 24);
            s.Skin = skin;
            s.Sticky = sticky;
            if (icons) {
                s.SetIcon(0, iconsIcon);
                s.SetIcon(1, listIcon);
                s.SetIconSelected(0, iconsSelected);
                s.SetIconSelected(1, listSelected);
            }
        });
    }
};
}

TEST_F(SwitchTest, OpeningEnablesBothSegmentsBeforeTheOwnerAndThenSetsInited)
{
    auto s = make();
    EXPECT_TRUE(s->enabledDuringOpen);
    EXPECT_FALSE(s->initedDuringOpen);
    EXPECT_TRUE(s->Inited);
    EXPECT_EQ(s->Value(), 0);
    EXPECT_EQ(s->BorderWidth(), 3);
    // The border follows the skin, 3 for skin 1 and 5 for skin 0, and this moves the icons in the
    // picture tests below.
    EXPECT_EQ(make(0)->BorderWidth(), 5);
}

TEST_F(SwitchTest, TheSegmentsSplitAtTwentySix)
{
    auto s = make();
    EXPECT_EQ(s->GetRegion(25), 0);
    EXPECT_EQ(s->GetRegion(26), 1);
    struct Case {
        int pressX, releaseX, releaseY;
        std::vector<int> actions;
    };
    // Mouse positions count from the control's own corner. The release must fall in the pressed
    // segment, with y above 0 and below 24. Segment 0 accepts x 25 but not 0, while segment 1
    // accepts its first pixel, 26, and even 52, one past the last. A press at 40 released at 25
    // has changed segments and raises nothing.
    const Case cases[] = {
        {25, 25, 12, {0}}, {26, 26, 12, {1}}, {0, 0, 12, {}},   // pressed, but x 0 is not inside segment 0
        {40, 52, 12, {1}},                                      // one pixel beyond the right edge still counts
        {10, 10, 0, {}},   {10, 10, 24, {}},  {40, 25, 12, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pressX << " -> " << c.releaseX << "," << c.releaseY);
        // One switch serves the whole table, so the actions of the case before have to go first.
        s->actions.clear();
        press(*s, c.pressX, 12);
        // A state of 2 means pressed with the pointer on the pressed segment, 1 means pressed but
        // dragged off it, and 0 means no press.
        EXPECT_EQ(s->state, 2);
        EXPECT_EQ(s->Region, s->GetRegion(c.pressX));
        release(*s, c.releaseX, c.releaseY);
        EXPECT_EQ(s->actions, c.actions);
        EXPECT_EQ(s->state, 0);
    }
}

TEST_F(SwitchTest, DraggingOffAndBackRaisesOneActionAndAStickySwitchKeepsTheSegment)
{
    auto s = make();
    press(*s, 40, 12);
    // x 10 is still on the control but in the other segment, which counts as off, just like y 30
    // below the control.
    drag(*s, 10, 12);
    EXPECT_EQ(s->state, 1);
    drag(*s, 40, 30);
    EXPECT_EQ(s->state, 1);
    drag(*s, 40, 12);
    EXPECT_EQ(s->state, 2);
    release(*s, 40, 12);
    EXPECT_EQ(s->actions, std::vector<int>{1});
    // The handler saw the selection from before the click.
    EXPECT_EQ(s->valuesSeen, std::vector<int>{0});
    EXPECT_EQ(s->Value(), 1);
    // Dragging off and back belongs to the same press, so mouse-down is raised once.
    EXPECT_EQ(s->downs, 1);

    press(*s, 10, 12);
    drag(*s, 60, 12);
    release(*s, 60, 12);
    // The list still holds the single action of the first click; the release at x 60 added none.
    EXPECT_EQ(s->actions, std::vector<int>{1});
    EXPECT_EQ(s->Value(), 1);
    EXPECT_EQ(s->state, 0);

    // Without stickiness a click raises its action but leaves Value at 0.
    auto plain = make(1, false);
    click(*plain, 40, 12);
    EXPECT_EQ(plain->actions, std::vector<int>{1});
    EXPECT_EQ(plain->Value(), 0);
}

TEST_F(SwitchTest, ADisabledSegmentIsNotPressedButStillRaisesMouseDown)
{
    auto s = make();
    s->SetEnabled(1, false);
    EXPECT_FALSE(s->Enabled(1));
    EXPECT_TRUE(s->Enabled(0));
    press(*s, 40, 12);
    // The press is refused although mouse-down was raised, so the release that follows has nothing
    // to complete.
    EXPECT_EQ(s->state, 0);
    EXPECT_EQ(s->downs, 1);
    release(*s, 40, 12);
    EXPECT_TRUE(s->actions.empty());
    click(*s, 10, 12);
    EXPECT_EQ(s->actions, std::vector<int>{0});
}

TEST_F(SwitchTest, ASwitchDisabledAsAWholeIgnoresClicks)
{
    auto s = make();
    s->SetAllEnabled(false);
    EXPECT_FALSE(s->Enabled());
    press(*s, 40, 12);
    EXPECT_EQ(s->state, 0);
    release(*s, 40, 12);
    EXPECT_TRUE(s->actions.empty());
    EXPECT_EQ(s->Value(), 0);
    s->SetAllEnabled(true);
    click(*s, 40, 12);
    EXPECT_EQ(s->actions, std::vector<int>{1});
}

TEST_F(SwitchTest, EnablingEndsAPress)
{
    auto s = make();
    press(*s, 10, 12);
    // Segment 0 is enabled already; writing the same value again still drops the press.
    s->SetEnabled(0, true);
    EXPECT_EQ(s->state, 0);
    press(*s, 10, 12);
    s->SetAllEnabled(true);
    EXPECT_EQ(s->state, 0);
}

TEST_F(SwitchTest, WritingValueAlwaysRaisesAction)
{
    auto s = make();
    // Value is 0 from the start, so the first two writes change nothing and still raise an action
    // each. Code that sets Value must expect the handler to run.
    s->SetValue(0);
    s->SetValue(0);
    s->SetValue(1);
    EXPECT_EQ(s->actions, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(s->Value(), 1);
    // A value that names no segment is kept and shows neither selected.
    s->SetValue(2);
    EXPECT_EQ(s->Value(), 2);
    // Region takes the written value too, even outside 0 and 1.
    EXPECT_EQ(s->Region, 2);
    auto expected = composed("DoubleToolbarButton", "DoubleToolbarButtonMask");
    expected->Graphics().DrawPicture(iconsIcon, 6, 5);
    expected->Graphics().DrawPicture(listIcon, 29, 5);
    EXPECT_TRUE(SamePixels(*s->MakeButton(), *expected));
}

TEST_F(SwitchTest, TheSelectedSegmentShowsItsTemplateAndSelectedIcon)
{
    auto s = make();
    // Icons centred in their boxes (x 3 + 3.5 and 26 + 3.5), one pixel low.
    auto left = composed("DoubleToolbarButtonActiveLeft", "DoubleToolbarButtonMask");
    // Fractions are cut: 6.5 becomes 6 and 29.5 becomes 29. Downwards, (24 - 16) / 2 = 4 and the
    // extra pixel give 5.
    left->Graphics().DrawPicture(iconsSelected, 6, 5);
    left->Graphics().DrawPicture(listIcon, 29, 5);
    EXPECT_EQ(DifferingPixels(shown(*s), rendered(left)), 0);
    s->SetValue(1);
    auto right = composed("DoubleToolbarButtonActiveRight", "DoubleToolbarButtonMask");
    right->Graphics().DrawPicture(iconsIcon, 6, 5);
    right->Graphics().DrawPicture(listSelected, 29, 5);
    EXPECT_EQ(DifferingPixels(shown(*s), rendered(right)), 0);

    // The plain skin insets its icons by 5.
    auto plain = make(0);
    auto plainLeft = composed("DoubleButtonActiveLeft", "DoubleButtonMask");
    // With an inset of 5 the left box runs from 5 to 26, so a 16 pixel icon starts at 5 + (21 -
    // 16) / 2 = 7.5, cut to 7. The right one starts at 26 + 2.5 = 28.5, cut to 28.
    plainLeft->Graphics().DrawPicture(iconsSelected, 7, 4);
    plainLeft->Graphics().DrawPicture(listIcon, 28, 4);
    EXPECT_TRUE(SamePixels(*plain->MakeButton(), *plainLeft));
    EXPECT_EQ(plain->pTop(), 1);
}

TEST_F(SwitchTest, PressingTheOtherSegmentInTheToolbarShowsItsPressedPicture)
{
    auto s = make();
    // Paints the unpressed switch once, so the picture beneath the pressed copy is the one with
    // segment 0 selected.
    shown(*s);
    press(*s, 40, 12);
    const PictureRef pressedRight = picture("DoubleToolbarButtonPressedRight");
    // The last button picture, the pressed copy over it, the icons over both.
    auto button = composed("DoubleToolbarButtonActiveLeft", "DoubleToolbarButtonMask");
    button->Graphics().DrawPicture(iconsSelected, 6, 5);
    button->Graphics().DrawPicture(listIcon, 29, 5);
    QImage expected = rendered(button);
    auto copy = Picture::Create(26, 24);
    copy->Graphics().DrawPicture(pressedRight, 0, 0);
    // The copy covers segment 1 alone, so its mask is the right half of the full one: 26 pixels
    // from source x 26, placed at 0.
    copy->Mask()->Graphics().DrawPicture(picture("DoubleToolbarButtonMask"), 0, 0, 26, 24, 26, 0, 26, 24);
    Graphics g(*static_cast<QPaintDevice *>(&expected));
    g.DrawPicture(copy, 26, 0);
    // Both icons are drawn again although the copy hides just the right one. Where an icon's edge
    // is partly see-through, a second drawing makes it denser, so leaving one out could change
    // pixels.
    g.DrawPicture(iconsSelected, 6, 5);
    g.DrawPicture(listIcon, 29, 5);
    EXPECT_EQ(DifferingPixels(shown(*s), expected), 0);
    release(*s, 60, 60);
}

TEST_F(SwitchTest, PressingTheSelectedSegmentOrAnyInThePlainSkinVeilsIt)
{
    // Segment 0 is selected in a new switch, so pressing it veils it in both skins. The part after
    // the loop presses the unselected segment, which only the plain skin veils.
    for (int skin : {1, 0}) {
        SCOPED_TRACE(skin);
        auto s = make(skin);
        const QImage before = snapshot(*s);
        press(*s, 10, 12);
        const QImage pressed = snapshot(*s);
        // Darkened over x 0 to 26, untouched from x 27 on.
        const int y = 12;
        EXPECT_LT(qRed(pressed.pixel(20, y)), qRed(before.pixel(20, y)));
        // The veil reaches one pixel past the segment: a click at x 26 belongs to segment 1, yet x
        // 26 darkens with segment 0.
        EXPECT_LT(qRed(pressed.pixel(26, y)), qRed(before.pixel(26, y)));
        EXPECT_EQ(pressed.pixel(40, y), before.pixel(40, y));
        // A black veil of strength 59 out of 255 leaves 196 / 255 of the colour, so a red of 200
        // would drop to 153. The tolerance of 2 allows for rounding.
        const int expectedRed = qRed(before.pixel(20, y)) * (255 - 59) / 255;
        EXPECT_NEAR(qRed(pressed.pixel(20, y)), expectedRed, 2);
        release(*s, 10, 12);
    }
    auto plain = make(0);
    const QImage before = snapshot(*plain);
    press(*plain, 40, 12);
    // The right icon covers x 28 to 43 in this skin, so x 48 compares the bare face.
    EXPECT_LT(qRed(snapshot(*plain).pixel(48, 12)), qRed(before.pixel(48, 12)));
}

TEST_F(SwitchTest, ADisabledSwitchShowsTheDimmedButtonWithDisabledIcons)
{
    auto s = make();
    s->SetAllEnabled(false);
    auto button = composed("DoubleToolbarButtonActiveLeft", "DoubleToolbarButtonMask");
    button->Graphics().DrawPicture(s->IconSelectedDisabled(0), 6, 5);
    button->Graphics().DrawPicture(s->IconDisabled(1), 29, 5);
    // The icons are in their disabled looks before the whole button is dimmed, so they are
    // lightened twice; dimming before drawing them would give other pixels.
    const PictureRef dimmed = GraphicModule::DimPicture(button);
    EXPECT_EQ(DifferingPixels(shown(*s), rendered(dimmed)), 0);
}

TEST_F(SwitchTest, IconLooksAreDerivedOnceAndKept)
{
    auto s = make(1, true, false);
    // Asking for a look before there is an icon gives null and settles nothing: after SetIcon the
    // same calls return pictures.
    EXPECT_EQ(s->IconDisabled(0), nullptr);
    EXPECT_EQ(s->IconSelected(0), nullptr);
    s->SetIcon(0, iconsIcon);
    EXPECT_EQ(s->IconSelected(0), iconsIcon);
    const PictureRef disabled = s->IconDisabled(0);
    ASSERT_NE(disabled, nullptr);
    // Halfway to white in each channel: red 0x30 is 48, and (48 + 255) / 2 = 151 = 0x97. Pixel 8,
    // 8 lies in the middle of the icon, away from its edge.
    EXPECT_TRUE(PictureFixtures::Near(disabled->RGBSurface().Pixel(8, 8), Color::FromRGB(0x97, 0xAF, 0xDF), 2));
    const PictureRef selectedDisabled = s->IconSelectedDisabled(0);
    ASSERT_NE(selectedDisabled, nullptr);
    EXPECT_NE(selectedDisabled, disabled);

    s->SetIcon(0, listIcon);
    // A new icon leaves the looks already derived as they were. Whoever swaps icons later has to
    // set the other looks as well, as SetIconDisabled does below.
    EXPECT_EQ(s->IconSelected(0), iconsIcon);
    EXPECT_EQ(s->IconDisabled(0), disabled);
    EXPECT_EQ(s->IconSelectedDisabled(0), selectedDisabled);
    s->SetIconDisabled(0, listIcon);
    EXPECT_EQ(s->IconDisabled(0), listIcon);
}

TEST_F(SwitchTest, SegmentsOtherThanZeroAndOneAreIgnored)
{
    auto s = make();
    s->SetIcon(2, iconsIcon);
    s->SetIconSelected(-1, iconsIcon);
    s->SetEnabled(5, false);
    EXPECT_EQ(s->Icon(2), nullptr);
    EXPECT_EQ(s->IconSelected(-1), nullptr);
    EXPECT_EQ(s->IconDisabled(2), nullptr);
    EXPECT_EQ(s->IconSelectedDisabled(2), nullptr);
    // An unknown segment reads as disabled, and writing to it must not touch the two real ones.
    EXPECT_FALSE(s->Enabled(5));
    EXPECT_TRUE(s->Enabled(0));
    EXPECT_TRUE(s->Enabled(1));
}

TEST_F(SwitchTest, TheLooksOfTheSwitch)
{
    Sheet sheet;
    for (int skin : {1, 0}) {
        const QString name = skin ? QStringLiteral("toolbar") : QStringLiteral("plain");
        auto s = make(skin);
        std::vector<QImage> looks;
        looks.push_back(snapshot(*s));
        sheet.Add(name + QStringLiteral(" segment 0 selected"), looks.back());
        press(*s, 40, 12);
        looks.push_back(snapshot(*s));
        sheet.Add(name + QStringLiteral(" pressing segment 1"), looks.back());
        // Completes the click, and as the switch is sticky, segment 1 is selected from here on.
        release(*s, 40, 12);
        looks.push_back(snapshot(*s));
        sheet.Add(name + QStringLiteral(" segment 1 selected"), looks.back());
        press(*s, 40, 12);
        looks.push_back(snapshot(*s));
        sheet.Add(name + QStringLiteral(" pressing selected 1"), looks.back());
        release(*s, 60, 60);
        s->SetEnabled(0, false);
        looks.push_back(snapshot(*s));
        sheet.Add(name + QStringLiteral(" segment 0 disabled"), looks.back());
        s->SetAllEnabled(false);
        looks.push_back(snapshot(*s));
        sheet.Add(name + QStringLiteral(" switch disabled"), looks.back());
        // Compares the six looks of a skin pairwise, 6 * 5 / 2 = 15 pairs; j starts after i, so no
        // look meets itself or a pair twice.
        for (std::size_t i = 0; i < looks.size(); ++i)
            for (std::size_t j = i + 1; j < looks.size(); ++j)
                EXPECT_GT(DifferingPixels(looks[i], looks[j]), 10) << name.toStdString() << " " << i << "/" << j;
    }
    sheet.WriteIfAsked(QStringLiteral("DoubleButtonClass"));
}
