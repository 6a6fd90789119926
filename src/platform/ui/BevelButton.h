#pragma once

#include "platform/ui/RectControl.h"

#include <QString>

// A square-cornered button with a centred caption, as toolbars and panes use.
// Action is raised when it is clicked.
class BevelButton : public RectControl {
public:
    explicit BevelButton(ControlHolder holder = nullptr);

    QString Caption() const;
    void SetCaption(const QString &caption);
    // Clicks the button as the user would (nothing while it is disabled).
    void Push();

protected:
    virtual void Action() {}
};
