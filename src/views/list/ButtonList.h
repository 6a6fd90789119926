#pragma once

#include "platform/graphics/Picture.h"
#include "views/list/BigIconList.h"

#include <QString>

// The list of the chain that gives rows a small picture button at the right
// edge of their last column: normal, on a selected row, under the mouse and
// pressed. A press on a button is taken from the row selection; releasing it
// over the same button raises Event_ButtonAction with the row. Whether a row
// has a button is asked through Event_DrawButton (unanswered: no button).
//
// The hit area lies below the list's real heading and left of its real
// vertical scroll bar when the rows overflow the list.
//
// Events raised (see FSGradientListbox for the naming): Event_DrawButton,
// Event_ButtonAction, and Event_ButtonListOpen when the list opens, before
// the button column is found.
class ButtonList : public BigIconList {
public:
    using BigIconList::BigIconList;

    enum ButtonState { Idle = 0, Rollover = 1, Pressed = 2 };

    bool OverButton = false;
    int MouseRow = 0;
    int MouseColumn = 0;
    int State = Idle;
    int ButtonColumn = 0;
    int ButtonRow = -1;

    bool RowHasButton(int row);
    // Whether the point of the list lies on a row's button; notes MouseRow and
    // MouseColumn on the way.
    bool isOverButton(int x, int y);
    void SetColumnCount(int count);

    // The button pictures, loaded on first use; each has RevealMask as mask.
    static PictureRef Reveal();
    static PictureRef Reveal_Selected();
    static PictureRef RevealRollover();
    static PictureRef RevealPressed();
    static PictureRef RevealMask();

protected:
    bool Event_CellTextPaint(Graphics &g, int row, int column, int x, int y) final;
    bool Event_MouseDown(int x, int y) final;
    void MouseMove(int x, int y) final;
    void MouseDrag(int x, int y) final;
    void MouseUp(int x, int y) final;
    void Event_Open() final;

    virtual bool Event_DrawButton(int row)
    {
        (void)row;
        return false;
    }
    virtual void Event_ButtonAction(int row) { (void)row; }
    virtual void Event_ButtonListOpen() {}

private:
    void redrawButton(int row);
    PictureRef buttonPicture(int row);
};
