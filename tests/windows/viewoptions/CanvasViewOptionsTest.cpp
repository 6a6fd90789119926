/*
 * Tests the pane that edits a canvas view's icon size, text size, arrangement and background.
 * Bind() puts a chosen state into an OptionsCanvas, marks the point from which its log counts, and
 * then hands it to the pane, so Writes() tells what the pane itself did. From there the tests push
 * controls or send keys, and compare the order of the writes, the state of the dependent controls
 * and the closing Refresh. The dialog tests script the answers to the colour and file dialogs; the
 * last test makes panes without a view, to measure their widths in two languages.
 */
#include "ViewOptionsFixture.h"
#include "support/TestEnvironment.h"

#include "base/GraphicModule.h"
#include "base/ImageFileTypes.h"
#include "platform/core/LocalizedStrings.h"
#include "platform/graphics/Graphics.h"
#include "windows/viewoptions/CanvasViewOptions.h"
#include "windows/viewoptions/ColorButton.h"
#include "platform/ui/StaticText.h"
#include "windows/viewoptions/GridSlider.h"
#include "windows/viewoptions/GridTicksSlider.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ViewOptionsFixture;

namespace {
// What a test sets in the view before the pane is bound to it.
struct ViewState {
    int icon = 32;
    int font = 13;
    bool snap = false;
    // -1 stands for free placement; other values are the row of the sort key, so 2 is "Date
    // Modified".
    int keep = -1;
    bool colour = false;
    bool picture = false;
    bool scroll = false;
};

class CanvasPaneTest : public ::testing::Test {
protected:
    // Also called by hand inside a test, to get a fresh pane and view for each case.
    void SetUp() override
    {
        pane = RectControl::Make<CanvasViewOptions>();
        pane->Widget().show();
        view = RectControl::Make<OptionsCanvas>();
        view->SetBounds(0, 0, 300, 300);
    }

    void Bind(const ViewState &s)
    {
        // The fields are set directly rather than through the view's setters, and Baseline() comes
        // right before InitWith(), so that what is logged afterwards was caused by the binding.
        view->ViewWidth = view->ViewHeight = s.icon;
        view->mFontSize = s.font;
        view->mSnapToGrid = s.snap;
        view->mKeepArranged = s.keep;
        view->mHasBackgroundColor = s.colour;
        view->mHasBackGroundImage = s.picture;
        view->mScrollImage = s.scroll;
        view->mBackgroundColor = Color::FromRGB(12, 34, 56);
        view->Baseline();
        pane->InitWith(view);
    }

    // Which of the background radios is selected, and how the controls beside
    // them stand: "Color shown=color scroll=off".
    QString Background() const
    {
        // Sums up the radios and their dependent controls in one string, so that a failure shows
        // the whole combination. "none" is the state of a pane that has not been bound.
        const QString radio = pane->PictureRadio->Value() ? "Picture"
            : pane->ColorRadio->Value()                   ? "Color"
            : pane->WhiteRadio->Value()                   ? "White"
                                                          : "none";
        const QString shown = pane->BackColorButton->Visible() ? "color"
            : pane->ChooseImageButton->Visible()               ? "choose"
                                                               : "nothing";
        return radio + " shown=" + shown + " scroll=" + (pane->ScrollImageCheck->Enabled() ? "on" : "off");
    }

    std::shared_ptr<CanvasViewOptions> pane;
    std::shared_ptr<OptionsCanvas> view;
};
}

