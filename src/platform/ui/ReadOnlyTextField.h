#pragma once

#include "platform/ui/RectControl.h"

#include <QString>

// A bordered field of several lines of plain text that the user can read, select
// and scroll but not change: black on white at the desktop's standard size, with
// a vertical scroll bar. Whatever the text holds is shown as it is, never as
// markup; a line feed starts a new line and long lines wrap.
class ReadOnlyTextField : public RectControl {
public:
    explicit ReadOnlyTextField(ControlHolder holder = nullptr);

    QString Text() const;
    void SetText(const QString &text);
    // The vertical scroll position in pixels, and the largest it can be.
    int ScrollPosition() const;
    int ScrollMaximum() const;

private:
    QString mText;
};
