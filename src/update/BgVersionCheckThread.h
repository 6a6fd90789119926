#pragma once

#include "platform/threads/Thread.h"

#include <memory>

class UpdateCheckerServices;

// Starts the weekly automatic check: its body asks the application for a
// background check without a notificator and ends; the check itself goes on on
// the event loop.
class BgVersionCheckThread : public Thread {
public:
    explicit BgVersionCheckThread(std::weak_ptr<UpdateCheckerServices> checker) : mChecker(std::move(checker)) {}

protected:
    void Event_Run() override;

private:
    std::weak_ptr<UpdateCheckerServices> mChecker;
};
