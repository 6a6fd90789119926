#pragma once

#include "controls/SkinnedButton.h"

#include <QString>

class Graphics;

// A push button drawn from template pictures. A skin supplies a template, a
// pressed template and a mask template, cut into a left border, a stretched
// middle and a right border, so the button takes any width. Over the skin it
// shows an optional icon, caption and pop-up arrow. The normal, pressed and
// disabled looks are rendered ahead whenever the size or the content changes;
// painting copies one of them. A click released inside raises Event_Action.
//
// Skins: 0 metal, 1 glass, 2 solid metal, 3 toolbar; any other value draws as
// metal. Skin and DrawMenuArrow are read by every build, but the border slices
// are cut once, at the first build: settle both in Event_Open at the latest.
class MetalButton : public SkinnedButton {
public:
    explicit MetalButton(ControlHolder holder = nullptr);

    PictureRef LeftBorder;
    PictureRef RightBorder;
    bool ShowButton = false;
    int LastWidth = 0;
    int LastHeight = 0;
    PictureRef ButtonPressed;
    PictureRef LeftBorderPressed;
    PictureRef RightBorderPressed;
    PictureRef ButtonDisabled;

    QString Caption() const { return mCaption; }
    void SetCaption(const QString &caption);
    QString mCaption;
    PictureRef mIcon;
    PictureRef Icon() const { return mIcon; }
    void SetIcon(const PictureRef &icon);
    // Where the caption's area begins: after the left border and the icon.
    int TextOffset() const;
    QString TextFont() const { return mTextFont; }
    void SetTextFont(const QString &font);
    QString mTextFont = QStringLiteral("SmallSystem");
    // The icon's disabled look: derived from the icon at the first read and kept
    // until it is set (a later icon does not replace it).
    PictureRef IconDisabled();
    void SetIconDisabled(const PictureRef &icon);
    PictureRef mIconDisabled;
    bool DrawMenuArrow = false;
    int LeftBorderWidth = 0;
    int RightBorderWidth = 0;
    // Whether the window composites its drawing, as it was when the button opened.
    bool Composite = false;
    PictureRef LeftBorderMask;
    PictureRef RightBorderMask;

    // Assistive technology reads the button by its accessible name, else by
    // its caption; a button whose caption is a glyph is given a name.
    QString AccessibleText() const override;

    // Builds the border slices (once) and the three looks.
    void MakeButton();

    virtual void Resized();
    virtual void Normal(Graphics &g);
    virtual void Down(Graphics &g);
    virtual void up(Graphics &g);
    virtual void Disabled(Graphics &g);
    // mode: 0 normal, 1 pressed, -1 disabled.
    virtual void DrawText(Graphics &g, int mode);
    virtual void enable(bool value);
    virtual void DrawIcon(Graphics &g, bool disabled);
    // Draws the pop-up arrow (the operation behind the DrawMenuArrow setting).
    virtual void DrawMenuArrowPicture(Graphics &g, bool disabled);
    // A copy of the picture lightened about halfway towards white; nil for nil.
    virtual PictureRef DimPicture(const PictureRef &source);
    virtual PictureRef MenuArrow();

protected:
    void Paint(Graphics &g) final;
    void Open() final;
    bool MouseDown(int x, int y) final;
    void MouseUp(int x, int y) final;
    // Space, while the button has the focus: a press and a release inside it,
    // as a click makes them (a menu button's menu pops up in between).
    bool KeyDown(const QString &key) final;

    // The button's events.
    virtual void Event_Action() {}
    virtual void Event_Open() {}
    virtual void Event_MouseDown() {}

private:
    // The button raises its Open event through here, so that a subclass can
    // take the event and raise its own of the same name.
    virtual void RaiseOpen() { Event_Open(); }

    void cutBorders(const PictureRef &tpl, const PictureRef &pressed, const PictureRef &mask);
    void redraw() override;
    bool inside(int x, int y) const override;
};
