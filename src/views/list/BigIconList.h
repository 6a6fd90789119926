#pragma once

#include "platform/graphics/Picture.h"
#include "views/list/BaseListBox.h"

#include <QString>

class Graphics;

// The list of the chain that draws its first column itself: the row's icon
// (Event_RowIcon), centred in the row's height, and beside it, 6 pixels on,
// the cell's text. A text with a line end shows as two lines, the second
// smaller and grey (light grey on a selected row while the list has the
// focus); any other text is wrapped to the cell, cut with "…" to the row's
// height and centred vertically. The custom font and size, when set, apply
// to the cells of every column.
//
// Events raised (see FSGradientListbox for the naming): Event_CellTextPaint
// for the cells of every column but the first, with the custom font and size
// set (false: the list draws the text); Event_RowIcon for each painting of a
// row's first cell (nil: no icon).
class BigIconList : public BaseListBox {
public:
    using BaseListBox::BaseListBox;

    QString CustomTextFont;
    int CustomTextSize = 0;

    // The text cut at its end and closed with "…" so that, wrapped to the
    // width, it is no taller than the height; a text that fits comes back
    // whole. When not even "…" fits, the answer is "…".
    QString TrimText(Graphics &g, const QString &text, int width, int height);
    // Draws the text on one line from x at baseline y; when it is wider than
    // right - x, as many characters as fit before three dots.
    void DrawText(Graphics &g, const QString &text, int x, int y, int right);

protected:
    bool Event_CellTextpaint(Graphics &g, int row, int column, int x, int y) final;

    virtual bool Event_CellTextPaint(Graphics &g, int row, int column, int x, int y)
    {
        (void)g, (void)row, (void)column, (void)x, (void)y;
        return false;
    }
    virtual PictureRef Event_RowIcon(int row)
    {
        (void)row;
        return nullptr;
    }

private:
    void applyCustomFont(Graphics &g) const;
    void drawTwoLines(Graphics &g, int row, const QString &text, int left);
    void drawBlock(Graphics &g, const QString &text, int left);
};
