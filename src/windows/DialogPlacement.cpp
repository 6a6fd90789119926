#include "windows/DialogPlacement.h"

#include "base/WindowPlacement.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {
int parentScreen(const Window &dialog)
{
    const Application *app = Application::Current();
    const Window *parent = app ? app->FrontWindow() : nullptr;
    return parent && parent != &dialog ? WindowPlacement::CurrentScreen(*parent) : 0;
}
}

void CentreOnParentScreen(Window &dialog)
{
    const Screen s = Screen::At(parentScreen(dialog));
    const int width = dialog.Width();
    const int height = dialog.Height();
    dialog.SetBounds(QRect(s.AvailableLeft + (s.AvailableWidth - width) / 2,
                           s.AvailableTop + (s.AvailableHeight - height) / 2, width, height));
}

void LayOutFixedDialog(Window &dialog, int width, int height)
{
    dialog.SetTitle(QString());
    dialog.SetMinWidth(width);
    dialog.SetMaxWidth(width);
    dialog.SetMinHeight(height);
    dialog.SetMaxHeight(height);
    dialog.SetBounds(QRect(0, 0, width, height));
    CentreOnParentScreen(dialog);
}
