#pragma once

#include "platform/ui/PushButton.h"

#include <functional>
#include <memory>

// A push button of the update windows whose Action runs the window's handler.
class UpdateWindowButton : public PushButton {
public:
    UpdateWindowButton(ControlHolder holder, std::function<void()> action)
        : PushButton(holder), mAction(std::move(action))
    {}

    static std::shared_ptr<UpdateWindowButton> Make(ControlHolder holder, std::function<void()> action)
    {
        return RectControl::Make<UpdateWindowButton>(holder, std::move(action));
    }

protected:
    void Action() override
    {
        if (mAction)
            mAction();
    }

private:
    std::function<void()> mAction;
};
