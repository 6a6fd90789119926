#pragma once

#include "platform/core/Color.h"
#include "platform/ui/AccessiblePart.h"
#include "platform/ui/RectControl.h"

#include <QString>
#include <optional>

// A text label. A carriage return or line feed in the text starts a new line;
// with Multiline off the text stays on one line. TextSize 0 is the desktop's
// standard size. The mouse events are virtual functions of subclasses; a press
// whose MouseDown answered true is followed by its MouseUp, wherever the button
// is released.
class StaticText : public RectControl {
public:
    enum class MouseCursor { Standard, FingerPointer };

    explicit StaticText(ControlHolder holder = nullptr);

    QString Text() const;
    void SetText(const QString &text);
    void SetTextSize(int points);
    // "System" (the default), "SmallSystem" or a family name.
    void SetTextFont(const QString &name);
    // Text takes the palette's colour for text on a window; a colour set here
    // is kept where it stands out from the background by 7:1 (so that its
    // smoothed strokes read at least 4.5:1), and is otherwise drawn nearer the
    // palette's text colour until it does.
    void SetTextColor(const Color &color);
    void SetUnderline(bool value);
    void SetBold(bool value);
    void SetMultiline(bool value);
    // A one-line label that elides: a text wider than the label shows an
    // ellipsis in its middle (the whole text stays its text and its name),
    // and the label never grows for it. Off: the label grows to its text.
    void SetElided(bool value);
    bool Elided() const { return mElided; }
    // Where the lines stand across the label's width.
    enum class TextAlign { Left, Center, Right };
    void SetTextAlign(TextAlign align);
    void SetMouseCursor(MouseCursor cursor);
    MouseCursor CurrentMouseCursor() const { return mCursor; }

    // How assistive technology reads the label: a plain text (the default),
    // a window's status line, or a link. It is named by its text. A changed text
    // is told as a change of the name, which a screen reader reads only of the
    // control that has the focus.
    AccessibleRole AccessibleKind() const { return mRole; }
    void SetAccessibleRole(AccessibleRole role) { mRole = role; }
    // A text the user must hear at once, wherever the focus is (a refused
    // entry, the answer to a command): it is told as a notification that
    // shows under the label, until the next one or until an announced
    // label's text is emptied. Said with assistive technology listening only.
    void Announce(const QString &text);
    QString Notice() const { return mNotice; }
    // An announced label announces each new text it is given.
    bool Announced() const { return mAnnounced; }
    void SetAnnounced(bool value) { mAnnounced = value; }

    // The label behind a widget of the platform; nil for any other widget.
    static StaticText *FromWidget(QObject *widget);

protected:
    virtual bool MouseDown(int x, int y)
    {
        (void)x, (void)y;
        return false;
    }
    virtual void MouseUp(int x, int y) { (void)x, (void)y; }
    virtual void MouseEnter() {}
    int TextWidthNeeded() const override;

private:
    friend class StaticTextWidget;
    void applyStyle();
    void tellChange();

    QString mText;
    QString mTextFont = QStringLiteral("System");
    int mTextSize = 0;
    std::optional<Color> mColor;
    bool mUnderline = false;
    bool mBold = false;
    bool mElided = false;
    MouseCursor mCursor = MouseCursor::Standard;
    AccessibleRole mRole = AccessibleRole::StaticText;
    bool mAnnounced = false;
    QString mNotice;
};
