#pragma once

#include "platform/ui/RangeControl.h"

class ScrollBarWidget;

// A standard scroll bar, horizontal or vertical, over a range as RangeControl
// keeps it. Every change of the value, by the user or by code, raises
// ValueChanged once it has been made.
//
// Close is raised when the bar's widget goes with its holder, or with the bar.
class ScrollBar : public RangeControl {
public:
    ScrollBar(ControlHolder holder, bool vertical);
    ~ScrollBar() override;

    bool Vertical() const;

    bool AcceptFocus() const;
    void SetAcceptFocus(bool value);

protected:
    virtual void ValueChanged() {}
    virtual void Close() {}

private:
    friend class ScrollBarWidget;
    ScrollBarWidget &bar() const;
    void closed();

    bool mClosed = false;
};
