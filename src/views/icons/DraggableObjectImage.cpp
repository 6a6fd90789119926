#include "views/icons/DraggableObject.h"

#include "base/GraphicModule.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"
#include "platform/threads/CooperativeYield.h"
#include "views/icons/ObjectCanvasModule.h"

#include <algorithm>

namespace {
const Color kBlack = Color::FromRGB(0, 0, 0);
const Color kWhite = Color::FromRGB(255, 255, 255);
const Color kPill = Color::FromRGB(48, 117, 216);
const Color kHighlightMask = Color::FromRGB(196, 196, 196);
const Color kRimMask = Color::FromRGB(221, 221, 221);
const Color kLabelBoxMask = Color::FromRGB(253, 253, 253);
const int kScreenDepth = 32;
}

void DraggableObject::UpdateImage()
{
    PlainImage = BuildImage(false);
    SelectedImage = BuildImage(true);
}

void DraggableObject::SetUpLabel()
{
    const auto scratch = Picture::Create(1, 1, 32);
    Graphics &g = scratch->Graphics();
    g.TextFont = mFont;
    g.Bold = true;
    g.TextSize = mFontSize;

    const QString name = Name();
    const int limit = Truncate(mFontSize * 14.2);
    int w = Truncate(g.StringWidth(name));
    if (w <= limit) {
        LabelFirstLine = name;
        LabelFirstLineW = w;
        LabelSecondLine.clear();
    } else {
        qsizetype n = name.size();
        while (limit < w && n > 0) {
            --n;
            if (n > 0 && name.at(n - 1).isHighSurrogate())
                --n;   // never half a character
            LabelFirstLine = name.left(n);
            w = Truncate(g.StringWidth(LabelFirstLine) + 3);
            YieldToOtherThreads();
        }
        LabelFirstLineW = limit;
        const QString rest = name.mid(n).trimmed();
        LabelSecondLine = ObjectCanvasModule::TruncString(rest, limit, true, g.TextFont, g.TextSize);
    }

    LabelFirstLineX = Truncate((Width() - LabelFirstLineW) / 2.0);
    LabelFirstLineY = ImageHeight() + g.TextAscent() + 1;
    if (!LabelSecondLine.isEmpty()) {
        LabelSecondLineW = Truncate(g.StringWidth(LabelSecondLine) + 3);
        LabelSecondLineX = Truncate((Width() - LabelSecondLineW) / 2.0);
        LabelSecondLineY = LabelFirstLineY + g.TextHeight();
        LabelHeight = (g.TextHeight() + 1) * 2;
    } else {
        LabelHeight = g.TextHeight() + 1;
        LabelSecondLineW = 0;
        LabelSecondLineX = 0;
        LabelSecondLineY = 0;
    }
}

void DraggableObject::drawLabel(Graphics &g, int dx, int dy) const
{
    g.DrawString(LabelFirstLine, LabelFirstLineX + dx, LabelFirstLineY + dy);
    if (!LabelSecondLine.isEmpty())
        g.DrawString(LabelSecondLine, LabelSecondLineX + dx, LabelSecondLineY + dy);
}

PictureRef DraggableObject::BuildImage(bool selected)
{
    const PictureRef icon = GraphicModule::ScalePict(Image(), mWidth, mHeight, true, false, QString());
    SetUpLabel();
    const auto picture = Picture::Create(Width(), Height(), kScreenDepth);
    UpdateBackground(picture, selected);

    const int iconX = Truncate((Width() - mWidth) / 2.0);
    const int iconY = Truncate((ImageHeight() - mHeight) / 2.0);
    Graphics &g = picture->Graphics();
    if (icon)
        g.DrawPicture(icon, iconX, iconY);
    if (selected) {
        g.ForeColor = kWhite;
        g.TextFont = mFont;
        g.Bold = true;
        g.TextSize = mFontSize;
        drawLabel(g, 0, 0);
    }

    // The icon's shape joins the mask: darker by the icon's opacity.
    Graphics &mask = picture->Mask()->Graphics();
    if (icon) {
        const auto shape = Picture::Create(Width(), Height(), 16);
        shape->Graphics().ForeColor = kBlack;
        shape->Graphics().FillRect(0, 0, Width(), Height());
        Graphics &shapeMask = shape->Mask()->Graphics();
        shapeMask.ForeColor = kWhite;
        shapeMask.FillRect(0, 0, Width(), Height());
        shapeMask.DrawPicture(icon->Mask(), iconX, iconY);
        mask.DrawPicture(shape, 0, 0);
    }

    if (!selected) {
        const int h0 = mask.TextHeight();
        mask.ForeColor = kLabelBoxMask;
        mask.FillRect(LabelFirstLineX, ImageHeight(), LabelFirstLineW, h0);
        if (!LabelSecondLine.isEmpty())
            mask.FillRect(LabelSecondLineX, ImageHeight() + h0, LabelSecondLineW, h0);
        const bool coloured = mFontColor != kBlack;
        mask.ForeColor = kBlack;
        mask.TextFont = mFont;
        mask.Bold = coloured;
        mask.TextSize = mFontSize;
        drawLabel(mask, 0, 0);
        if (coloured) {
            drawLabel(mask, 1, 1);   // the shadow
            g.ForeColor = mFontColor;
            g.TextFont = mFont;
            g.Bold = true;
            g.TextSize = mFontSize;
            drawLabel(g, 0, 0);
        }
    }
    return picture;
}

void DraggableObject::UpdateBackground(const PictureRef &picture, bool selected)
{
    Graphics &g = picture->Graphics();
    Graphics &mask = picture->Mask()->Graphics();
    g.ForeColor = kBlack;
    g.FillRect(0, 0, Width(), Height());
    mask.ForeColor = kWhite;
    mask.FillRect(0, 0, Width(), Height());
    if (!selected)
        return;

    const int boxX = Truncate((Width() - ImageWidth()) / 2.0);
    const int ovalW = Truncate(ImageWidth() / 10.0);
    const int ovalH = Truncate(ImageHeight() / 10.0);
    g.ForeColor = kWhite;
    g.PenWidth = g.PenHeight = 2;
    g.DrawRoundRect(boxX, 0, ImageWidth(), ImageHeight(), ovalW, ovalH);
    g.ForeColor = kPill;
    g.FillRect(std::max(0, LabelFirstLineX - 6), ImageHeight() + 1, std::min(Width(), LabelFirstLineW + 11),
               LabelHeight);

    const int h0 = mask.TextHeight();
    mask.ForeColor = kHighlightMask;
    mask.FillRoundRect(Truncate((Width() - ImageWidth()) / 2.0 + 1), 1, ImageWidth() - 2, ImageHeight() - 2, ovalW,
                       ovalH);
    mask.ForeColor = kRimMask;
    mask.PenWidth = mask.PenHeight = 2;
    mask.DrawRoundRect(boxX, 0, ImageWidth(), ImageHeight(), ovalW, ovalH);
    mask.ForeColor = kBlack;
    mask.FillRoundRect(std::max(0, LabelFirstLineX - 5), ImageHeight() + 1, std::min(Width(), LabelFirstLineW + 10),
                       LabelHeight, h0, h0);
}
