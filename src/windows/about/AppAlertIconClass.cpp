#include "windows/about/AppAlertIconClass.h"

#include "platform/graphics/Graphics.h"
#include "windows/ApplicationServices.h"

void AppAlertIconClass::Paint(Graphics &g)
{
    if (const PictureRef icon = ApplicationServices::Get().ApplicationIcon())
        g.DrawPicture(icon, 0, 0);
}
