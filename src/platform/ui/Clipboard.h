#pragma once

#include "platform/core/Object.h"

#include <QString>

// The desktop's clipboard, for text. A Clipboard object reads the clipboard as
// it is when made; SetText replaces the clipboard's content at once, and Close
// ends the object's use (nothing is left to write then).
class Clipboard : public Object {
public:
    Clipboard();

    bool TextAvailable() const;
    QString Text() const;
    void SetText(const QString &text);
    void Close();

private:
    QString mText;
    bool mClosed = false;
};
