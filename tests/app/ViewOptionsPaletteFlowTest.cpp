/*
 * Follows a view options palette through two launches that share the same preferences file. The
 * first run opens and moves the palette and quits with it open; the saved state is then read
 * straight from the file. The second run must find it marked as open, put it back in its place,
 * and close it, which clears the mark for the launch after.
 */
#include "LaunchSupport.h"

#include "platform/ui/PagePanel.h"
#include "storage/QuordaPrefs.h"
#include "views/icons/ObjectsCanvas.h"
#include "views/list/ObjectsList.h"
#include "windows/viewoptions/ViewOptionsWindow.h"

using namespace LaunchSupport;

namespace {
struct ViewOptionsPaletteFlowTest : PlacedWindowsLaunchTest {
    std::shared_ptr<ObjectsCanvas> canvas = RectControl::Make<ObjectsCanvas>();
    std::shared_ptr<ObjectsList> list = RectControl::Make<ObjectsList>();
};
}

TEST_F(ViewOptionsPaletteFlowTest, APaletteOpenAtQuitReopensAtLaunchWhereItStood)
{
    LaunchedApp first;
    first.WhenOpen = [&](LaunchedApp &a) {
        const auto palette = ViewOptionsWindow::OpenFor(a.Links(), canvas, list, 1);
        EXPECT_EQ(a.mOptionsWin, palette);
        palette->SetLeft(321);
        palette->SetTop(234);
    };
    first.Run();
    // The quit has let go of the palette, yet it must be saved as open, unlike one closed by hand.
    EXPECT_EQ(first.mOptionsWin, nullptr);
    {
        const QuordaPrefs p(FolderItem::FromPath(PrefsPath()), QStringLiteral("101"));
        EXPECT_TRUE(p.getBoolValue("KeyOptionsWinOpen"));
        EXPECT_EQ(p.getIntValue("KeyOptionsWinLeft"), 321);
        EXPECT_EQ(p.getIntValue("KeyOptionsWinTop"), 234);
    }

    LaunchedApp second;
    QPoint place;
    // No valid page, so the check after the run fails if the callback never got as far as reading
    // it.
    int page = -1;
    second.WhenOpen = [&](LaunchedApp &a) {
        ASSERT_TRUE(a.OptionsWinOpen);
        // What the main window does with it once its views are restored.
        const auto palette = ViewOptionsWindow::OpenFor(a.Links(), canvas, list, 1);
        place = QPoint(palette->Left(), palette->Top());
        page = palette->OptionsPanel->Value();
        palette->Close();
    };
    second.Run();
    EXPECT_EQ(place, QPoint(321, 234));
    EXPECT_EQ(page, 1);
    // Closed before the quit, it does not open at the next launch.
    const QuordaPrefs p(FolderItem::FromPath(PrefsPath()), QStringLiteral("101"));
    EXPECT_FALSE(p.getBoolValue("KeyOptionsWinOpen"));
}
