#pragma once

// Finding the program's windows on screen, and acting on a modal window from
// inside its loop.

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <QObject>
#include <QTimer>
#include <functional>

// The open window of the class that is on screen; nil when there is none.
template <class W>
W *OpenWindow()
{
    Application *app = Application::Current();
    for (int i = 0; app && i < app->WindowCount(); ++i)
        if (auto *w = dynamic_cast<W *>(app->WindowAt(i)); w && w->IsOpen() && w->Visible())
            return w;
    return nullptr;
}

// Runs the action once, from the event loop, as soon as the window that the
// getter names is on screen (also inside a modal loop).
class WhenShown : public QObject {
public:
    WhenShown(std::function<Window *()> window, std::function<void()> action)
        : mWindow(std::move(window)), mAction(std::move(action))
    {
        connect(&mPoll, &QTimer::timeout, this, [this] {
            Window *w = mWindow();
            if (!w || !w->Visible())
                return;
            mPoll.stop();
            Ran = true;
            mAction();
        });
        mPoll.start(5);
    }
    bool Ran = false;

private:
    std::function<Window *()> mWindow;
    std::function<void()> mAction;
    QTimer mPoll;
};
