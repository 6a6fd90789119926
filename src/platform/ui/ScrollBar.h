#pragma once

#include "platform/ui/RectControl.h"

class ScrollBarWidget;

// A standard scroll bar, horizontal or vertical. Its Value always lies within
// Minimum and Maximum: a value set outside the range, or a bound moved past the
// value, leaves the value at the nearest bound. Every change of the value, by
// the user or by code, raises ValueChanged once it has been made; with live
// scrolling off, a drag of the thumb changes the value only at its release.
//
// Close is raised when the bar's widget goes with its holder, or with the bar.
class ScrollBar : public RectControl {
public:
    ScrollBar(ControlHolder holder, bool vertical);
    ~ScrollBar() override;

    bool Vertical() const;

    int Value() const;
    void SetValue(int value);
    int Minimum() const;
    void SetMinimum(int value);
    int Maximum() const;
    void SetMaximum(int value);
    int LineStep() const;
    void SetLineStep(int value);
    int PageStep() const;
    void SetPageStep(int value);

    bool LiveScroll() const;
    void SetLiveScroll(bool value);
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
