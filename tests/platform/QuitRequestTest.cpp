// A request to quit closes every nested loop open as by its cancel answer, and
// one opened afterwards answers cancel without showing anything: real Qt
// dialogs and loops, closed by the request made from inside them.

#include "platform/core/QuitRequest.h"
#include "platform/threads/CooperativeWait.h"
#include "platform/threads/TimeSlices.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/OpenDialog.h"
#include "platform/ui/SelectColor.h"
#include "platform/ui/Window.h"
#include "support/Seams.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <gtest/gtest.h>

namespace {
struct QuitRequestTest : ::testing::Test {
    // A loop the request did not close is closed after a while, so that the
    // test fails instead of hanging.
    Watchdog watchdog{15000};
    void SetUp() override { QuitRequest::Clear(); }
    void TearDown() override
    {
        QuitRequest::Clear();
        EXPECT_FALSE(watchdog.Fired);
        EXPECT_EQ(QuitRequest::LoopsOpen(), 0);
    }

    // The request, made once the dialog is up, from inside its loop.
    static void askOnceShown()
    {
        QTimer::singleShot(50, [] {
            if (!RunLoopUntil([] { return QApplication::activeModalWidget() != nullptr; }, 5000))
                ADD_FAILURE() << "no dialog was shown";
            QuitRequest::Ask();
        });
    }
    // A dialog that the request leaves open is closed after the limit.
    static void closeAfter(int milliseconds, bool &leftOpen)
    {
        QTimer::singleShot(milliseconds, [&leftOpen] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                leftOpen = true;
                modal->close();
            }
        });
    }
};

MessageDialog question()
{
    MessageDialog ask;
    ask.Message = QStringLiteral("Remove the item?");
    ask.ActionButton.Caption = QStringLiteral("Remove");
    ask.CancelButton.Visible = true;
    return ask;
}
}

TEST_F(QuitRequestTest, AnAlertOpenIsClosedAsByItsCancelButtonAndALaterOneIsNotShown)
{
    MessageDialog ask = question();
    askOnceShown();
    bool leftOpen = false;
    closeAfter(5000, leftOpen);
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(ask.ShowModal(), MessageDialog::Answer::Cancel);
    EXPECT_FALSE(leftOpen);
    EXPECT_LT(took.elapsed(), 4000);
    EXPECT_TRUE(QuitRequest::Asked());

    // Asked already: the answer comes at once, with nothing shown.
    bool shown = false;
    QTimer::singleShot(0, [&shown] { shown = QApplication::activeModalWidget() != nullptr; });
    closeAfter(2000, leftOpen);
    EXPECT_EQ(ask.ShowModal(), MessageDialog::Answer::Cancel);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(leftOpen);
}

TEST_F(QuitRequestTest, EachKindOfModalDialogEndsCancelled)
{
    const struct {
        const char *what;
        std::function<bool()> cancelled;   // shows the dialog, answers whether it ended cancelled
    } dialogs[] = {
        {"a file chooser",
         [] {
             OpenDialog open;
             open.Title = QStringLiteral("Open");
             return open.ShowModal() == nullptr;
         }},
        {"the colour dialog",
         [] {
             Color color = Color::FromRGB(10, 20, 30);
             return !SelectColor(color, QStringLiteral("Label colour")) && color == Color::FromRGB(10, 20, 30);
         }},
        {"a modal window",
         [] {
             const auto window = Window::Make<Window>(Window::Kind::Modal);
             window->ShowModal();
             const bool stillOpen = window->IsOpen();
             window->Close();
             return stillOpen;
         }},
    };
    for (const auto &dialog : dialogs) {
        SCOPED_TRACE(dialog.what);
        QuitRequest::Clear();
        askOnceShown();
        bool leftOpen = false;
        closeAfter(5000, leftOpen);
        EXPECT_TRUE(dialog.cancelled());
        EXPECT_FALSE(leftOpen);
        EXPECT_EQ(QuitRequest::LoopsOpen(), 0);
    }
}

TEST_F(QuitRequestTest, AWaitForAnAnswerEndsAtTheRequest)
{
    QTimer::singleShot(100, [] { QuitRequest::Ask(); });
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(WaitCooperatively([] { return false; }, std::chrono::seconds(10)));
    EXPECT_LT(took.elapsed(), 5000);
    // Asked already: no wait at all.
    took.restart();
    EXPECT_FALSE(WaitCooperatively([] { return false; }, std::chrono::seconds(10)));
    EXPECT_LT(took.elapsed(), 1000);
}

TEST_F(QuitRequestTest, ACommandsSlicesStopAtARequestButTheQuitsOwnWorkGoesOn)
{
    const TimeSlices running;
    EXPECT_FALSE(running.Stopped());
    QuitRequest::Mark();
    EXPECT_TRUE(running.Stopped());
    {
        const QuitRequest::OwnWork hidingAtQuit;
        EXPECT_FALSE(TimeSlices().Stopped());
    }
    EXPECT_TRUE(TimeSlices().Stopped());
}
