/*
 * Carries the program from start to quit, and keeps its windows from front to back and its menu
 * handlers. Run queues Event_Open and enters Qt's loop; Quit asks the application, closes the
 * windows one by one and leaves the loop once none is open. Exceptions that reach
 * ReportUnhandledException and are not handled there start a Quit too. Closed windows are let go
 * from the loop, after the code that closed them has returned.
 */
#include "platform/ui/Application.h"

#include "platform/core/Console.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Guard.h"
#include "platform/core/QuitRequest.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/ModalQuitKey.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace {
// Throws the stored exception again, as its type can be seen only in a catch clause. What does not
// derive from std::exception gets the general name.
QString nameOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return ExceptionTypeName(e);
    } catch (...) {
    }
    return QStringLiteral("RuntimeException");
}
}

Application::Application() : mContext(std::make_unique<QObject>())
{
    // A run begins with no request to end it.
    QuitRequest::Clear();
    SetCurrent(this);
    // The callback holds this, so the destructor has to take it back.
    Guard::SetApplicationReport([this](std::exception_ptr error) { ReportUnhandledException(error); });
}

Application::~Application()
{
    // Windows still open at the end of the process go with their application.
    for (Window *w : mWindows)
        w->mApplication = nullptr;
    // The back pointers are cut before this, since emptying the two owning lists may destroy
    // windows.
    mWindows.clear();
    mKeptOpen.clear();
    mReleased.clear();
    if (Current() == this) {
        SetCurrent(nullptr);
        Guard::SetApplicationReport(nullptr);
    }
}

int Application::Run()
{
    // After a Quit that ran before the loop, nothing would be left to end the loop, so it must not
    // be entered.
    if (mState == State::Ended)
        return mExitCode;
    // The call waits until the loop turns. The state is checked then, as a quit may have come in
    // between.
    QTimer::singleShot(0, mContext.get(), [this] {
        if (mState == State::Running)
            Guard::Run([this] { Event_Open(); });
    });
    mInLoop = true;
    const ModalQuitKey quitKey;
    QCoreApplication::exec();
    mInLoop = false;
    // The loop may also end by Qt's own request (the session ends): the close
    // sequence still runs.
    if (mState == State::Running)
        Quit();
    return mExitCode;
}

void Application::Quit()
{
    if (mState != State::Running)
        return;
    // Set before any event is raised, so that a Quit called from one of the handlers below returns
    // at the check above. A veto puts Running back.
    mState = State::Quitting;

    bool vetoed = false;
    // If the handler throws, vetoed stays false and the quit goes on.
    Guard::Run([&] { vetoed = Event_CancelClose(); });
    if (vetoed) {
        mState = State::Running;
        return;
    }
    // The search starts anew each time, because closing a window may change the list. Windows
    // closed before a veto stay closed: if the second of three refuses, the first is already gone.
    while (Window *w = firstOpenWindow()) {
        if (!w->closeForQuit()) {
            mState = State::Running;
            return;
        }
    }
    Guard::Run([this] { Event_Close(); });
    mState = State::Ended;
    // Before the loop there is nothing to leave; Run then sees the Ended state and returns at
    // once.
    if (mInLoop)
        QCoreApplication::exit(mExitCode);
}

Window *Application::WindowAt(int index) const
{
    if (index < 0 || index >= int(mWindows.size()))
        throw OutOfBoundsException();
    return mWindows[size_t(index)];
}

Window *Application::FrontWindow() const
{
    for (Window *w : mWindows)
        if (w->IsOpen() && w->Visible() && w->WindowKind() == Window::Kind::Document)
            return w;
    return nullptr;
}

void Application::SetMenuBar(std::shared_ptr<::MenuBar> bar, const QString &applicationName)
{
    mMenuBar = std::move(bar);
    if (mMenuBar)
        mMenuBar->PlaceApplicationItems(applicationName.isEmpty() ? QCoreApplication::applicationName()
                                                                  : applicationName);
}

void Application::AddMenuHandler(const QString &itemName, std::function<bool()> handler)
{
    mMenuHandlers[itemName] = std::move(handler);
}

bool Application::HandleMenuCommand(const QString &itemName)
{
    // A handler may bind others while it runs; call a copy of it.
    auto it = mMenuHandlers.find(itemName);
    if (it == mMenuHandlers.end())
        return false;
    const std::function<bool()> handler = it->second;
    return handler();
}

Window *Application::firstOpenWindow() const
{
    for (Window *w : mWindows)
        if (w->IsOpen())
            return w;
    return nullptr;
}

void Application::ReportUnhandledException(std::exception_ptr error)
{
    bool handled = false;
    // An override that throws counts as not having handled the error, so the first failure still
    // leads to the shutdown below.
    try {
        handled = Event_UnhandledException(error);
    } catch (...) {
        Console::WriteLine(QStringLiteral("An exception of class %1 was raised while reporting an exception.")
                               .arg(nameOf(std::current_exception())));
    }
    if (handled)
        return;
    Console::WriteLine(
        QStringLiteral("An exception of class %1 was not handled. The application must shut down.").arg(nameOf(error)));
    // Set before Quit, which passes the code to the loop's exit. During a quit already under way,
    // Quit returns at once and the code alone changes.
    mExitCode = 1;
    Quit();
}

bool Application::Event_UnhandledException(std::exception_ptr)
{
    return false;
}

void Application::registerWindow(Window *window)
{
    mWindows.insert(mWindows.begin(), window);
}

void Application::unregisterWindow(Window *window)
{
    mWindows.erase(std::remove(mWindows.begin(), mWindows.end(), window), mWindows.end());
}

void Application::bringToFront(Window *window)
{
    auto it = std::find(mWindows.begin(), mWindows.end(), window);
    // A window that is not listed is not added here. With A, B, C in the list, bringing C forward
    // gives C, A, B.
    if (it == mWindows.end() || it == mWindows.begin())
        return;
    mWindows.erase(it);
    mWindows.insert(mWindows.begin(), window);
}

void Application::keepOpen(std::shared_ptr<Window> window)
{
    // This reference keeps the window alive even when the program holds none.
    mKeptOpen.push_back(std::move(window));
}

void Application::releaseSoon(Window *window)
{
    // A closed window may still be running the code that closed it: it is let go
    // from the event loop, not here.
    auto it = std::find_if(mKeptOpen.begin(), mKeptOpen.end(),
                           [window](const std::shared_ptr<Window> &w) { return w.get() == window; });
    if (it == mKeptOpen.end())
        return;
    // Moved to the second list before the erase, so the window keeps an owner throughout. One
    // queued call clears all that wait by then; a later one may find the list empty.
    mReleased.push_back(std::move(*it));
    mKeptOpen.erase(it);
    QTimer::singleShot(0, mContext.get(), [this] { mReleased.clear(); });
}
