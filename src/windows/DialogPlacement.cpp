#include "windows/DialogPlacement.h"

#include "base/WindowPlacement.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {
// Room left between a palette and its anchor for the window manager's borders.
constexpr int kPaletteGap = 12;

int parentScreen(const Window &dialog)
{
    const Application *app = Application::Current();
    const Window *parent = app ? app->FrontWindow() : nullptr;
    return parent && parent != &dialog ? WindowPlacement::CurrentScreen(*parent) : 0;
}
}

void CentreOnParentScreen(Window &dialog)
{
    WindowPlacement::CentreOnScreen(dialog, parentScreen(dialog));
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

QPoint PlaceBeside(const Window &anchor, QSize size, PaletteSide preferred)
{
    const Screen s = Screen::At(WindowPlacement::CurrentScreen(anchor));
    const int screenLeft = s.AvailableLeft;
    const int screenRight = s.AvailableLeft + s.AvailableWidth;
    const int right = anchor.Left() + anchor.Width() + kPaletteGap;
    const int left = anchor.Left() - kPaletteGap - size.width();
    const bool fitsRight = right + size.width() <= screenRight;
    const bool fitsLeft = left >= screenLeft;
    const bool wantsRight = preferred == PaletteSide::Right;
    int x;
    if (wantsRight ? fitsRight : fitsLeft)
        x = wantsRight ? right : left;
    else if (wantsRight ? fitsLeft : fitsRight)
        x = wantsRight ? left : right;
    else
        x = wantsRight ? screenRight - size.width() : screenLeft;
    return QPoint(x, anchor.Top());
}

bool HasRememberedPlace(int left, int top)
{
    return left != 0 || top != 0;
}
