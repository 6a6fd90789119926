#pragma once

#include "platform/ui/Listbox.h"

class Graphics;

// The lowest list of the list view's chain: selected rows get a vertical blue
// gradient, stronger while the list has the keyboard focus in an active window
// and enabled, greyer otherwise; selected rows are written bold and white,
// the others black. Focused follows the list's focus.
//
// Events of the chain: each class handles the events of the class below it
// (its handlers are final) and raises events of its own to the class above,
// named Event_ and the event's name; where two levels raise an event of the
// same name, the upper one carries its level in the name (Event_BaseGotFocus).
// FSGradientListbox raises Event_GotFocus and Event_LostFocus after Focused
// changed, Event_CellBackgroundPaint for the cells of rows that are not
// selected, and Event_CellTextpaint for every cell once the text colour is set
// (false: the list draws the text with these settings).
class FSGradientListbox : public Listbox {
public:
    using Listbox::Listbox;

    bool Focused = false;

protected:
    bool CellTextPaint(Graphics &g, int row, int column, int x, int y) final;
    bool CellBackgroundPaint(Graphics &g, int row, int column) final;
    void GotFocus() final;
    void LostFocus() final;

    virtual void Event_GotFocus() {}
    virtual void Event_LostFocus() {}
    virtual bool Event_CellBackgroundPaint(Graphics &g, int row, int column)
    {
        (void)g, (void)row, (void)column;
        return false;
    }
    virtual bool Event_CellTextpaint(Graphics &g, int row, int column, int x, int y)
    {
        (void)g, (void)row, (void)column, (void)x, (void)y;
        return false;
    }
};
