/*
 * Keeps the thickness of two bands, paints them and lets a press on them move the window. A press
 * first tries the system's move; if that is refused, the press point is remembered and each drag
 * shifts the window until release clears the flag.
 */
#include "windows/main/ContentBorderWindow.h"

#include "platform/graphics/Graphics.h"
#include "windows/menu/DragWin.h"

// Its bands are a fixed light grey: the controls on them keep the program's
// own colours.
ContentBorderWindow::ContentBorderWindow(Kind kind) : MenuWindow(kind)
{
    SetOwnLook(true);
}

void ContentBorderWindow::SetTopBorder(float value)
{
    ContentBorders.top = value;
    BlindResizeUpdate();
}

void ContentBorderWindow::SetBottomBorder(float value)
{
    ContentBorders.bottom = value;
    BlindResizeUpdate();
}

void ContentBorderWindow::BlindResizeUpdate()
{
    SetContentUpdatesEnabled(false);
    InvalidateContent();
    SetContentUpdatesEnabled(true);
}

bool ContentBorderWindow::InBorder(int y) const
{
    return y < TopBorder() || y > Height() - BottomBorder();
}

bool ContentBorderWindow::Event_MouseDown(int x, int y)
{
    mMoving = false;
    // StartSystemMove stands last because it acts: it is tried only for a plain press in a band,
    // off any disabled control.
    if (!IsContextualClick() && InBorder(y) && !DragWin::OnDIsabledControl(*this, x, y) && !StartSystemMove()) {
        mMoving = true;
        mDownX = x;
        mDownY = y;
    }
    const bool handled = MouseDown(x, y);
    // A press that began the window's own move counts as handled whatever MouseDown answered.
    return mMoving || handled;
}

void ContentBorderWindow::Event_MouseDrag(int x, int y)
{
    if (mMoving)
        DragWin::MoveWindowBy(*this, x - mDownX, y - mDownY);
}

void ContentBorderWindow::Event_MouseUp(int, int)
{
    mMoving = false;
}

void ContentBorderWindow::Event_Paint(Graphics &g)
{
    const int top = int(TopBorder());
    const int bottom = int(BottomBorder());
    g.ForeColor = Color::FromRGB(214, 214, 214);
    g.FillRect(0, 0, Width(), top);
    g.FillRect(0, Height() - bottom, Width(), bottom);
    // A darker line where each band meets the views.
    g.ForeColor = Color::FromRGB(150, 150, 150);
    // A band of no thickness gets no line; a top of 0 would place it at -1.
    if (top > 0)
        g.FillRect(0, top - 1, Width(), 1);
    if (bottom > 0)
        g.FillRect(0, Height() - bottom, Width(), 1);
}
