#include "views/list/FSGradientListbox.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"

namespace {
struct GradientColours {
    Color top, bottom, lastLine;
};

// White text stands out from the focused blue, black text from the unfocused
// grey, by 4.5:1 from top to bottom.
const GradientColours kFocused{Color::FromRGB(64, 100, 190), Color::FromRGB(40, 72, 170), Color::FromRGB(52, 86, 180)};
const GradientColours kUnfocused{Color::FromRGB(173, 187, 208), Color::FromRGB(152, 170, 196),
                                 Color::FromRGB(140, 152, 176)};

// bottom x (y / h) + top x ((h - y) / h); a cell of no height takes the top colour.
int blend(int bottom, int top, int y, int h)
{
    if (h <= 0)
        return top;
    return Truncate(bottom * (double(y) / h) + top * (double(h - y) / h));
}
}

// Lines 0 to H, one more than the cell is high, then the last line again in
// its own colour.
bool FSGradientListbox::CellBackgroundPaint(Graphics &g, int row, int column)
{
    if (!Selected(row))
        return Event_CellBackgroundPaint(g, row, column);
    const GradientColours &c = Focused && Active() && Enabled() ? kFocused : kUnfocused;
    const int h = g.Height(), w = g.Width();
    for (int y = 0; y <= h; ++y) {
        g.ForeColor = Color::FromRGB(blend(c.bottom.Red, c.top.Red, y, h), blend(c.bottom.Green, c.top.Green, y, h),
                                     blend(c.bottom.Blue, c.top.Blue, y, h));
        g.DrawLine(0, y, w, y);
    }
    g.ForeColor = c.lastLine;
    g.DrawLine(0, h, w, h);
    return true;
}

bool FSGradientListbox::CellTextPaint(Graphics &g, int row, int column, int x, int y)
{
    if (Selected(row)) {
        g.Bold = true;
        const bool focused = Focused && Active() && Enabled();
        g.ForeColor = focused ? Color::FromRGB(255, 255, 255) : Color::FromRGB(0, 0, 0);
    } else {
        g.ForeColor = Color::FromRGB(0, 0, 0);
    }
    return Event_CellTextpaint(g, row, column, x, y);
}

void FSGradientListbox::GotFocus()
{
    Focused = true;
    Event_GotFocus();
}

void FSGradientListbox::LostFocus()
{
    Focused = false;
    Event_LostFocus();
}
