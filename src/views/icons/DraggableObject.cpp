/*
 * Joins a model to its place and looks in a view: names, pictures, sort values and row data are
 * asked of the model, while position, icon size and font are kept here. The geometry methods
 * derive the item's box from these, and Hit, InSight and Draw all rely on that box. Setters that
 * change the appearance store the new value first and then call UpdateImage, which works from the
 * stored fields.
 */
#include "views/icons/DraggableObject.h"

#include "folders/ItemList.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"
#include "platform/graphics/RGBSurface.h"

#include <algorithm>

namespace {
const Color kWhite = Color::FromRGB(255, 255, 255);
}

DraggableObject::DraggableObject(DragObjectRef model) : DragObject(std::move(model))
{
    // A virtual call in a constructor runs this class's version, not an override in a derived
    // class.
    UpdateImage();
}

// Both looks stay null until the view has them made; until then CheckPixel finds nothing to hit.
DraggableObject::DraggableObject(DragObjectRef model, LaidOutByView) : DragObject(std::move(model)) {}

int DraggableObject::Width() const
{
    // The label gets 5 pixels on either side; a label narrower than the icon box less 10 leaves
    // the width to the box.
    return std::max(LabelWidth() + 10, ImageWidth());
}

int DraggableObject::Height() const
{
    return ImageHeight() + LabelHeight + 1;
}

int DraggableObject::ImageWidth() const
{
    // The default icon size of 32 gives 37.2, hence a box of 37 pixels.
    return Truncate(mWidth * 1.1 + 2);
}

int DraggableObject::ImageHeight() const
{
    return Truncate(mHeight * 1.1 + 2);
}

int DraggableObject::ActualLeft() const
{
    // Centres the icon box in the item: with Left 100, a width of 80 and a box of 37, the picture
    // starts at 100 - 21.5, cut to 78.
    return Truncate(Left - (Width() - ImageWidth()) / 2.0);
}

PictureRef DraggableObject::Image() const
{
    if (PictureRef picture = DragObject->Picture(mWidth, mHeight))
        return picture;
    return Picture::Named(QStringLiteral("items/Globe"));
}

void DraggableObject::SetImage(const PictureRef &picture)
{
    DragObject->SetPicture(picture ? picture : Picture::Named(QStringLiteral("items/Globe")));
}

QString DraggableObject::Name() const
{
    return DragObject->Name();
}

void DraggableObject::SetName(const QString &name)
{
    DragObject->SetName(name);
}

void DraggableObject::SetFont(const QString &font)
{
    mFont = font;
    UpdateImage();
}

void DraggableObject::SetFontSize(int size)
{
    mFontSize = size;
    UpdateImage();
}

void DraggableObject::SetFontColor(Color color)
{
    mFontColor = color;
    UpdateImage();
}

bool DraggableObject::Hit(int x, int y, bool selected)
{
    const int dx = x - ActualLeft();
    const int dy = y - Top;
    // The cheap box test comes first, so the mask is read only for points inside the item.
    if (0 < dx && dx < Width() && 0 < dy && dy < Height())
        return CheckPixel(dx, dy, selected);
    return false;
}

bool DraggableObject::CheckPixel(int x, int y, bool selected)
{
    const PictureRef look = ActualImage(selected);
    if (!look || x < 0 || y < 0 || x >= look->Width() || y >= look->Height())
        return false;
    // Any mask colour but pure white counts as a hit, so partly transparent edges can be clicked
    // too.
    return look->Mask()->RGBSurface().Pixel(x, y) != kWhite;
}

void DraggableObject::Size(int width, int height)
{
    mWidth = width;
    mHeight = height;
    UpdateImage();
}

void DraggableObject::SetIcon(const PictureRef &picture)
{
    SetImage(picture);
    UpdateImage();
}

bool DraggableObject::InSight(QSize sight, int x, int y) const
{
    const int px = x + ActualLeft();
    const int py = y + Top;
    // Strict comparisons: an item that merely touches an edge of the surface is out of sight.
    return px + Width() > 0 && px < sight.width() && py + Height() > 0 && py < sight.height();
}

void DraggableObject::Draw(Graphics &g, int x, int y, bool selected)
{
    if (InSight(QSize(g.Width(), g.Height()), x, y))
        g.DrawPicture(ActualImage(selected), x + ActualLeft(), y + Top);
}

void DraggableObject::DoubleClick(ItemList &document)
{
    document.OpenEntry(*this, DragObject, false);
}

Variant DraggableObject::SortData(int key)
{
    const Variant value = DragObject->SortData(key);
    // Items without a value for this key sort by their vertical position.
    if (value.IsNull())
        return Variant(Top);
    return value;
}

bool DraggableObject::CancelRemove(ItemList &document)
{
    return document.KeepsEntry(*this, DragObject);
}

void DraggableObject::OpenKey(ItemList &document)
{
    document.OpenEntry(*this, DragObject, true);
}

DictionaryRef DraggableObject::ListData()
{
    if (DictionaryRef data = DragObject->ListData())
        return data;
    auto data = std::make_shared<Dictionary>();
    data->SetValue(QStringLiteral("Name"), Name());
    return data;
}

int DraggableObject::SortIndex(const QString &label)
{
    return DragObject->SortIndex(label);
}

PictureRef DraggableObject::SmallIcon()
{
    return DragObject->SmallIcon();
}

PictureRef DraggableObject::BigIcon()
{
    return DragObject->BigIcon();
}
