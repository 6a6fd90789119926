/*
 * Exercises the window that offers an update and the one that confirms switching checks off, on an
 * application object and services that record what is asked of them. The fixture catches addresses
 * meant for the browser and closes windows that a test leaves open. Its helpers open the results
 * window without a modal loop, and answer the modal disable window from inside its loop. The tests
 * then compare the windows' state with what the services and the browser handler recorded.
 */
#include "UpdateTestSupport.h"

#include "platform/graphics/Screen.h"
#include "platform/ui/Application.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/ReadOnlyTextField.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/System.h"
#include "support/Seams.h"
#include "support/ServicesApp.h"
#include "update/VersionCheckDisableWD.h"
#include "update/VersionCheckResultsWD.h"
#include "windows/about/AppAlertIconClass.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace UpdateTestSupport;

namespace {
// Member order matters: the services are built from links that the application object gives out,
// so it has to be constructed before them and destroyed after them.
class UpdateWindowsTest : public ::testing::Test {
protected:
    ServicesApp app;
    FakeServices services{app.Links()};
    QStringList opened;
    // What the handler reports back as the result of opening an address; false plays a browser
    // that could not be started.
    bool browserStarts = true;

    void SetUp() override
    {
        System::SetShowURLHandlerForTesting([this](const QString &url) {
            opened << url;
            return browserStarts;
        });
    }
    // The handler captures this fixture, so it must be gone before the fixture is. A window left
    // open by a failed test is closed as well, because Instance would hand that same window to the
    // next test.
    void TearDown() override
    {
        System::SetShowURLHandlerForTesting({});
        for (Window *w : {static_cast<Window *>(OpenWindow<VersionCheckResultsWD>()),
                          static_cast<Window *>(OpenWindow<VersionCheckDisableWD>())})
            if (w)
                w->Close();
    }

    // Shows the results window (not modally) with an address, as a check fills it.
    std::shared_ptr<VersionCheckResultsWD> results(const QString &url = QStringLiteral("https://a.test/get"))
    {
        // Instance returns the window that is already open, if there is one, so a test that wants
        // a new one closes the old one first.
        auto window = VersionCheckResultsWD::Instance(services.Links());
        window->SetUpdateURL(url);
        window->Show();
        return window;
    }

    // Clicks "Disable Checking" and answers the disable window with the button
    // that the chooser names.
    void disableThen(const std::function<PushButton *(VersionCheckDisableWD &)> &choose)
    {
        auto window = results();
        // Armed before the click, because Push does not return while the disable window is open.
        // The poll of WhenShown runs inside that modal loop, finds the window and pushes the
        // chosen button, which lets Push return.
        WhenShown answer([] { return OpenWindow<VersionCheckDisableWD>(); },
                         [&] { choose(*OpenWindow<VersionCheckDisableWD>())->Push(); });
        window->VersChecResWDdisableBTN->Push();   // returns when the disable window has closed
        // Without this, a click that never brought up the disable window could pass unnoticed.
        EXPECT_TRUE(answer.Ran);
        EXPECT_FALSE(window->IsOpen());
        EXPECT_EQ(OpenWindow<VersionCheckDisableWD>(), nullptr);
    }
};
}

TEST_F(UpdateWindowsTest, TheResultsWindowIsLaidOutAsDesigned)
{
    auto window = results();
    EXPECT_EQ(window->Width(), 455);
    EXPECT_EQ(window->Height(), 348);
    EXPECT_EQ(window->Title(), QString());
    EXPECT_EQ(window->ControlCount(), 6);
    // Left, top, width and height. The right edges leave the same margin of 20 as the left: 335 +
    // 100, 96 + 339 and 20 + 415 all give 435 in a window 455 wide.
    const std::vector<std::pair<RectControl *, QRect>> places{
        {window->VersChecResWDdisableBTN.get(), {20, 306, 160, 20}},
        {window->VersChecResWDcancBTN.get(), {224, 306, 100, 20}},
        {window->VersChecResWDokBTN.get(), {335, 306, 100, 20}},
        {window->TitleText.get(), {96, 35, 339, 56}},
        {window->UpdateText.get(), {20, 97, 415, 190}},
        {window->Canvas1.get(), {20, 15, 64, 64}},
    };
    // The row number is also the control's index in the window, so the table has to follow the
    // window's control order.
    for (int i = 0; i < int(places.size()); ++i)
        EXPECT_EQ(window->ControlBounds(i), places[i].second) << i;
    EXPECT_EQ(window->VersChecResWDdisableBTN->Caption(), QStringLiteral("Disable Checking"));
    EXPECT_EQ(window->VersChecResWDcancBTN->Caption(), QStringLiteral("Later"));
    EXPECT_EQ(window->VersChecResWDokBTN->Caption(), QStringLiteral("Download"));
    EXPECT_TRUE(window->VersChecResWDokBTN->Default());
    EXPECT_TRUE(window->VersChecResWDcancBTN->Cancel());
    // While the window is open, asking again gives the same one and not a second.
    EXPECT_EQ(VersionCheckResultsWD::Instance(services.Links()), window);
}

