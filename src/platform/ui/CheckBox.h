#pragma once

#include "platform/ui/RectControl.h"

#include <QString>

// A check box with a caption. Action is raised at every change of its value,
// whether the user clicked it or the program set it; setting the value it
// already has raises nothing.
// The Tab key reaches it (a click leaves the focus where it was), and Space
// clicks it then.
class CheckBox : public RectControl {
public:
    explicit CheckBox(ControlHolder holder = nullptr);

    QString Caption() const;
    void SetCaption(const QString &caption);
    bool Value() const;
    void SetValue(bool value);
    // Clicks the box as the user would (nothing while it is disabled).
    void Push();

protected:
    int TextWidthNeeded() const override;
    virtual void Action() {}
};