TEST_F(CanvasPaneTest, IsMadeUnboundWithItsControlsInTheirFirstStates)
{
    EXPECT_EQ(pane->Width(), 200);
    EXPECT_EQ(pane->Height(), 355);
    EXPECT_EQ(Background(), "none shown=nothing scroll=off");
    EXPECT_FALSE(pane->ArrangePopup->Enabled());
    // The slider begins at 64. This matters when binding: a view at 64 causes no change and so no
    // write.
    EXPECT_EQ(pane->IconSizeSlider->Value(), 64);
    EXPECT_EQ(pane->IconSizeSlider->Ticks(), 8);
    EXPECT_EQ(pane->IconSizeSlider->theSlider->Width(), 136);
    EXPECT_EQ(pane->IconSizeSliderLabel->Text(), "Icon size:");
    EXPECT_EQ(pane->TextSizePopup->ListIndex(), 0);
    EXPECT_EQ(pane->TextSizePopup->List(6), "16 pt");
    EXPECT_EQ(pane->ChooseImageButton->Caption(), QString::fromUtf8("Choose\u2026"));
    // The arrangement rows are the sort keys' labels from the start.
    QStringList rows;
    for (int i = 0; i < pane->ArrangePopup->ListCount(); ++i)
        rows << pane->ArrangePopup->List(i);
    EXPECT_EQ(rows, QStringList({"Name", "Status", "Date Modified", "Date Created", "Size", "Kind"}));
    EXPECT_EQ(pane->ArrangePopup->ListIndex(), 0);

    // Unbound, a change reaches no view and fails nothing.
    pane->SnapCheck->Push();
    pane->PictureRadio->Push();
    // The pane's own controls still follow the radio although there is no view to tell.
    EXPECT_EQ(Background(), "Picture shown=choose scroll=on");
}

TEST_F(CanvasPaneTest, BindingLoadsEveryControlAndWritesBackOnlyTheSnappedIconSize)
{
    struct Case {
        const char *name;
        ViewState view;
        // The slider holds multiples of 4 up to 128: 63 goes to 64, and 200 stops at 128.
        int slider;
        // Row 0 is 10 pt and each row adds a point, so 13 is row 3; 20 has no row and gives -1.
        int textRow;
        // When the view has both settings on, only the keep box is ticked, as the two exclude each
        // other in the pane.
        bool snapTicked, keepTicked;
        int arrangeRow;
        const char *background;
        // What the binding alone writes to the view; only a size the slider had to correct appears
        // here.
        QStringList writes;
    } cases[] = {
        {"the usual view", {64, 12, true, -1, true, false}, 64, 2, true, false, 0, "Color shown=color scroll=off", {}},
        {"an icon off the grid",
         {63, 13, false, -1, false, false},
         64,
         3,
         false,
         false,
         0,
         "White shown=nothing scroll=off",
         {"IconSize=64"}},
        {"an icon past the end",
         {200, 13, false, -1, false, false},
         128,
         3,
         false,
         false,
         0,
         "White shown=nothing scroll=off",
         {"IconSize=128"}},
        {"picture and colour",
         {64, 13, false, -1, true, true, true},
         64,
         3,
         false,
         false,
         0,
         "Picture shown=choose scroll=on",
         {}},
        {"kept arranged",
         {64, 16, false, 3, false, false},
         64,
         6,
         false,
         true,
         3,
         "White shown=nothing scroll=off",
         {}},
        {"snap and keep", {64, 10, true, 2, false, false}, 64, 0, false, true, 2, "White shown=nothing scroll=off", {}},
        {"values without rows",
         {64, 20, false, 9, false, false},
         64,
         -1,
         false,
         true,
         -1,
         "White shown=nothing scroll=off",
         {}},
    };
    for (const Case &c : cases) {
        // Without a fresh pane, a control's value from the previous case could hide or cause a
        // write in this one.
        SetUp();
        Bind(c.view);
        EXPECT_EQ(pane->IconSizeSlider->Value(), c.slider) << c.name;
        EXPECT_EQ(pane->IconSizeSliderLabel->Text(), "Icon size: " + QString::number(c.slider)) << c.name;
        EXPECT_EQ(pane->TextSizePopup->ListIndex(), c.textRow) << c.name;
        EXPECT_EQ(pane->SnapCheck->Value(), c.snapTicked) << c.name;
        EXPECT_EQ(pane->KeepArrangedCheck->Value(), c.keepTicked) << c.name;
        EXPECT_EQ(pane->ArrangePopup->ListIndex(), c.arrangeRow) << c.name;
        EXPECT_EQ(pane->ArrangePopup->Enabled(), c.keepTicked) << c.name;
        EXPECT_EQ(Background(), c.background) << c.name;
        EXPECT_EQ(pane->ScrollImageCheck->Value(), c.view.scroll) << c.name;
        EXPECT_EQ(pane->BackColorButton->Color(), Color::FromRGB(12, 34, 56)) << c.name;
        EXPECT_EQ(view->Writes(), c.writes) << c.name;
        EXPECT_FALSE(pane->Initing) << c.name;
    }
    // The view kept both arrangement settings of "snap and keep".
    SetUp();
    // The pane shows only one of the two as ticked, but binding must not alter the view to match.
    Bind({64, 13, true, 2, false, false});
    EXPECT_TRUE(view->SnapToGrid());
    EXPECT_EQ(view->KeepArranged(), 2);
}

