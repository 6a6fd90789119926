#pragma once

#include "platform/ui/RectControl.h"

#include <memory>

class MenuItem;

// A control that holds other controls, placed on a window or inside another
// container control, to any depth. Its Left and Top are its position in what
// holds it; the controls it holds are placed relative to it.
//
// Its events: Resized after its size changed (through its locks or in code);
// ConstructContextualMenu for a contextual click (the right button, or the
// left one with Meta held) over it that none of the controls it holds took:
// the handler fills base and answers true to have it shown at the pointer;
// ContextualMenuAction with the item then chosen (true: handled).
class ContainerControl : public RectControl {
public:
    explicit ContainerControl(ControlHolder holder);
    ~ContainerControl() override;

    // Whether the container composites its drawing: as the window it lies on does.
    bool Composite() const;

protected:
    // For containers with a widget of their own kind.
    ContainerControl(ControlHolder holder, QWidget *widget);

    virtual void Resized() {}
    virtual bool ConstructContextualMenu(MenuItem &base, int x, int y)
    {
        (void)base, (void)x, (void)y;
        return false;
    }
    virtual bool ContextualMenuAction(MenuItem &hitItem)
    {
        (void)hitItem;
        return false;
    }

private:
    class EventWatch;
    friend class EventWatch;
    // True when a menu was shown (the click is taken).
    bool contextualClick(int x, int y, int globalX, int globalY);
};
