/*
 * Draws the row buttons and follows the mouse over them with State, ButtonRow and OverButton.
 * MouseMove leads from Idle to Rollover, a press from there to Pressed, and MouseDrag switches
 * between the two while ButtonRow stays fixed; MouseUp ends in Rollover or Idle. The mouse methods
 * that take a point test it with isOverButton, which also sets the MouseRow they compare with
 * ButtonRow. Painting reads the same fields, so they are changed before the cell is invalidated.
 */
#include "views/list/ButtonList.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"

#include <map>

namespace {
constexpr int kRightMargin = 5;

// A button picture with the mask drawn into it, made once.
PictureRef maskedPicture(const QString &name)
{
    static std::map<QString, PictureRef> loaded;
    // A reference into the map, so the assignment below stores the picture; a failed load leaves
    // it null and is tried again at the next call.
    PictureRef &picture = loaded[name];
    if (!picture) {
        picture = Picture::Named(QStringLiteral("list/") + name);
        if (picture)
            picture->Mask()->Graphics().DrawPicture(ButtonList::RevealMask(), 0, 0);
    }
    return picture;
}
}

PictureRef ButtonList::RevealMask()
{
    static const PictureRef mask = Picture::Named(QStringLiteral("list/RevealMask"));
    return mask;
}

PictureRef ButtonList::Reveal()
{
    return maskedPicture(QStringLiteral("Reveal"));
}
PictureRef ButtonList::Reveal_Selected()
{
    return maskedPicture(QStringLiteral("Reveal_Selected"));
}
PictureRef ButtonList::RevealRollover()
{
    return maskedPicture(QStringLiteral("RevealRollover"));
}
PictureRef ButtonList::RevealPressed()
{
    return maskedPicture(QStringLiteral("RevealPressed"));
}

void ButtonList::Event_Open()
{
    // Comes first because the handler may change the number of columns.
    Event_ButtonListOpen();
    ButtonColumn = ColumnCount() - 1;
}

void ButtonList::SetColumnCount(int count)
{
    BigIconList::SetColumnCount(count);
    ButtonColumn = ColumnCount() - 1;
}

bool ButtonList::RowHasButton(int row)
{
    if (row < 0 || row >= ListCount())
        return false;
    return Event_DrawButton(row);
}

PictureRef ButtonList::buttonPicture(int row)
{
    // The state under the mouse goes before the selection: a selected row's button shows rollover
    // or pressed too.
    if (State > Idle && row == ButtonRow)
        return State == Rollover ? RevealRollover() : RevealPressed();
    return Selected(row) ? Reveal_Selected() : Reveal();
}

bool ButtonList::Event_CellTextPaint(Graphics &g, int row, int column, int, int)
{
    if (column == ColumnCount() - 1 && RowHasButton(row)) {
        const PictureRef picture = buttonPicture(row);
        g.DrawPicture(picture, g.Width() - picture->Width() - kRightMargin,
                      Truncate((g.Height() - picture->Height()) / 2.0));
    }
    // False also after drawing a button, so the cell's text is still drawn by the list.
    return false;
}

bool ButtonList::isOverButton(int x, int y)
{
    MouseRow = RowFromXY(x, y);
    MouseColumn = ColumnFromXY(x, y);
    // RowHasButton also turns away a row outside the list, so the geometry below works with a
    // valid row.
    if (MouseColumn != ButtonColumn || !RowHasButton(MouseRow))
        return false;
    const int w = RevealMask()->Width(), h = RevealMask()->Height();
    const int top = HeadingHeight();
    const int rowHeight = DefaultRowHeight();
    // Counts whole rows: 180 pixels below the heading at 45 a row hold 4, so a fifth row brings
    // the scroll bar into the sum.
    const bool overflow = (Height() - top) / rowHeight < ListCount();
    const int bar = ScrollBarVertical() && overflow ? ScrollBarWidth() : 0;
    const int left = Width() - w - kRightMargin - bar;
    const int right = Width() - kRightMargin - bar;
    // Must match the place where Event_CellTextPaint draws. With a heading of 20, rows of 45, a
    // mask 16 high and first visible row 2, row 4 gives 20 + 90 + 14 = 124.
    const int buttonTop = top + (MouseRow - ScrollPosition()) * rowHeight + Truncate((rowHeight - h) / 2.0);
    return x >= left && x <= right && y >= buttonTop && y <= buttonTop + h;
}

void ButtonList::redrawButton(int row)
{
    InvalidateCell(row, ButtonColumn);
}

void ButtonList::MouseMove(int x, int y)
{
    if (isOverButton(x, y)) {
        if (ButtonRow != MouseRow) {
            const int former = ButtonRow;
            // Moved on before the former row is redrawn, which then no longer counts as the button
            // under the mouse.
            ButtonRow = MouseRow;
            redrawButton(former);
        }
        if (State != Rollover) {
            OverButton = true;
            State = Rollover;
            redrawButton(MouseRow);
        }
    } else if (State == Rollover) {
        const int former = ButtonRow;
        OverButton = false;
        State = Idle;
        ButtonRow = -1;
        redrawButton(former);
    }
}

bool ButtonList::Event_MouseDown(int, int)
{
    // Relies on the last MouseMove or MouseUp, not on the point of the press.
    if (!OverButton)
        return false;
    State = Pressed;
    redrawButton(ButtonRow);
    return true;
}

void ButtonList::MouseDrag(int x, int y)
{
    // The button of another row does not count: the press belongs to the row it began on.
    const bool onButton = isOverButton(x, y) && MouseRow == ButtonRow;
    if (onButton && State == Rollover) {
        State = Pressed;
        redrawButton(ButtonRow);
    } else if (!onButton && State == Pressed) {
        State = Rollover;
        redrawButton(ButtonRow);
    }
}

void ButtonList::MouseUp(int x, int y)
{
    if (isOverButton(x, y) && MouseRow == ButtonRow) {
        // Runs while State is still Pressed; OverButton stays true, so a second press works
        // without a move in between.
        Event_ButtonAction(ButtonRow);
        State = Rollover;
        redrawButton(ButtonRow);
        return;
    }
    // Kept because ButtonRow is cleared before the redraw.
    const int former = ButtonRow;
    State = Idle;
    OverButton = false;
    ButtonRow = -1;
    redrawButton(former);
}
