/*
 * Tests the about window, the credits it opens and the dragging of a window by its content. Mouse
 * and key events are sent by the program itself, the credits are also drawn into a picture whose
 * pixels are read back, and the drag test runs on a made-up screen layout. Order matters in two
 * places: a drag needs its press before its moves, and the modal credits need their closing
 * scheduled before they open.
 */
#include "MenuFixture.h"

#include "windows/about/CreditsWin.h"
#include "windows/menu/DragWin.h"
#include "windows/about/TessaryAbout.h"
#include "platform/ui/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/PushButton.h"
#include "platform/graphics/RGBSurface.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/StaticText.h"
#include "support/ControlEvents.h"

#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>

namespace {
// Sends a mouse event to a window's content at content coordinates.
void SendToWindow(Window &w, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton)
{
    // The event goes to the outer window, so the content point is first mapped from the central
    // widget, which may sit below other parts of the window.
    auto *main = static_cast<QMainWindow *>(w.Widget());
    const QPointF local = main->centralWidget()->mapTo(main, QPoint(x, y));
    // Follows Qt's rules for mouse events: a release no longer counts its button as held, and a
    // move names no button of its own but still reports the held one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, main->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(main, &event);
}

// A drag window that notes the presses handed to its MouseDown and answers them with a value the
// test chooses. It starts at 200,300 with a disabled button in its top left corner, so that a
// press can be aimed at the button or at bare content.
class RecordingDragWin : public DragWin {
public:
    RecordingDragWin()
    {
        SetBounds(QRect(200, 300, 200, 150));
        Disabled = RectControl::Make<PushButton>(this);
        Disabled->SetBounds(10, 10, 50, 20);
        Disabled->SetEnabled(false);
    }
    std::shared_ptr<PushButton> Disabled;
    QStringList Presses;
    bool Answer = false;

protected:
    bool MouseDown(int x, int y) override
    {
        Presses << QStringLiteral("%1,%2").arg(x).arg(y);
        return Answer;
    }
};

using AboutWindowTest = MenuFixture;
}

TEST_F(AboutWindowTest, OpensFromTheApplicationMenuOnceAtThePicturesSize)
{
    auto main = ShowWindow(QStringLiteral("Shadebox"));
    Choose("ApplicationMenu", "AppleAbout");
    auto about = TessaryAbout::Instance(app.Links());
    ASSERT_TRUE(about->Visible());
    Choose("ApplicationMenu", "AppleAbout");
    EXPECT_EQ(TessaryAbout::Instance(app.Links()), about);
    EXPECT_EQ(Item("WindowMenu")->Count(), 7);   // one item for it

    ASSERT_TRUE(about->p);
    EXPECT_EQ(about->Width(), about->p->Width());
    EXPECT_EQ(about->Height(), about->p->Height());
    // The button's far edges stay 28 pixels from the right and bottom of the window, whatever size
    // the picture gives it.
    EXPECT_EQ(about->OkButton->Left() + about->OkButton->Width(), about->Width() - 28);
    EXPECT_EQ(about->OkButton->Top() + about->OkButton->Height(), about->Height() - 28);
    EXPECT_FALSE(about->MenuBarShown());
    EXPECT_EQ(about->AppNameText->Text(), QStringLiteral("Shadebox"));
    EXPECT_EQ(about->AppVersionText->Text(), QStringLiteral(SHADEBOX_VERSION));
    EXPECT_EQ(about->OkButton->Caption(), QStringLiteral("OK"));

    // The link opens the home page and shows the pointing finger from then on.
    ControlEvents::sendMouse(*about->AppHomeText, QEvent::Enter, 5, 5);
    ControlEvents::press(*about->AppHomeText, 5, 5);
    ControlEvents::release(*about->AppHomeText, 500, 500);   // released outside: still opens
    EXPECT_EQ(urls, QStringList({"https://www.tessary.com/"}));
    EXPECT_TRUE(dialogs.Shown.empty());
    // With no browser to start, the link says so.
    browserStarts = false;
    ControlEvents::press(*about->AppHomeText, 5, 5);
    ControlEvents::release(*about->AppHomeText, 5, 5);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Message,
              QStringLiteral("Sorry, the page \u201Chttps://www.tessary.com/\u201D could not be opened."));

    // Return presses OK, which closes it.
    ASSERT_TRUE(RunLoopUntil([&] { return QApplication::activeWindow() == about->Widget(); }, 2000));
    // The wait above lets the window become active before the key is sent to it.
    QTest::keyClick(about->Widget(), Qt::Key_Return);
    EXPECT_FALSE(about->IsOpen());
    EXPECT_EQ(Item("WindowMenu")->Count(), 6);
}

TEST_F(AboutWindowTest, TheCreditsOpenModallyFromTheAboutWindowAndReturnClosesThem)
{
    auto about = TessaryAbout::Instance(app.Links());
    about->Show();
    bool sawCredits = false;
    // The release on the credits button does not return until the credits close, so the look at
    // them and the Return that closes them must be queued beforehand and run from the modal loop.
    // The findings go into a flag that is checked afterwards.
    QTimer::singleShot(100, [&] {
        auto credits = CreditsWin::Instance();
        sawCredits = credits->Visible() && credits->Title() == QStringLiteral("Credits") && credits->Width() == 300
            && credits->Height() == 217;
        // Centred over the about window.
        sawCredits = sawCredits && credits->Left() == about->Left() + (about->Width() - 300) / 2;
        QTest::keyClick(credits->Widget(), Qt::Key_Return);
    });
    ControlEvents::press(*about->CreditsButton, 2, 2);
    ControlEvents::release(*about->CreditsButton, 2, 2);   // returns when the credits have closed
    EXPECT_TRUE(sawCredits);
    EXPECT_FALSE(watchdog.Fired);
    EXPECT_TRUE(about->IsOpen());
    EXPECT_EQ(Item("WindowMenu")->Count(), 6);   // the credits have no item
    about->Close();
}

