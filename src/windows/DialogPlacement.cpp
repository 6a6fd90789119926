#include "windows/DialogPlacement.h"

#include "platform/graphics/Screen.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {
int parentScreen(const Window &dialog)
{
    const Application *app = Application::Current();
    const Window *parent = app ? app->FrontWindow() : nullptr;
    if (!parent || parent == &dialog)
        return 0;
    const QPoint centre = parent->Bounds().center();
    for (int i = 0; i < Screen::Count(); ++i) {
        const Screen s = Screen::At(i);
        if (QRect(s.Left, s.Top, s.Width, s.Height).contains(centre))
            return i;
    }
    return 0;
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
