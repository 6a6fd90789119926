#pragma once

#include "platform/ui/RectControl.h"

#include <QString>

// A single-line text field with a border. In masked mode (SetPassword) the typed
// characters show as dots, and nothing can be copied, cut or dragged out of it;
// the input method is told the text is secret, so it neither predicts nor keeps
// it. Tab and Shift+Tab move the focus along the window's controls in the order
// they were made.
class EditField : public RectControl {
public:
    explicit EditField(ControlHolder holder = nullptr);

    QString Text() const;
    void SetText(const QString &text);
    bool Password() const;
    void SetPassword(bool masked);

    // Takes the keyboard focus: at once, or when its window next becomes active.
    void SetFocus();
    // Whether it is the field that has, or will have, its window's focus.
    bool HasFocus() const;
};