TEST_F(AboutWindowTest, TheCreditsAreCentredWithAWiderGapBeforeTheThanks)
{
    auto picture = Picture::Create(284, 162);
    CreditsWin::DrawCredits(picture->Graphics());
    // Rows with ink, and the horizontal extent of all ink.
    std::vector<int> inkRows;
    // Both limits start beyond the opposite edge, so the first dark pixel found sets them both.
    int minX = 284;
    int maxX = -1;
    for (int y = 0; y < 162; ++y) {
        bool ink = false;
        for (int x = 0; x < 284; ++x) {
            if (picture->RGBSurface().Pixel(x, y).Red < 128) {
                ink = true;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
        if (ink)
            inkRows.push_back(y);
    }
    ASSERT_FALSE(inkRows.empty());
    // Compares the left margin with the right one: ink from 40 to 243 leaves 40 pixels on either
    // side, as the last column is 283.
    EXPECT_LE(std::abs(minX - (283 - maxX)), 3);   // centred
    // Seven lines: the largest gap between inked rows is the one before the thanks.
    int gaps = 0;
    int widest = 0;
    for (std::size_t i = 1; i < inkRows.size(); ++i) {
        const int gap = inkRows[i] - inkRows[i - 1];
        // Neighbouring inked rows differ by 1, so only larger steps hold blank rows: rows 20 and
        // 27 give a gap of 7 with six blank rows between.
        if (gap > 1) {
            ++gaps;
            widest = std::max(widest, gap);
        }
    }
    // Seven lines have six gaps between them; a blank row inside a line of text may add more.
    EXPECT_GE(gaps, 6);
    Graphics &g = picture->Graphics();
    g.TextSize = 13;
    // The widest gap must be at least one line of 13 point text high.
    EXPECT_GE(widest, g.TextHeight());
}

TEST_F(AboutWindowTest, ADragMovesTheWindowButNotAboveTheUsableAreaNorFromADisabledControl)
{
    Screen screen;
    // One screen of 1280 by 800 whose top 30 rows are reserved, leaving 30 to 800 usable.
    screen.Width = screen.AvailableWidth = 1280;
    screen.Height = 800;
    screen.AvailableTop = 30;
    screen.AvailableHeight = 770;
    Screen::SetLayoutForTesting({screen});
    // Puts the screen layout back however the test ends, so that later tests don't see the made-up
    // one.
    struct Restore {
        ~Restore() { Screen::SetLayoutForTesting({}); }
    } restore;

    auto w = Window::Make<RecordingDragWin>();
    w->Show();
    const int titleBar = w->TitleBarHeight();

    SendToWindow(*w, QEvent::MouseButtonPress, 100, 100);
    SendToWindow(*w, QEvent::MouseMove, 130, 90);
    // The pointer went 30 right and 10 up from the press at 100,100, so the window goes from
    // 200,300 to 230,290.
    EXPECT_EQ(w->Left(), 230);
    EXPECT_EQ(w->Top(), 290);
    SendToWindow(*w, QEvent::MouseMove, 100, -1000);   // far above the top
    // Top is that of the content, so the title bar above it still has to fit below row 30.
    EXPECT_EQ(w->Top(), 30 + titleBar);
    SendToWindow(*w, QEvent::MouseButtonRelease, 100, -1000);
    // Only the press reaches MouseDown; the moves and the release add no entry.
    EXPECT_EQ(w->Presses, QStringList({"100,100"}));

    // On the disabled button, its right column included: the subclass decides.
    const QRect before = w->Bounds();
    SendToWindow(*w, QEvent::MouseButtonPress, 60, 30);
    SendToWindow(*w, QEvent::MouseMove, 90, 60);
    SendToWindow(*w, QEvent::MouseButtonRelease, 90, 60);
    EXPECT_EQ(w->Bounds(), before);
    // The button starts at 10,10 and is 50 by 20, and its far edges count as part of it: 60,30 is
    // on it, while column 61 and row 31 are not.
    EXPECT_TRUE(w->OnDIsabledControl(60, 30));
    EXPECT_FALSE(w->OnDIsabledControl(61, 30));
    EXPECT_FALSE(w->OnDIsabledControl(60, 31));

    // A contextual click neither drags nor reaches the subclass.
    SendToWindow(*w, QEvent::MouseButtonPress, 150, 100, Qt::RightButton);
    SendToWindow(*w, QEvent::MouseMove, 180, 130, Qt::RightButton);
    EXPECT_EQ(w->Bounds(), before);
    EXPECT_EQ(w->Presses, QStringList({"100,100", "60,30"}));
    // Still the x of the press on the disabled button: the contextual click at 150 left the drag's
    // starting point alone.
    EXPECT_EQ(w->DragX, 60);

    // Not draggable: the press goes to the subclass and nothing moves.
    w->Draggable = false;
    // Even a press that the subclass answers with true must leave the window where it is.
    w->Answer = true;
    SendToWindow(*w, QEvent::MouseButtonPress, 150, 100);
    SendToWindow(*w, QEvent::MouseMove, 180, 130);
    EXPECT_EQ(w->Bounds(), before);
    w->Close();
}
