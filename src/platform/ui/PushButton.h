#pragma once

#include "platform/ui/RectControl.h"

#include <QString>

// A standard push button. Action is raised when it is clicked; the default
// button of a window is also clicked by Return and Enter, and its cancel button
// by Escape, while its window is active.
class PushButton : public RectControl {
public:
    explicit PushButton(ControlHolder holder = nullptr);

    QString Caption() const;
    void SetCaption(const QString &caption);
    bool Default() const { return mDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return mEscape != nullptr; }
    void SetCancel(bool value);
    // Clicks the button as the user would.
    void Push();

protected:
    virtual void Action() {}

private:
    bool mDefault = false;
    class QShortcut *mReturn = nullptr;
    class QShortcut *mEnter = nullptr;
    class QShortcut *mEscape = nullptr;
};
