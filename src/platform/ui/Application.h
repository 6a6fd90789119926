#pragma once

#include "platform/core/Registered.h"

#include <QString>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class MenuBar;
class QObject;
class Window;

// The application object: one per process, made before the event loop runs. The
// program derives its own class from it and answers the application's events by
// overriding the virtual functions below. Quit is ours, not Qt's: it runs the
// close sequence (CancelClose, every window's CancelClose and Close, Close) once,
// before the event loop as well as inside it, and then leaves the loop.
class Application : public Registered<Application> {
public:
    Application();
    virtual ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    // Current: the registered application object; nil when there is none.

    // Runs the event loop until the application has quit and returns the exit
    // code. Event_Open is raised once, from the loop, when it has started. When Quit has
    // already run, returns at once without raising Event_Open.
    int Run();

    // Asks the application to quit. A veto by CancelClose (the application's or a
    // window's) ends the attempt and the program goes on; a later Quit asks again.
    // While a quit is under way, and once it has ended, Quit does nothing.
    void Quit();
    bool Quitting() const { return mState == State::Quitting; }
    bool HasQuit() const { return mState == State::Ended; }
    int ExitCode() const { return mExitCode; }
    // The status the process ends with; Run returns it, also when it is set
    // after the loop was told to end.
    void SetExitCode(int code) { mExitCode = code; }

    // The open windows (hidden ones too), frontmost first.
    int WindowCount() const { return int(mWindows.size()); }
    Window *WindowAt(int index) const;

    // The window that menu commands go to: the frontmost visible document
    // window (palettes and dialogs are passed over); nil when there is none.
    Window *FrontWindow() const;

    // The menu bar that the program's windows show; nil until one is set.
    ::MenuBar *MenuBar() const { return mMenuBar.get(); }
    // The bar's application menu takes the given caption (the process's
    // application name when none is given).
    void SetMenuBar(std::shared_ptr<::MenuBar> bar, const QString &applicationName = {});

    // Binds a menu item's name to a handler of the application, which a chosen
    // command reaches last, after the focused control and the front window.
    void AddMenuHandler(const QString &itemName, std::function<bool()> handler);
    bool HandleMenuCommand(const QString &itemName);
    // Raised first in the menu bar's enabling pass.
    void EnableMenuItems() { Event_EnableMenuItems(); }

    // Where a guarded entry hands what escaped: Event_UnhandledException decides; when it
    // does not handle the failure, it goes to the console and the program quits.
    void ReportUnhandledException(std::exception_ptr error);

protected:
    // The application's events.
    virtual void Event_Open() {}
    virtual bool Event_CancelClose() { return false; }   // true vetoes the quit
    virtual void Event_Close() {}
    virtual bool Event_UnhandledException(std::exception_ptr error);   // true: handled
    virtual void Event_EnableMenuItems() {}

private:
    friend class Window;
    enum class State { Running, Quitting, Ended };

    void registerWindow(Window *window);
    void unregisterWindow(Window *window);
    void bringToFront(Window *window);
    void keepOpen(std::shared_ptr<Window> window);
    void releaseSoon(Window *window);
    Window *firstOpenWindow() const;

    State mState = State::Running;
    int mExitCode = 0;
    bool mInLoop = false;
    std::vector<Window *> mWindows;
    std::vector<std::shared_ptr<Window>> mKeptOpen;
    std::vector<std::shared_ptr<Window>> mReleased;
    std::shared_ptr<::MenuBar> mMenuBar;
    std::map<QString, std::function<bool()>> mMenuHandlers;
    std::unique_ptr<QObject> mContext;   // owns queued calls; they die with us
};