TEST_F(CanvasPaneTest, SnappingAndKeepingArrangedExcludeEachOtherInTheirWriteOrder)
{
    Bind({64, 13, false, 2, false, false});
    pane->SnapCheck->Push();
    // The old setting is released before the new one is made, in both directions, so the view is
    // not told to do both at once.
    EXPECT_EQ(view->Writes(), QStringList({"KeepArranged=-1", "SnapToGrid=true"}));
    EXPECT_FALSE(pane->KeepArrangedCheck->Value());
    EXPECT_FALSE(pane->ArrangePopup->Enabled());

    view->Baseline();
    pane->KeepArrangedCheck->Push();
    // The 2 comes from the popup, which kept its row while it was disabled.
    EXPECT_EQ(view->Writes(), QStringList({"SnapToGrid=false", "KeepArranged=2"}));
    EXPECT_FALSE(pane->SnapCheck->Value());
    EXPECT_TRUE(pane->ArrangePopup->Enabled());

    view->Baseline();
    // While the keep box is ticked, choosing a row is written at once; the -1 that follows comes
    // from unticking it.
    pane->ArrangePopup->SetListIndex(4);
    pane->KeepArrangedCheck->Push();   // unticked: free placement, the row stays
    EXPECT_EQ(view->Writes(), QStringList({"KeepArranged=4", "KeepArranged=-1"}));
    EXPECT_FALSE(pane->ArrangePopup->Enabled());
    EXPECT_EQ(pane->ArrangePopup->ListIndex(), 4);
    // Snapping was given up for keeping, and does not come back when keeping ends.
    EXPECT_FALSE(pane->SnapCheck->Value());
}

TEST_F(CanvasPaneTest, TheTextSizeAndTheIconSizeGoToTheView)
{
    Bind({});
    // Loading 32 moves the slider away from its initial 64, and that change writes the size back
    // although the view already has it.
    EXPECT_EQ(view->Writes(), QStringList({"(same)"}));   // the slider's 32 written back
    view->Baseline();
    // Row 4 is 10 + 4 = 14 pt. The 97 set next is snapped to 96 before it reaches either the view
    // or the label.
    pane->TextSizePopup->SetListIndex(4);
    pane->IconSizeSlider->SetValue(97);
    EXPECT_EQ(view->Writes(), QStringList({"FontSize=14", "IconSize=96"}));
    EXPECT_EQ(pane->IconSizeSliderLabel->Text(), "Icon size: 96");
}

// The icon-size slider's arrows and page keys step the view's icons to the
// next size the slider offers.
TEST_F(CanvasPaneTest, TheIconSizeSlidersKeysStepTheViewsIconSize)
{
    Bind({});
    view->Baseline();
    // From 32, Right and Up add 4 each (36, 40), Left takes 4 off (36), Page Up adds 20 (56) and
    // Down ends at 52.
    for (const int qtKey : {Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_PageUp, Qt::Key_Down}) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
        // The event goes to the inner slider's widget, and sendEvent() handles it before
        // returning, so the sizes are written in the order of the keys.
        QCoreApplication::sendEvent(&pane->IconSizeSlider->theSlider->Widget(), &press);
    }
    EXPECT_EQ(view->Writes(), QStringList({"IconSize=36", "IconSize=40", "IconSize=36", "IconSize=56", "IconSize=52"}));
    EXPECT_EQ(pane->IconSizeSliderLabel->Text(), "Icon size: 52");
}

