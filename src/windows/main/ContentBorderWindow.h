#pragma once

#include "windows/menu/MenuWindow.h"

// A document window with a band across the top of its content and another
// across the bottom, on which a toolbar and a status line sit; the user moves
// the window by dragging either band (but not on a disabled control lying on
// it). The bands' thicknesses are set by the subclass and are not saved with
// the window's state. Everything else is MenuWindow's.
//
// A press in a band hands the move to the window system; where it cannot take
// it, the window follows the pointer itself until the button is released.
// Either way, MouseDown is raised afterwards with the point of the press.
class ContentBorderWindow : public MenuWindow {
public:
    explicit ContentBorderWindow(Kind kind = Kind::Document);

    // The thicknesses, top, left, bottom, right; only top and bottom are set.
    struct Borders {
        float top = 0, left = 0, bottom = 0, right = 0;
    };
    Borders ContentBorders;

    float TopBorder() const { return ContentBorders.top; }
    void SetTopBorder(float value);
    float BottomBorder() const { return ContentBorders.bottom; }
    void SetBottomBorder(float value);
    // Round bottom corners: the window system draws square ones, so the wish
    // is only kept.
    bool RoundBottom() const { return mRoundBottom; }
    void SetRoundBottom(bool value) { mRoundBottom = value; }

    // Redraws the window with its bands.
    void BlindResizeUpdate();
    // Whether the point (content coordinates) lies in one of the bands.
    bool InBorder(int y) const;

protected:
    bool Event_MouseDown(int x, int y) final;
    void Event_MouseDrag(int x, int y) final;
    void Event_MouseUp(int x, int y) final;
    // Paints the two bands; a subclass that paints calls it first.
    void Event_Paint(Graphics &g) override;

    // The press, after the window's own handling; true asks for nothing more.
    virtual bool MouseDown(int x, int y)
    {
        (void)x, (void)y;
        return false;
    }

private:
    bool mRoundBottom = false;
    bool mMoving = false;
    int mDownX = 0;
    int mDownY = 0;
};
