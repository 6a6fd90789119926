/*
 * Runs the application and its windows through quits, vetoes, closes and failing handlers, and
 * compares the order in which their events arrive. The application and the windows append to one
 * shared log, so a single list comparison shows how their events interleave. Tests that need the
 * loop set up their windows in the open handler and let a timer start the quit or the failure; the
 * others call Quit or close a window directly. The later tests throw from timers and window events
 * and follow the exception to the application's report, or to the console when it is not handled
 * or no application exists.
 */
#include "platform/ui/Application.h"
#include "platform/core/Exceptions.h"
#include "platform/threads/Timer.h"
#include "platform/ui/Window.h"
#include "support/Seams.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Records the application's and its windows' events in one log.
class LoggingApplication : public Application {
public:
    QStringList Log;
    // Returned from the application's cancel-close event: true stops the quit before a window is
    // asked.
    bool VetoQuit = false;
    // Runs inside Run, after "open" is logged, so windows made in it log behind that entry.
    std::function<void()> OnOpen;
    std::function<void()> OnClose;

protected:
    void Event_Open() override
    {
        Log << "open";
        if (OnOpen)
            OnOpen();
    }
    bool Event_CancelClose() override
    {
        Log << "app.cancelclose";
        return VetoQuit;
    }
    void Event_Close() override
    {
        Log << "app.close";
        if (OnClose)
            OnClose();
    }
};

// Holds a reference to the log it writes to, so the application that owns the log must outlive the
// window.
class LoggingWindow : public Window {
public:
    LoggingWindow(QStringList &log, QString name) : mLog(log), mName(std::move(name)) {}
    bool Veto = false;
    std::function<void()> OnClose;

protected:
    void Event_Open() override { mLog << mName + ".open"; }
    // The flag tells a close that is part of a quit from a close of this window alone; the two are
    // logged differently.
    bool Event_CancelClose(bool appQuitting) override
    {
        mLog << mName + (appQuitting ? ".cancelclose(quitting)" : ".cancelclose");
        return Veto;
    }
    void Event_Close() override
    {
        // Logged before the handler runs: when the handler quits the application, the entries of
        // that quit follow this one.
        mLog << mName + ".close";
        if (OnClose)
            OnClose();
    }

private:
    QStringList &mLog;
    QString mName;
};
}

TEST(Application, QuitBeforeTheLoopRunsTheCloseSequenceOnce)
{
    LoggingApplication app;
    auto first = Window::Make<LoggingWindow>(app.Log, "first");
    auto second = Window::Make<LoggingWindow>(app.Log, "second");
    first->Show();
    second->Hide();
    app.Log.clear();

    app.Quit();
    // The second call must add nothing to the log.
    app.Quit();

    // The frontmost window (the one made last) is closed first; hidden ones too.
    EXPECT_EQ(app.Log,
              QStringList({"app.cancelclose", "second.cancelclose(quitting)", "second.close",
                           "first.cancelclose(quitting)", "first.close", "app.close"}));
    EXPECT_TRUE(app.HasQuit());
    EXPECT_EQ(app.WindowCount(), 0);
    EXPECT_FALSE(first->Visible());

    // The loop is not entered and Open is never raised once the application has quit.
    Watchdog watchdog(3000);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(watchdog.Fired);
    EXPECT_FALSE(app.Log.contains("open"));
}

TEST(Application, QuitInsideTheLoopEndsItOnceEvenWhenCalledAgainFromTheSequence)
{
    LoggingApplication app;
    Watchdog watchdog;
    // Declared outside the handler because the callbacks capture it by reference and run after the
    // handler has returned.
    std::shared_ptr<LoggingWindow> main;
    app.OnOpen = [&] {
        main = Window::Make<LoggingWindow>(app.Log, "main");
        main->Show();
        // Closing the main window quits the program, as the program's main window does.
        main->OnClose = [&] {
            if (!app.Quitting())
                app.Quit();
            // Called without the guard above, from within the close sequence: the expected log
            // holds each entry once, so a nested quit must not start the sequence over.
            app.Quit();
        };
        // A delay of zero lets the open handler return first; the quit then starts from the
        // running loop.
        QTimer::singleShot(0, [&] { app.Quit(); });
    };
    app.OnClose = [&] { app.Quit(); };

    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(watchdog.Fired);
    EXPECT_EQ(app.Log,
              QStringList(
                  {"open", "main.open", "app.cancelclose", "main.cancelclose(quitting)", "main.close", "app.close"}));
}

