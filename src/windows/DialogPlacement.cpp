#include "windows/DialogPlacement.h"

#include "base/WindowPlacement.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <QMargins>
#include <QRect>
#include <algorithm>
#include <vector>

namespace {
// Room left between a palette and its anchor for the window manager's borders.
constexpr int kPaletteGap = 12;

// A window's frame with what the window manager and its menu bar add.
QRect frameOf(const Window &w)
{
    return w.Bounds().marginsAdded(w.FrameMargins());
}

// The frames of the floating windows on the screen, but for the one placed.
std::vector<QRect> shownPalettes(const Window &placed)
{
    std::vector<QRect> frames;
    const Application *app = Application::Current();
    for (int i = 0; app && i < app->WindowCount(); ++i) {
        const Window *w = app->WindowAt(i);
        if (w != &placed && w->WindowKind() == Window::Kind::Floating && w->IsOpen() && w->Visible())
            frames.push_back(frameOf(*w));
    }
    return frames;
}

// The frame moved the least to lie in the area, as the window's fitting will
// move it (its top-left corner first where it is larger).
QRect onto(const QRect &area, QRect frame)
{
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    return frame;
}

long long overlap(const QRect &place, const std::vector<QRect> &others)
{
    long long covered = 0;
    for (const QRect &other : others) {
        const QRect common = place.intersected(other);
        covered += (long long)common.width() * common.height();
    }
    return covered;
}

// The first place that covers neither the floating windows shown nor the
// anchor; else the first that covers no floating window; else the one that
// covers the least of them.
QRect bestPlace(const std::vector<QRect> &places, const std::vector<QRect> &others, const QRect &anchor)
{
    for (const QRect &place : places)
        if (overlap(place, others) == 0 && !place.intersects(anchor))
            return place;
    return *std::min_element(places.begin(), places.end(), [&others](const QRect &a, const QRect &b) {
        return overlap(a, others) < overlap(b, others);
    });
}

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

QPoint PlaceBeside(const Window &anchor, const Window &palette, QSize size, PaletteSide preferred)
{
    const Screen s = Screen::At(WindowPlacement::CurrentScreen(anchor));
    QRect area(s.AvailableLeft, s.AvailableTop, s.AvailableWidth, s.AvailableHeight);
    if (area.isEmpty())
        area = QRect(s.Left, s.Top, s.Width, s.Height);
    const QMargins m = palette.FrameMargins();
    const QRect anchorFrame = frameOf(anchor);
    const std::vector<QRect> others = shownPalettes(palette);

    // The places to try, as frames, best first.
    const QSize frame = size.grownBy(m);
    const int top = anchor.Top() - m.top();
    const bool wantsRight = preferred == PaletteSide::Right;
    const int right = anchor.Left() + anchor.Width() + kPaletteGap - m.left();
    const int left = anchor.Left() - kPaletteGap - size.width() - m.left();
    std::vector<QRect> places;
    for (const int x : {wantsRight ? right : left, wantsRight ? left : right})
        places.emplace_back(QPoint(x, top), frame);
    for (const QRect &other : others) {
        places.emplace_back(QPoint(other.right() + 1 + kPaletteGap, other.top()), frame);
        places.emplace_back(QPoint(other.left() - kPaletteGap - frame.width(), other.top()), frame);
        places.emplace_back(QPoint(other.left(), other.bottom() + 1 + kPaletteGap), frame);
    }
    for (const int x : {wantsRight ? area.right() + 1 - frame.width() : area.left(),
                        wantsRight ? area.left() : area.right() + 1 - frame.width()})
        places.emplace_back(QPoint(x, top), frame);
    for (QRect &place : places)
        place = onto(area, place);

    const QRect chosen = bestPlace(places, others, anchorFrame);
    return chosen.topLeft() + QPoint(m.left(), m.top());
}

bool HasRememberedPlace(int left, int top)
{
    return left != 0 || top != 0;
}

void PlacePalette(Window &palette, const Window *anchor, QPoint remembered, QSize size, PaletteSide preferred,
                  const ValidatePlace &validate)
{
    if (HasRememberedPlace(remembered.x(), remembered.y()) || !anchor) {
        validate(palette, remembered.x(), remembered.y(), size.width(), size.height());
        if (!anchor || overlap(frameOf(palette), shownPalettes(palette)) == 0)
            return;
    }
    const QPoint beside = PlaceBeside(*anchor, palette, size, preferred);
    validate(palette, beside.x(), beside.y(), size.width(), size.height());
}
