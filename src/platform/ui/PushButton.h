#pragma once

#include "platform/ui/RectControl.h"

#include <QString>
#include <functional>

// A standard push button. Action is raised when it is clicked (a subclass
// overrides it; a button used as it is can be given a handler instead); the default
// button of a window is also clicked by Return and Enter, and its cancel button
// by Escape, while its window is active.
class PushButton : public RectControl {
public:
    explicit PushButton(ControlHolder holder = nullptr);

    QString Caption() const;
    void SetCaption(const QString &caption);
    bool Default() const { return mDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return mCancel; }
    void SetCancel(bool value);
    // Clicks the button as the user would.
    void Push();
    void SetActionHandler(std::function<void()> handler) { mHandler = std::move(handler); }

protected:
    virtual void Action();

private:
    std::function<void()> mHandler;
    bool mDefault = false;
    bool mCancel = false;
    class QShortcut *mReturn = nullptr;
    class QShortcut *mEnter = nullptr;
    class QShortcut *mEscape = nullptr;
};
