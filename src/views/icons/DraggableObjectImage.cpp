#include "views/icons/DraggableObject.h"

#include "base/GraphicModule.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"

#include <algorithm>
#include <memory>

namespace {
const Color kBlack = Color::FromRGB(0, 0, 0);
const Color kWhite = Color::FromRGB(255, 255, 255);
const Color kPill = Color::FromRGB(48, 117, 216);
const Color kHighlightMask = Color::FromRGB(196, 196, 196);
const Color kRimMask = Color::FromRGB(221, 221, 221);
const Color kLabelBoxMask = Color::FromRGB(253, 253, 253);
const int kScreenDepth = 32;

// What a look is drawn from, copied from the item when its looks are made,
// so that a look drawn later shows the item as it was then.
struct LookSource {
    PictureRef icon;   // the model's picture, before scaling
    int iconWidth = 0, iconHeight = 0;
    int width = 0, height = 0, imageWidth = 0, imageHeight = 0;
    QString font;
    int fontSize = 0;
    Color fontColor;
    QString firstLine, secondLine;
    int firstLineX = 0, firstLineY = 0, firstLineW = 0;
    int secondLineX = 0, secondLineY = 0, secondLineW = 0;
    int labelX = 0, labelW = 0;   // the wider line's box, which the highlight spans
    int labelHeight = 0;
};

LookSource lookSourceOf(const DraggableObject &item, const PictureRef &icon)
{
    return {.icon = icon,
            .iconWidth = item.mWidth,
            .iconHeight = item.mHeight,
            .width = item.Width(),
            .height = item.Height(),
            .imageWidth = item.ImageWidth(),
            .imageHeight = item.ImageHeight(),
            .font = item.mFont,
            .fontSize = item.mFontSize,
            .fontColor = item.mFontColor,
            .firstLine = item.LabelFirstLine,
            .secondLine = item.LabelSecondLine,
            .firstLineX = item.LabelFirstLineX,
            .firstLineY = item.LabelFirstLineY,
            .firstLineW = item.LabelFirstLineW,
            .secondLineX = item.LabelSecondLineX,
            .secondLineY = item.LabelSecondLineY,
            .secondLineW = item.LabelSecondLineW,
            .labelX = Truncate((item.Width() - item.LabelWidth()) / 2.0),
            .labelW = item.LabelWidth(),
            .labelHeight = item.LabelHeight};
}

void drawLabelOf(const LookSource &s, Graphics &g, int dx, int dy)
{
    g.DrawString(s.firstLine, s.firstLineX + dx, s.firstLineY + dy);
    if (!s.secondLine.isEmpty())
        g.DrawString(s.secondLine, s.secondLineX + dx, s.secondLineY + dy);
}

void paintBackground(const LookSource &s, const PictureRef &picture, bool selected)
{
    Graphics &g = picture->Graphics();
    Graphics &mask = picture->Mask()->Graphics();
    g.ForeColor = kBlack;
    g.FillRect(0, 0, s.width, s.height);
    mask.ForeColor = kWhite;
    mask.FillRect(0, 0, s.width, s.height);
    if (!selected)
        return;

    const int boxX = Truncate((s.width - s.imageWidth) / 2.0);
    const int ovalW = Truncate(s.imageWidth / 10.0);
    const int ovalH = Truncate(s.imageHeight / 10.0);
    g.ForeColor = kWhite;
    g.PenWidth = g.PenHeight = 2;
    g.DrawRoundRect(boxX, 0, s.imageWidth, s.imageHeight, ovalW, ovalH);
    g.ForeColor = kPill;
    g.FillRect(std::max(0, s.labelX - 6), s.imageHeight + 1, std::min(s.width, s.labelW + 11), s.labelHeight);

    const int h0 = mask.TextHeight();
    mask.ForeColor = kHighlightMask;
    mask.FillRoundRect(Truncate((s.width - s.imageWidth) / 2.0 + 1), 1, s.imageWidth - 2, s.imageHeight - 2, ovalW,
                       ovalH);
    mask.ForeColor = kRimMask;
    mask.PenWidth = mask.PenHeight = 2;
    mask.DrawRoundRect(boxX, 0, s.imageWidth, s.imageHeight, ovalW, ovalH);
    mask.ForeColor = kBlack;
    mask.FillRoundRect(std::max(0, s.labelX - 5), s.imageHeight + 1, std::min(s.width, s.labelW + 10), s.labelHeight,
                       h0, h0);
}

PictureRef drawLook(const LookSource &s, bool selected)
{
    const PictureRef icon = GraphicModule::ScalePict(s.icon, s.iconWidth, s.iconHeight, true, false, QString());
    const auto picture = Picture::Create(s.width, s.height, kScreenDepth);
    paintBackground(s, picture, selected);

    const int iconX = Truncate((s.width - s.iconWidth) / 2.0);
    const int iconY = Truncate((s.imageHeight - s.iconHeight) / 2.0);
    Graphics &g = picture->Graphics();
    if (icon)
        g.DrawPicture(icon, iconX, iconY);
    if (selected) {
        g.ForeColor = kWhite;
        g.TextFont = s.font;
        g.Bold = true;
        g.TextSize = s.fontSize;
        drawLabelOf(s, g, 0, 0);
    }

    // The icon's shape joins the mask: darker by the icon's opacity. Black
    // through the icon's mask, drawn where the icon is: around it the shape
    // is transparent and leaves the mask as it is.
    Graphics &mask = picture->Mask()->Graphics();
    if (icon) {
        const auto shape = Picture::Create(icon->Width(), icon->Height(), 16);
        shape->Graphics().ForeColor = kBlack;
        shape->Graphics().FillRect(0, 0, icon->Width(), icon->Height());
        shape->Mask()->Graphics().DrawPicture(icon->Mask(), 0, 0);
        mask.DrawPicture(shape, iconX, iconY);
    }

    if (!selected) {
        const int h0 = mask.TextHeight();
        mask.ForeColor = kLabelBoxMask;
        mask.FillRect(s.firstLineX, s.imageHeight, s.firstLineW, h0);
        if (!s.secondLine.isEmpty())
            mask.FillRect(s.secondLineX, s.imageHeight + h0, s.secondLineW, h0);
        const bool coloured = s.fontColor != kBlack;
        mask.ForeColor = kBlack;
        mask.TextFont = s.font;
        mask.Bold = coloured;
        mask.TextSize = s.fontSize;
        drawLabelOf(s, mask, 0, 0);
        if (coloured) {
            drawLabelOf(s, mask, 1, 1);   // the shadow
            g.ForeColor = s.fontColor;
            g.TextFont = s.font;
            g.Bold = true;
            g.TextSize = s.fontSize;
            drawLabelOf(s, g, 0, 0);
        }
    }
    return picture;
}
}

