/*
 * Keeps one icon source shared by every canvas and asks it again at each paint.
 */
#include "windows/AppAlertIconClass.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"

namespace {
std::function<std::shared_ptr<Picture>()> &iconSource()
{
    static std::function<std::shared_ptr<Picture>()> source;
    return source;
}
}

void AppAlertIconClass::SetIconSource(std::function<std::shared_ptr<Picture>()> source)
{
    iconSource() = std::move(source);
}

void AppAlertIconClass::Paint(Graphics &g)
{
    if (!iconSource())
        return;
    // The source may itself return nil, and then nothing is drawn.
    if (const auto icon = iconSource()())
        g.DrawPicture(icon, 0, 0);
}
