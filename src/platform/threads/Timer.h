#pragma once

#include "platform/core/Object.h"

#include <functional>
#include <memory>

class QTimer;

// A timer of the event loop. Its Action runs on the main thread, through the
// guard, once (ModeSingle, after which the mode is ModeOff) or at every period
// (ModeMultiple) while the loop runs. A subclass overrides Event_Action; a timer
// used as it is can be given a handler instead.
class Timer : public Object {
public:
    enum Mode { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

    Timer();
    ~Timer() override;
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    int GetMode() const { return mMode; }
    // Starts the countdown anew for single and multiple; off stops the timer.
    void SetMode(int mode);
    int Period() const { return mPeriod; }
    // Milliseconds, at least 1; a running timer starts its countdown anew.
    void SetPeriod(int milliseconds);
    // Starts the countdown of a running timer anew; nothing for a timer that is off.
    void Reset();

    void SetActionHandler(std::function<void()> handler) { mHandler = std::move(handler); }

protected:
    virtual void Event_Action();

private:
    void fire();
    void apply();

    int mMode = ModeOff;
    int mPeriod = 1000;
    std::function<void()> mHandler;
    std::unique_ptr<QTimer> mTimer;
};
