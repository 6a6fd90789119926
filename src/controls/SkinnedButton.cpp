/*
 * Places the built picture within the control, cuts and masks template pictures for subclasses,
 * and follows a drag during a press, redrawing only when the pointer crosses the edge that
 * inside() defines.
 */
#include "controls/SkinnedButton.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"

#include <algorithm>

int SkinnedButton::pTop() const
{
    if (!Button)
        return 0;
    // A picture 21 high in a control 30 high starts at 4; one taller than the control starts at 0
    // instead of above it.
    return std::max(0, Truncate((Height() - Button->Height()) / 2.0));
}

int SkinnedButton::pHeight() const
{
    return Button ? Button->Height() : Height();
}

PictureRef SkinnedButton::Slice(const PictureRef &source, int x, int w, int height, int depth)
{
    auto result = Picture::Create(w, height, depth);
    result->Graphics().DrawPicture(source, 0, 0, w, height, x, 0, w, height);
    return result;
}

PictureRef SkinnedButton::Masked(const PictureRef &tpl, const PictureRef &mask, int depth)
{
    auto result = Picture::Create(tpl->Width(), tpl->Height(), depth);
    result->Graphics().DrawPicture(tpl, 0, 0);
    result->Mask()->Graphics().DrawPicture(mask, 0, 0);
    return result;
}

void SkinnedButton::MouseDrag(int x, int y)
{
    const bool pointerInside = inside(x, y);
    if (pointerInside && state == 1)
        state = 2;
    else if (!pointerInside && state == 2)
        state = 1;
    else
        return;
    redraw();
}
