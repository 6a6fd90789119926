#pragma once

#include "platform/graphics/Picture.h"
#include "platform/ui/Canvas.h"

// What the two skinned buttons (MetalButton, DoubleButtonClass) share: a skin,
// the look built from template pictures and drawn centred vertically, and the
// tracking of a press while the pointer leaves the button and comes back.
class SkinnedButton : public Canvas {
public:
    // The Tab key reaches the button; Space then presses it as a click does.
    explicit SkinnedButton(ControlHolder holder = nullptr) : Canvas(holder) { SetTabStop(true); }

    // 0 idle, 2 pressed with the pointer inside, 1 pressed with it dragged
    // outside.
    int state = 0;
    int Skin = 0;
    bool Inited = false;
    // The normal look, as last built.
    PictureRef Button;

    // Where the look is drawn, centring it vertically in the control.
    int pTop() const;
    int pHeight() const;

protected:
    // The columns from x on of the source, width w, copied unscaled into a new
    // picture w x height.
    static PictureRef Slice(const PictureRef &source, int x, int w, int height, int depth);
    // A copy of the template at the given depth with the mask laid into it.
    static PictureRef Masked(const PictureRef &tpl, const PictureRef &mask, int depth);

    // A drag moves a press between 1 and 2 as the pointer leaves and comes back,
    // and draws the button anew when it does.
    void MouseDrag(int x, int y) final;

    // Whether a point counts as on the pressed button.
    virtual bool inside(int x, int y) const = 0;
    // Draws the button anew, at once or at the next paint as its window draws.
    virtual void redraw() = 0;
};
