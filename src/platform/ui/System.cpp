/*
 * Answers questions about the desktop from one state shared by the whole process, in which a value
 * set for testing comes before what the desktop says. ShowURL hands the address to Finder and
 * wraps the caller's late failure so that it stays silent during a quit.
 */
#include "platform/ui/System.h"

#include "platform/files/Finder.h"
#include "platform/ui/Application.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStyleHints>

namespace {
struct State {
    std::function<bool(const QString &)> showURL;
    std::optional<QPoint> mouseForTesting;
    std::optional<QPoint> drag;
    std::optional<int> doubleClickForTesting;
};

State &state()
{
    static State s;
    return s;
}

QPoint mouse()
{
    if (state().mouseForTesting)
        return *state().mouseForTesting;
    if (state().drag)
        return *state().drag;
    return QCursor::pos();
}
}

bool System::ShowURL(const QString &url, std::function<void()> lateFailure)
{
    // An installed handler's answer is final: lateFailure is dropped uncalled.
    if (state().showURL)
        return state().showURL(url);
    Finder::LateFailure late;
    // The function is moved into the closure because it may be called after ShowURL has returned.
    if (lateFailure)
        late = [lateFailure = std::move(lateFailure)](Finder::Opened) {
            // The close sequence of a quit has begun: nobody asks any more.
            if (const Application *app = Application::Current(); app && (app->Quitting() || app->HasQuit()))
                return;
            lateFailure();
        };
    return Finder::OpenWebPage(url, std::move(late)) == Finder::Opened::Done;
}

void System::SetShowURLHandlerForTesting(std::function<bool(const QString &)> handler)
{
    state().showURL = std::move(handler);
}

int System::MouseX()
{
    return mouse().x();
}
int System::MouseY()
{
    return mouse().y();
}
void System::SetDragPosition(std::optional<QPoint> position)
{
    state().drag = position;
}
void System::SetMousePositionForTesting(std::optional<QPoint> position)
{
    state().mouseForTesting = position;
}

int System::DoubleClickTicks()
{
    if (state().doubleClickForTesting)
        return *state().doubleClickForTesting;
    // Milliseconds become ticks by multiplying first: 400 ms gives 24000 / 1000 = 24, where
    // dividing first would give 0 for every interval under a second.
    return QGuiApplication::styleHints()->mouseDoubleClickInterval() * 60 / 1000;
}

void System::SetDoubleClickTicksForTesting(std::optional<int> ticks)
{
    state().doubleClickForTesting = ticks;
}
