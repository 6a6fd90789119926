#pragma once

#include "platform/ui/RectControl.h"

#include <QString>
#include <functional>

// A radio button. The radio buttons that share a holder form one group: selecting
// one deselects the others. Action is raised when the button becomes the
// selected one, whether the user clicked it or the program selected it; never
// when it is deselected, nor when it is selected again. A subclass overrides
// Action; a button used as it is can be given a handler instead.
// The Tab key reaches it (a click leaves the focus where it was); the arrows
// and Space select then.
class RadioButton : public RectControl {
public:
    explicit RadioButton(ControlHolder holder = nullptr);

    QString Caption() const;
    void SetCaption(const QString &caption);
    bool Value() const;
    // Selecting a button deselects the others of its group. A selected button
    // is deselected only by selecting another.
    void SetValue(bool selected);
    // Clicks the button as the user would (nothing while it is disabled).
    void Push();
    void SetActionHandler(std::function<void()> handler) { mHandler = std::move(handler); }

protected:
    int TextWidthNeeded() const override;
    virtual void Action();

private:
    std::function<void()> mHandler;
};
