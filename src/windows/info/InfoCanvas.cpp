#include "windows/info/InfoCanvas.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"

#include <QStringList>
#include <algorithm>

InfoCanvas::InfoCanvas(ControlHolder holder) : ScrollableCanvas(holder)
{
    SetAccessibleRole(AccessibleRole::Grouping);
}

void InfoCanvas::RaiseOpen()
{
    Data = NewDictionary();
    Event_Open();
}

void InfoCanvas::setLabelFont(Graphics &g) const
{
    g.TextFont = LabelFont;
    g.TextSize = LabelFontSize;
    g.Bold = LabelBold;
    g.Italic = LabelItalic;
    g.Underline = LabelUnderline;
}

void InfoCanvas::setValueFont(Graphics &g) const
{
    g.TextFont = TextFont;
    g.TextSize = TextFontSize;
    g.Bold = false;
    g.Italic = false;
    g.Underline = false;
}

int InfoCanvas::MaxLabelWidth(Graphics &g)
{
    setLabelFont(g);
    int w = 0;
    for (const Variant &key : Data->Keys())
        w = Truncate(std::max(double(w), g.StringWidth(key.StringValue() + QLatin1Char(' '))));
    return w;
}

// Each baseline lies a third of a line below the bottom of the value before
// it; the first one line below the top.
int InfoCanvas::Draw(Graphics &g)
{
    if (!Data || Data->Count() == 0)
        return 0;
    const int u = AlignLabels ? MaxLabelWidth(g) : 0;
    int y = Truncate(g.TextHeight() - g.TextHeight() / 3.0);
    mLines.clear();
    for (const Variant &key : Data->Keys()) {
        y = Truncate(y + g.TextHeight() / 3.0);
        const int lineTop = y - Truncate(g.TextHeight());
        setLabelFont(g);
        const QString label = key.StringValue();
        const double labelWidth = g.StringWidth(label + QLatin1Char(' '));
        const int labelX = AlignLabels ? Truncate(u - labelWidth) : 0;
        const int valueX = AlignLabels ? u : Truncate(labelWidth);
        g.DrawString(label, labelX, y, 0);
        const int wrap = Width() - 8 - valueX;
        setValueFont(g);
        const QString value = Data->Value(key).StringValue();
        g.DrawString(value, valueX, y, wrap);
        y = Truncate(y + std::max(g.TextHeight(), g.StringHeight(value, wrap)));
        mLines.emplace_back(std::max(0, lineTop), y - std::max(0, lineTop));
    }
    return y;
}

// A measuring pass into a 1 x 1 picture finds the height, so that the picture
// is made once at its final size. The render draws into a picture of its own
// and publishes it in p only once it is complete: nothing can replace the
// picture it draws into.
void InfoCanvas::RefreshImage()
{
    PictureRef picture = Picture::Create(1, 1, 32);
    const int h = Draw(picture->Graphics());
    if (h > 0) {
        picture = Picture::Create(std::max(1, Width()), h, 32);
        mInk = TextColor();
        Graphics &g = picture->Graphics();
        g.ForeColor = mInk;
        g.FillRect(0, 0, picture->Width(), picture->Height());
        Graphics &mask = picture->Mask()->Graphics();
        mask.ForeColor = Color::FromRGB(255, 255, 255);
        mask.FillRect(0, 0, picture->Width(), picture->Height());
        mask.ForeColor = Color::FromRGB(0, 0, 0);
        Draw(mask);
    }
    p = std::move(picture);
    scHeight = h;
    if (!Data || Data->Count() == 0)
        mLines.clear();
    NotifyAccessibleParts();
    NotifyAccessibleName();
    if (HolderComposites())
        Invalidate(true);
    else
        Refresh(true);
}

void InfoCanvas::Paint(Graphics &g)
{
    if (!p)
        return;
    // The palette changed since the render: the ink takes its text colour.
    if (const Color ink = TextColor(); !(ink == mInk)) {
        mInk = ink;
        Graphics &picture = p->Graphics();
        picture.ForeColor = ink;
        picture.FillRect(0, 0, p->Width(), p->Height());
    }
    g.DrawPicture(p, 0, scTop);
}

QString InfoCanvas::entryText(int index) const
{
    const Variant key = Data->Key(index);
    return key.StringValue() + QLatin1Char(' ') + Data->Value(key).StringValue();
}

QString InfoCanvas::AccessibleText() const
{
    const QString name = AccessibleName();
    if (!name.isEmpty() || !Data)
        return name;
    QStringList entries;
    for (int i = 0; i < Data->Count(); ++i)
        entries << entryText(i);
    return entries.join(QStringLiteral("; "));
}

int InfoCanvas::AccessiblePartCount() const
{
    return Data ? Data->Count() : 0;
}

AccessiblePart InfoCanvas::AccessiblePartAt(int index) const
{
    AccessiblePart part;
    if (!Data || index < 0 || index >= Data->Count())
        return part;
    part.role = AccessibleRole::StaticText;
    part.name = entryText(index);
    part.width = Width();
    if (std::size_t(index) < mLines.size()) {
        part.top = mLines[std::size_t(index)].first + scTop;
        part.height = mLines[std::size_t(index)].second;
    }
    return part;
}