TEST_F(UpdateWindowsTest, DisableThenOKLeavesAutomaticChecksOff)
{
    disableThen([](VersionCheckDisableWD &w) { return w.VersCheckDisableWDokBTN.get(); });
    EXPECT_FALSE(services.AutoChecks);
    // The fake services set the mode along with the switch: 0 for off, 2 for on.
    EXPECT_EQ(services.TimerMode, 0);
}

TEST_F(UpdateWindowsTest, DisableThenEnableTurnsThemBackOnAndTheTimerRepeats)
{
    // The expectations in the chooser run while the disable window is still open, those after the
    // call once both windows have closed.
    disableThen([this](VersionCheckDisableWD &w) {
        EXPECT_EQ(w.VersCheckDisableWDInfo1TEXT->Text(), QStringLiteral("Version checking disabled."));
        EXPECT_EQ(w.ersCheckDisableWDInfo2TEXT->Text(),
                  QStringLiteral("You can enable version checking at any time in the preferences."));
        EXPECT_EQ(w.VersCheckDisableWDEnableBTN->Caption(), QStringLiteral("Enable Checking"));
        EXPECT_EQ(w.Width(), 400);
        EXPECT_EQ(w.Height(), 130);
        EXPECT_FALSE(w.HasCloseButton());
        // Checks are off while the window asks.
        EXPECT_FALSE(services.AutoCheckForUpdates());
        return w.VersCheckDisableWDEnableBTN.get();
    });
    EXPECT_TRUE(services.AutoChecks);
    EXPECT_EQ(services.TimerMode, 2);
}

TEST_F(UpdateWindowsTest, DisableIsGreyedWhenAutomaticChecksAreOff)
{
    services.AutoChecks = false;
    // The setting is changed before the window is opened, so that the button shows it from the
    // start.
    auto off = results();
    EXPECT_FALSE(off->VersChecResWDdisableBTN->Enabled());
    off->Close();
    services.AutoChecks = true;
    EXPECT_TRUE(results()->VersChecResWDdisableBTN->Enabled());
}

TEST_F(UpdateWindowsTest, DownloadOpensOnlyAWebAddressOnceAndCloses)
{
    struct Row {
        const char *url;
        const char *opens;   // nil: Download is greyed and nothing opens
    };
    // The third row shows that blanks around the address are cut and the scheme is put in lower
    // case. The refused ones have another scheme, no host, no scheme at all, or a blank inside.
    const std::vector<Row> rows{
        {"https://www.tessary.com/shadebox/download/", "https://www.tessary.com/shadebox/download/"},
        {"http://www.tessary.com/get?v=510", "http://www.tessary.com/get?v=510"},
        {"\n HTTPS://www.tessary.com/get \n", "https://www.tessary.com/get"},
        {"", nullptr},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"smb://server/share", nullptr},
        {"https:///no-host", nullptr},
        {"/relative/path", nullptr},
        {"www.tessary.com", nullptr},
        {"https://www.tessary.com/a b", nullptr},
    };
    for (const Row &row : rows) {
        // The handler appends, so the list is emptied for each row; comparing it with a list of
        // one then also proves that the page was opened once.
        opened.clear();
        auto window = results(QString::fromUtf8(row.url));
        EXPECT_EQ(window->VersChecResWDokBTN->Enabled(), row.opens != nullptr) << row.url;
        // On a refused address this pushes a greyed button, which must do nothing.
        window->VersChecResWDokBTN->Push();
        if (!row.opens)
            window->VersChecResWDokBTN_Action();   // even the handler itself refuses
        if (row.opens) {
            EXPECT_EQ(opened, QStringList{QString::fromUtf8(row.opens)}) << row.url;
            EXPECT_FALSE(window->IsOpen()) << row.url;
        } else {
            EXPECT_TRUE(opened.isEmpty()) << row.url;
            EXPECT_TRUE(window->IsOpen()) << row.url;
            // A refused address leaves the window open, and the next row would get it back from
            // Instance.
            window->Close();
        }
    }
}

