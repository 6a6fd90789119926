/*
 * Builds the picture and data of a drag and hands both to the SystemDrag it owns, which Drag then
 * starts. The text constructor renders its own picture and mask, while SetImage copies a given
 * pair; both record the picture's size in w and h. Pictures and data have to be set before Drag is
 * called.
 */
#include "views/icons/DragPictItem.h"

#include "platform/graphics/Graphics.h"
#include "platform/ui/SystemDrag.h"

#include <cmath>

DragPictItem::DragPictItem() : mDrag(std::make_unique<SystemDrag>()) {}

DragPictItem::DragPictItem(const PictureRef &picture, const PictureRef &mask, int offsetX, int offsetY) : DragPictItem()
{
    SetImage(picture, mask, offsetX, offsetY);
}

DragPictItem::DragPictItem(const QString &text, const QString &font, int size, const QString &flavor, bool onlyPrivate)
    : DragPictItem()
{
    // A one-pixel picture, made only for its Graphics: the text must be measured before the real
    // picture can be sized.
    const PictureRef scratch = Picture::Create(1, 1);
    Graphics &measure = scratch->Graphics();
    measure.TextFont = font;
    measure.TextSize = size;
    const int width = int(std::trunc(measure.StringWidth(text) + 4));
    const int height = measure.StringHeight(text, width) + 4;
    const PictureRef picture = Picture::Create(width, height);
    picture->Graphics().ForeColor = Color::FromRGB(0, 0, 0);
    picture->Graphics().FillRect(0, 0, width, height);
    // In the mask white is transparent and black opaque. The picture is black throughout, so the
    // text drawn in black on a white mask leaves just the letters visible.
    Graphics &mask = picture->Mask()->Graphics();
    mask.ForeColor = Color::FromRGB(255, 255, 255);
    mask.FillRect(0, 0, width, height);
    mask.ForeColor = Color::FromRGB(0, 0, 0);
    mask.TextFont = font;
    mask.TextSize = size;
    mask.DrawString(text, 2, mask.TextHeight());
    AddFlavorDataAsString(0, flavor, text, onlyPrivate);
    w = width;
    h = height;
    // The offsets are negative because the picture starts left of and above the pointer: 100 by 30
    // pixels gives (-20, -10).
    mDrag->SetImage(picture->ToQImage(), -(width / 5), -(height / 3));
}

DragPictItem::~DragPictItem() = default;

void DragPictItem::SetImage(const PictureRef &picture, const PictureRef &mask, int offsetX, int offsetY)
{
    // Without a picture the size and the image set earlier stay as they are.
    if (!picture)
        return;
    // A copy carries the mask: the given one, or its own all black (opaque) for none.
    const PictureRef shown = Picture::Create(picture->Width(), picture->Height());
    shown->Graphics().DrawPicture(picture, 0, 0);
    shown->Mask();
    if (mask)
        shown->Mask()->Graphics().DrawPicture(mask, 0, 0);
    w = shown->Width();
    h = shown->Height();
    mDrag->SetImage(shown->ToQImage(), offsetX, offsetY);
}

void DragPictItem::SetText(const QString &text)
{
    mDrag->SetText(text);
}

void DragPictItem::SetPicture(const PictureRef &picture)
{
    mDrag->SetPicture(picture);
}

void DragPictItem::SetFolderItem(const FolderItemRef &file)
{
    mDrag->AddFile(file);
}

void DragPictItem::AddFlavorDataAsString(int id, const QString &type, const QString &data, bool onlyPrivate)
{
    // Tested first, so that a private flavour named "TEXT" stays private instead of becoming the
    // drag's plain text. Only private flavours use id.
    if (onlyPrivate)
        mDrag->AddPrivateFlavor(id, type, data.toUtf8());
    else if (type == QLatin1String("TEXT"))
        mDrag->SetText(data);
    else
        mDrag->AddPublicFlavor(type, data.toUtf8());
}

bool DragPictItem::Drag(int left, int top)
{
    (void)left, (void)top;   // the picture's offset from the pointer already places it
    return mDrag->Start();
}