// The looks are drawn when first shown or asked for, from the item as it is
// now: a long list costs only its labels' layout until it is shown.
// An item that still shows the same name at the same size and font keeps its
// label as laid out, and with the same icon too, its looks: a hide or show
// changes the icon's picture and nothing more, and the watch's report of
// that rename changes nothing at all.
void DraggableObject::UpdateImage()
{
    const QString name = Name();
    const LabelKey label{name, mFont, mFontSize, mWidth, mHeight};
    const bool sameLabel = PlainImage && label == mLabelKey;
    if (!sameLabel)
        setUpLabel(name);
    const PictureRef icon = Image();
    if (sameLabel && icon == mLookIcon && mFontColor == mLookColor)
        return;
    mLabelKey = label;
    mLookIcon = icon;
    mLookColor = mFontColor;
    // One copy serves both looks.
    const auto source = std::make_shared<const LookSource>(lookSourceOf(*this, icon));
    PlainImage = Picture::WhenUsed(source->width, source->height, [source] { return drawLook(*source, false); });
    SelectedImage = Picture::WhenUsed(source->width, source->height, [source] { return drawLook(*source, true); });
}

void DraggableObject::SetUpLabel()
{
    setUpLabel(Name());
}

int DraggableObject::LabelLimit(int fontSize)
{
    return Truncate(fontSize * 14.2);
}

// The name is read once by the caller: for a managed item it is a look at
// the file. Each line's box is as wide as its own text and centred, so a
// label of two lines takes the room its words need and no more.
void DraggableObject::setUpLabel(const QString &name)
{
    // Only measured in: one serves every label laid out on this thread.
    thread_local const PictureRef scratch = Picture::Create(1, 1, 32);
    Graphics &g = scratch->Graphics();
    g.TextFont = mFont;
    g.Bold = true;
    g.TextSize = mFontSize;

    LabelName = name;
    const TwoLineText lines = g.TwoLines(name, LabelLimit(mFontSize), kLabelLineMargin);
    LabelFirstLine = lines.First;
    LabelSecondLine = lines.Second;
    if (LabelSecondLine.isEmpty()) {
        LabelFirstLineW = Truncate(lines.Width);
        LabelSecondLineW = 0;
    } else {
        LabelFirstLineW = Truncate(lines.FirstWidth + kLabelLineMargin);
        LabelSecondLineW = Truncate(lines.SecondWidth + kLabelLineMargin);
    }

    LabelFirstLineX = Truncate((Width() - LabelFirstLineW) / 2.0);
    LabelFirstLineY = ImageHeight() + g.TextAscent() + 1;
    if (!LabelSecondLine.isEmpty()) {
        LabelSecondLineX = Truncate((Width() - LabelSecondLineW) / 2.0);
        LabelSecondLineY = LabelFirstLineY + g.TextHeight();
        LabelHeight = (g.TextHeight() + 1) * 2;
    } else {
        LabelHeight = g.TextHeight() + 1;
        LabelSecondLineX = 0;
        LabelSecondLineY = 0;
    }
}

PictureRef DraggableObject::BuildImage(bool selected)
{
    SetUpLabel();
    return drawLook(lookSourceOf(*this, Image()), selected);
}

void DraggableObject::UpdateBackground(const PictureRef &picture, bool selected)
{
    paintBackground(lookSourceOf(*this, nullptr), picture, selected);
}
