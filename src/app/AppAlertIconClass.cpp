/*
 * Paints the application object's icon at the origin.
 */
#include "app/AppAlertIconClass.h"

#include "app/App.h"
#include "platform/graphics/Graphics.h"

void AppAlertIconClass::Paint(Graphics &g)
{
    // Null until first requested; then nothing is drawn.
    if (const auto &icon = TheApp().Icon)
        g.DrawPicture(icon, 0, 0);
}