// The download page that no browser could show is told with its address.
TEST_F(UpdateWindowsTest, ADownloadPageNoBrowserCouldShowIsTold)
{
    // Installed before the click, so the message is answered by the script instead of waiting for
    // a user.
    DialogScript dialogs;
    browserStarts = false;
    auto window = results(QStringLiteral("https://www.tessary.com/shadebox/download/"));
    window->VersChecResWDokBTN->Push();
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://www.tessary.com/shadebox/download/")});
    // ASSERT, because the next check reads the first element.
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Message,
              QStringLiteral("Sorry, the page \u201Chttps://www.tessary.com/shadebox/"
                             "download/\u201D could not be opened."));
}

TEST_F(UpdateWindowsTest, LaterEscapeAndTheCloseBoxCloseWithoutChangingAnything)
{
    for (int way = 0; way < 3; ++way) {
        auto window = results();
        if (way == 0)
            window->VersChecResWDcancBTN->Push();
        else if (way == 1) {
            // The key is sent once the window is active, as it would be for a user; Escape then
            // has to reach the Cancel button.
            ASSERT_TRUE(RunLoopUntil([&] { return QApplication::activeWindow() == window->Widget(); }, 2000));
            QTest::keyClick(window->Widget(), Qt::Key_Escape);
        } else
            window->Close();   // what the close box does
        EXPECT_FALSE(window->IsOpen()) << way;
    }
    // Checked after the loop, since the list gathers what all three ways opened.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(services.AutoChecks);
    EXPECT_EQ(services.TimerMode, 2);
}

TEST_F(UpdateWindowsTest, TheResultsWindowShowsLongNotesAsPlainTextThatScrolls)
{
    auto window = results();
    QString notes;
    for (int i = 0; i < 200; ++i)
        notes += QStringLiteral("<b>line %1</b> &amp;\n").arg(i);
    window->UpdateText->SetText(notes);
    window->TitleText->SetText(QStringLiteral("<i>Shadebox</i>"));
    // Tags and the entity come back unchanged, which they would not if the text were taken as
    // HTML.
    EXPECT_EQ(window->UpdateText->Text(), notes);
    EXPECT_EQ(window->TitleText->Text(), QStringLiteral("<i>Shadebox</i>"));
    // 200 lines cannot fit into a field 190 pixels high, so there must be something to scroll.
    EXPECT_GT(window->UpdateText->ScrollMaximum(), 0);
}

TEST_F(UpdateWindowsTest, TheResultsWindowIsCentredOnTheScreenOfTheFrontWindow)
{
    Screen left, right;
    left.Width = left.AvailableWidth = 1000;
    left.Height = left.AvailableHeight = 800;
    // Copied first and then moved: the second screen starts at x = 1000 and keeps 30 pixels at its
    // top free, which leaves 770 of its 800 for windows.
    right = left;
    right.Left = right.AvailableLeft = 1000;
    right.AvailableTop = 30;
    right.AvailableHeight = 770;
    Screen::SetLayoutForTesting({left, right});
    auto front = Window::Make<Window>();
    // From x = 1200 to 1500, and so wholly on the right screen.
    front->SetBounds(QRect(1200, 100, 300, 200));
    front->Show();
    auto window = VersionCheckResultsWD::Instance(services.Links());
    // Its frame, with the title bar of 21 pixels taken before the window
    // manager tells its own, centred on that screen's area.
    EXPECT_EQ(window->Bounds(), QRect(1000 + (1000 - 455) / 2, 30 + (770 - 348 - 21) / 2 + 21, 455, 348));
    // The windows go before the layout is reset, and the reset matters because the layout is
    // shared by the whole process.
    window->Close();
    front->Close();
    Screen::SetLayoutForTesting({});
}