// Here the window starts the quit and not the other way round. The main window is therefore asked
// without the quitting mark, closes, and only then is the application asked; the sequence that
// follows reaches the palette alone, as the main window has already closed.
TEST(Application, ClosingTheMainWindowQuitsAndClosesTheOthersAfterIt)
{
    LoggingApplication app;
    Watchdog watchdog;
    std::shared_ptr<LoggingWindow> main, palette;
    app.OnOpen = [&] {
        main = Window::Make<LoggingWindow>(app.Log, "main");
        palette = Window::Make<LoggingWindow>(app.Log, "palette");
        main->OnClose = [&] {
            if (!app.Quitting())
                app.Quit();
        };
        app.Log.clear();
        // The user clicks the main window's close box.
        QTimer::singleShot(0, [&] { main->Widget()->close(); });
    };

    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(watchdog.Fired);
    EXPECT_EQ(app.Log,
              QStringList({"main.cancelclose", "main.close", "app.cancelclose", "palette.cancelclose(quitting)",
                           "palette.close", "app.close"}));
}

// The application is asked before its windows, so its veto leaves the window without a single
// event. Quitting must fall back to false, or code that checks it before calling Quit could not
// try again.
TEST(Application, ApplicationVetoKeepsEverythingOpenUntilTheNextQuit)
{
    LoggingApplication app;
    auto window = Window::Make<LoggingWindow>(app.Log, "w");
    app.Log.clear();

    app.VetoQuit = true;
    app.Quit();
    EXPECT_EQ(app.Log, QStringList({"app.cancelclose"}));
    EXPECT_FALSE(app.Quitting());
    EXPECT_FALSE(app.HasQuit());
    EXPECT_TRUE(window->IsOpen());

    app.VetoQuit = false;
    app.Quit();
    EXPECT_TRUE(app.HasQuit());
    EXPECT_FALSE(window->IsOpen());
}

// The window made last is asked first. Its refusal ends the quit there: the one behind it is not
// asked, and the application's close event is not raised.
TEST(Application, WindowVetoStopsTheQuitBeforeTheWindowsBehindIt)
{
    LoggingApplication app;
    auto back = Window::Make<LoggingWindow>(app.Log, "back");
    auto front = Window::Make<LoggingWindow>(app.Log, "front");
    front->Veto = true;
    app.Log.clear();

    app.Quit();
    EXPECT_EQ(app.Log, QStringList({"app.cancelclose", "front.cancelclose(quitting)"}));
    EXPECT_FALSE(app.HasQuit());
    EXPECT_TRUE(back->IsOpen());
    EXPECT_TRUE(front->IsOpen());
}

TEST(Application, UserCloseAsksCancelCloseAndAClosedWindowLeavesTheList)
{
    LoggingApplication app;
    auto window = Window::Make<LoggingWindow>(app.Log, "w");
    window->Show();
    window->Veto = true;
    app.Log.clear();

    // Closing the widget takes the path of the close box, which asks the window first; calling it
    // twice shows that a refusal is not remembered.
    window->Widget()->close();
    EXPECT_EQ(app.Log, QStringList({"w.cancelclose"}));
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(app.WindowCount(), 1);

    window->Veto = false;
    window->Widget()->close();
    EXPECT_EQ(app.Log, QStringList({"w.cancelclose", "w.cancelclose", "w.close"}));
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(app.WindowCount(), 0);

    // A closed window stays closed.
    window->Show();
    window->Close();
    EXPECT_FALSE(window->Visible());
    // Still the three entries from before: neither Show nor Close raised an event on the closed
    // window.
    EXPECT_EQ(app.Log.size(), 3);
}

