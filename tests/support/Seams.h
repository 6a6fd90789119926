#pragma once

// Small RAII helpers around the platform's test seams: each installs its seam for
// the life of the object and removes it again.

#include "platform/ui/Beep.h"
#include "platform/core/Console.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageDialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Collects the console's lines.
struct ConsoleCapture {
    QStringList Lines;
    ConsoleCapture()
    {
        Console::SetSinkForTesting([this](const QString &line) { Lines << line; });
    }
    ~ConsoleCapture() { Console::SetSinkForTesting({}); }
};

// Answers every message dialog with the given answer and keeps a copy of each.
struct DialogScript {
    std::vector<MessageDialog> Shown;
    MessageDialog::Answer Answer = MessageDialog::Answer::Action;
    std::function<void()> OnShow;   // runs as each dialog is shown
    DialogScript()
    {
        MessageDialog::SetResponderForTesting([this](const MessageDialog &d) {
            Shown.push_back(d);
            if (OnShow)
                OnShow();
            return Answer;
        });
    }
    ~DialogScript() { MessageDialog::SetResponderForTesting({}); }
    QStringList Messages() const
    {
        QStringList list;
        for (const MessageDialog &d : Shown)
            list << d.Message;
        return list;
    }
};

// Counts beeps; OnBeep runs at each one.
struct BeepCounter {
    int Count = 0;
    std::function<void()> OnBeep;
    BeepCounter()
    {
        Beep::SetHandlerForTesting([this] {
            ++Count;
            if (OnBeep)
                OnBeep();
        });
    }
    ~BeepCounter() { Beep::SetHandlerForTesting({}); }
};

// Holds modifier keys: live ones (the Async readings) and, when given, the ones
// recorded with the event being delivered.
struct HeldModifiers {
    explicit HeldModifiers(Qt::KeyboardModifiers live, std::optional<Qt::KeyboardModifiers> recorded = {})
    {
        Keyboard::SetLiveModifiersForTesting(live);
        Keyboard::SetRecordedModifiersForTesting(recorded);
    }
    ~HeldModifiers()
    {
        Keyboard::SetLiveModifiersForTesting({});
        Keyboard::SetRecordedModifiersForTesting({});
    }
};

// Runs the event loop for a while.
inline void RunLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the condition holds or the time is up; tells which.
inline bool RunLoopUntil(const std::function<bool()> &condition, int timeoutMilliseconds = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMilliseconds)
            return false;
        RunLoopFor(5);
    }
    return true;
}

// Ends every event loop after a time limit, so a test that fails to quit fails
// instead of hanging. Disarmed when it goes.
struct Watchdog {
    std::unique_ptr<QObject> Context = std::make_unique<QObject>();
    bool Fired = false;
    explicit Watchdog(int milliseconds = 10000)
    {
        QTimer::singleShot(milliseconds, Context.get(), [this] {
            Fired = true;
            QCoreApplication::exit(99);
        });
    }
};