TEST_F(CanvasPaneTest, TheBackgroundRadiosShowTheirControlsAndSetTheViewsFlags)
{
    Bind({});
    // The steps build on each other. Choosing a colour clears the picture flag, choosing a picture
    // leaves the colour flag alone, and White clears both, so their order matters.
    struct Step {
        RadioButton *radio;
        const char *background;
        bool colour, picture;
    } steps[] = {
        {pane->PictureRadio.get(), "Picture shown=choose scroll=on", false, true},
        {pane->ColorRadio.get(), "Color shown=color scroll=off", true, false},
        {pane->PictureRadio.get(), "Picture shown=choose scroll=on", true, true},   // the colour stays
        {pane->WhiteRadio.get(), "White shown=nothing scroll=off", false, false},
    };
    for (const Step &s : steps) {
        view->Baseline();
        s.radio->Push();
        EXPECT_EQ(Background(), s.background);
        EXPECT_EQ(view->HasBackgroundColor(), s.colour) << s.background;
        EXPECT_EQ(view->HasBackGroundImage(), s.picture) << s.background;
        // Guards the call to back(), which must not be made on an empty list. Refresh has to come
        // last, so that the view is redrawn with its new flags.
        ASSERT_FALSE(view->log.isEmpty());
        EXPECT_EQ(view->log.back(), "Refresh") << s.background;
    }

    // The step before ended on White, which disables the scroll box, so the picture radio has to
    // be chosen again first.
    view->Baseline();
    pane->PictureRadio->Push();
    pane->ScrollImageCheck->Push();
    EXPECT_EQ(view->Writes().back(), "ScrollImage=true");
    EXPECT_EQ(view->log.back(), "Refresh");
}

TEST_F(CanvasPaneTest, AConfirmedColourGoesToTheViewAndACancelledOneDoesNot)
{
    Bind({64, 13, false, -1, true, false});
    // As long as no Answer is set, the colour dialog counts as cancelled.
    ColorPicks picks;
    pane->BackColorButton->Push();
    // A cancelled dialog causes neither a write nor a refresh.
    EXPECT_TRUE(view->log.isEmpty());

    picks.Answer = Color::FromRGB(255, 0, 0);
    pane->BackColorButton->Push();
    EXPECT_EQ(view->Writes(), QStringList({"BackgroundColor=#FF0000"}));
    EXPECT_EQ(view->log.back(), "Refresh");
}

TEST_F(CanvasPaneTest, ThePictureDialogStartsBesideTheCurrentPictureAndOnlyAChoiceChangesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("old"));
    // The current picture sits in a subfolder, so that starting beside it can be told from
    // starting in the temporary folder itself.
    const QString old = dir.filePath("old/a.png"), chosen = dir.filePath("b.png"), broken = dir.filePath("c.png");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(old));
    ASSERT_TRUE(image.save(chosen));
    QFile text(broken);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    // Closing flushes the text, so the file has its content before the pane tries to load it.
    text.close();

    // Set before Bind(), whose Baseline() keeps this write out of the log.
    view->SetBackGroundImageFile(FolderItem::FromPath(old));
    Bind({64, 13, false, -1, false, true});
    OpenDialogs dialogs;
    pane->ChooseImageButton->Push();   // cancelled
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    const OpenDialog &shown = dialogs.Shown.front();
    // Compared as QDir rather than as text, so that two spellings of the same folder are equal.
    EXPECT_EQ(QDir(shown.InitialDirectory->NativePath()), QDir(dir.filePath("old")));
    EXPECT_EQ(shown.Title, "Select a picture");
    EXPECT_EQ(shown.PromptText, "Select the picture that will appear in the background");
    EXPECT_EQ(shown.Filter, ImageFileTypes::All());
    EXPECT_TRUE(view->log.isEmpty());

    dialogs.Answer = FolderItem::FromPath(chosen);
    pane->ChooseImageButton->Push();
    EXPECT_EQ(view->Writes(), QStringList({"BackGroundImageFile=" + chosen}));
    EXPECT_TRUE(view->BackGroundImage);

    // A file that is no picture leaves the view without one, and fails nothing.
    dialogs.Answer = FolderItem::FromPath(broken);
    pane->ChooseImageButton->Push();
    // The path is kept even though nothing could be loaded from it; only the picture itself is
    // empty.
    EXPECT_EQ(view->BackGroundImageFile()->NativePath(), broken);
    EXPECT_FALSE(view->BackGroundImage);
}