TEST(Application, WindowsMadeAndLeftAloneStayAliveWhileOpen)
{
    LoggingApplication app;
    std::weak_ptr<LoggingWindow> weak;
    {
        auto window = Window::Make<LoggingWindow>(app.Log, "w");
        // The only strong pointer of the test ends with this block, so whatever keeps the window
        // alive afterwards is held elsewhere.
        weak = window;
    }
    ASSERT_FALSE(weak.expired());
    weak.lock()->Close();
    EXPECT_FALSE(weak.expired());   // still running the code that closed it
    // The last reference is let go once the loop has turned, not inside Close.
    RunLoopFor(10);
    EXPECT_TRUE(weak.expired());
}

namespace {
class ThrowingTimer : public Timer {
protected:
    void Event_Action() override { throw KeyNotFoundException(QStringLiteral("no such key")); }
};

// Keeps each reported exception as text and answers as Handle says: true lets the program go on,
// false makes Run end with 1.
class ReportingApplication : public LoggingApplication {
public:
    std::vector<QString> Reported;
    bool Handle = true;

protected:
    bool Event_UnhandledException(std::exception_ptr error) override
    {
        try {
            // An exception_ptr gives no direct access to its object; throwing it again is the way
            // to reach the type and the message.
            std::rethrow_exception(error);
        } catch (const RuntimeException &e) {
            Reported.push_back(e.TypeName() + ": " + e.Message);
        }
        return Handle;
    }
};

// The two events throw different types, so a report tells which of them failed.
class ThrowingWindow : public Window {
protected:
    void Event_Activate() override { throw NilObjectException(); }
    void Event_Resized() override { throw OutOfBoundsException(); }
};
}

TEST(Application, AnExceptionInATimerReachesTheReportAndTheProgramGoesOn)
{
    ReportingApplication app;
    Watchdog watchdog;
    ThrowingTimer timer;
    timer.SetPeriod(5);
    timer.SetMode(Timer::ModeMultiple);
    Timer check;
    check.SetActionHandler([&] {
        // One report would only show that the exception was caught; a second needs the repeating
        // timer to have survived its own throw.
        if (app.Reported.size() >= 2)   // the timer kept running after the first
            app.Quit();
    });
    check.SetPeriod(5);
    check.SetMode(Timer::ModeMultiple);

    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(watchdog.Fired);
    ASSERT_GE(app.Reported.size(), 2u);
    EXPECT_EQ(app.Reported.front(), QStringLiteral("KeyNotFoundException: no such key"));
}

TEST(Application, AnExceptionInAWindowEventReachesTheReport)
{
    ReportingApplication app;
    auto window = Window::Make<ThrowingWindow>();
    window->Show();
    window->SetWidth(window->Width() + 40);
    ASSERT_FALSE(app.Reported.empty());
    // Only the last report is compared, since showing the window may have reported an activation
    // before it. The exception carries no message, so nothing follows the colon and space.
    EXPECT_EQ(app.Reported.back(), QStringLiteral("OutOfBoundsException: "));
}

TEST(Application, AnUnhandledReportGoesToTheConsoleAndQuitsWithAnError)
{
    ConsoleCapture console;
    ReportingApplication app;
    app.Handle = false;
    Watchdog watchdog;
    ThrowingTimer timer;
    timer.SetPeriod(1);
    timer.SetMode(Timer::ModeSingle);

    EXPECT_EQ(app.Run(), 1);
    EXPECT_FALSE(watchdog.Fired);
    EXPECT_TRUE(app.HasQuit());
    // Even a quit forced by an exception goes through the application's close event.
    EXPECT_TRUE(app.Log.contains("app.close"));
    EXPECT_TRUE(console.Lines.contains(
        "An exception of class KeyNotFoundException was not handled. The application must shut down."));
}

TEST(Application, WithoutAnApplicationTheGuardWritesToTheConsole)
{
    ConsoleCapture console;
    // An application left over from elsewhere would take the report, and nothing would reach the
    // console as expected here.
    ASSERT_EQ(Application::Current(), nullptr);
    ThrowingTimer timer;
    timer.SetPeriod(1);
    timer.SetMode(Timer::ModeSingle);
    RunLoopFor(30);
    // The timer fires a single time, so 30 milliseconds of loop give exactly one line.
    ASSERT_EQ(console.Lines.size(), 1);
    EXPECT_TRUE(console.Lines[0].startsWith("Unhandled exception: KeyNotFoundException"));
}
