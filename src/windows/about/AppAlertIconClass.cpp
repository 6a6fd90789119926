#include "windows/about/AppAlertIconClass.h"

#include "platform/graphics/Graphics.h"
#include "windows/AppLinks.h"
#include "windows/ApplicationServices.h"

AppAlertIconClass::AppAlertIconClass(ControlHolder holder, std::weak_ptr<ApplicationServices> application)
    : Canvas(holder), mApplication(std::move(application))
{
    // The window names the program in words; the icon adds nothing to read.
    SetAccessibleRole(AccessibleRole::Decoration);
}

void AppAlertIconClass::Paint(Graphics &g)
{
    if (const PictureRef icon = AppLinks::Require(mApplication)->ApplicationIcon())
        g.DrawPicture(icon, 0, 0);
}
