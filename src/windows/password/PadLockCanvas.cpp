/*
 * Paints whatever p holds at each repaint, so a newly assigned picture needs a Refresh to show.
 */
#include "windows/password/PadLockCanvas.h"

#include "platform/graphics/Graphics.h"

void PadLockCanvas::Paint(Graphics &g)
{
    if (p)
        g.DrawPicture(p, 0, 0);
}