TEST_F(CanvasPaneTest, WithoutAPictureTheDialogStartsInThePicturesFolderOfferingAllPicturesFirst)
{
    const QString pictures = TestEnvironment::Home() + QStringLiteral("/Pictures");
    // A folder left by an earlier run would spoil the first half of the test, which needs it to be
    // absent.
    QDir(pictures).removeRecursively();
    Bind({64, 13, false, -1, false, true});   // a picture background, with no picture yet
    ASSERT_FALSE(view->BackGroundImageFile());
    OpenDialogs dialogs;

    // No pictures folder yet: the home folder, never the folder above it.
    pane->ChooseImageButton->Push();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(QDir(dialogs.Shown.back().InitialDirectory->NativePath()), QDir(TestEnvironment::Home()));

    ASSERT_TRUE(QDir().mkpath(pictures));
    // The same pane now finds the folder, so the starting place is looked up at each push and not
    // remembered.
    pane->ChooseImageButton->Push();
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    const OpenDialog &shown = dialogs.Shown.back();
    EXPECT_EQ(QDir(shown.InitialDirectory->NativePath()), QDir(pictures));

    // Every picture type at once comes first, then the types one by one.
    const QStringList filters = shown.NameFilters();
    ASSERT_GE(filters.size(), 2);
    EXPECT_TRUE(filters.front().startsWith(QStringLiteral("All pictures ("))) << filters.front().toStdString();
    for (const char *pattern : {"*.png", "*.jpg", "*.gif", "*.tiff"})
        EXPECT_TRUE(filters.front().contains(QLatin1String(pattern))) << pattern;
    // One filter for each type, plus the one at the front that covers all pictures.
    EXPECT_EQ(filters.size(), shown.KnownMimeTypes().size() + 1);
    QDir(pictures).removeRecursively();
}

TEST(CanvasPaneWidening, TheArrangePopupAndTheChooseButtonGrowToTheirTextsWithinThePane)
{
    // Gives the width of the longest text, or 0 for an empty list.
    const auto widest = [](const QStringList &texts) {
        int w = 0;
        for (const QString &t : texts)
            w = std::max(w, GraphicModule::TextWidth(t, QStringLiteral("System"), 0));
        return w;
    };
    struct Case {
        const char *language;
    } cases[] = {{"en"}, {"de"}};   // the test's German table has long labels
    for (const Case &c : cases) {
        // Must come before Make(), because the pane takes its texts and widths from the language
        // when it is made.
        LocalizedStrings::SetPreferredLanguagesForTesting({QString::fromLatin1(c.language)});
        auto pane = RectControl::Make<CanvasViewOptions>();
        QStringList rows;
        for (int i = 0; i < pane->ArrangePopup->ListCount(); ++i)
            rows << pane->ArrangePopup->List(i);
        // The popup needs 40 beyond its longest row, within 135 to 160: a text of 80 gives 120 and
        // is raised to 135, 110 gives 150, and 140 gives 180 and is cut to 160.
        const int popup = std::max(135, std::min(160, widest(rows) + 40));
        // The button adds 20 and stays within 79 to 90, so a caption of 65 gives 85.
        const int button = std::max(79, std::min(90, widest({pane->ChooseImageButton->Caption()}) + 20));
        EXPECT_EQ(pane->ArrangePopup->Width(), popup) << c.language;
        EXPECT_EQ(pane->ChooseImageButton->Width(), button) << c.language;
        if (QString::fromLatin1(c.language) == "de") {
            // Makes sure that the German texts really reach both upper limits; with shorter ones
            // the limits would go untested.
            EXPECT_EQ(popup, 160);
            EXPECT_EQ(button, 90);
        }
    }
    // The preferred languages are set through a static call and outlast this test, so they are put
    // back for the tests that run later.
    LocalizedStrings::SetPreferredLanguagesForTesting({});
}
