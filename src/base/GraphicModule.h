#pragma once

#include "platform/graphics/Picture.h"

#include <QString>

class Graphics;

// Stateless picture functions of the item icons, the views and the skinned
// controls. Each works only on its arguments and on the new pictures it makes.
// Pictures carry grey masks (white transparent, black opaque); drawing one
// composites it through its mask.
namespace GraphicModule {

// The picture fitted into width x height. The picture itself (no copy) when it
// already has the target width and at most the target height, or the target
// height and at most the target width. Otherwise a new 32-bit picture with the
// source, and its mask, drawn stretched over the whole target, or with
// keepAspect as large as fits (enlarging too) at the top-left corner, or
// centred with centre. The format "PICT", "JPEG" or "GRPH" (in any case) then
// passes the result through GetPict, GetJpeg or GetGraphicPict; any other
// format leaves it. Nil gives nil.
PictureRef ScalePict(const PictureRef &picture, int width, int height, bool keepAspect, bool centre,
                     const QString &format);

// A new copy of the picture with every colour moved a little more than half-way
// towards white and the same transparency. The picture is not changed.
PictureRef DimPicture(const PictureRef &picture);

// Draws the rubber band spanning from (x, y) to (x + width, y + height),
// whichever way it was dragged: a faint dark fill with a stronger light frame.
// Nothing for a width or height of 0.
void DimRect(Graphics &g, int x, int y, int width, int height);

// Copies every pixel of source whose mask is not white, with its mask value,
// into destination at (x, y) onward; nothing is blended. Points outside the
// destination are skipped. Yields to the other threads after every pixel and
// every row.
void Copy(const PictureRef &destination, const PictureRef &source, int x, int y);

// The width in whole pixels of the text in that font and size (0: the font's
// default size).
int TextWidth(const QString &text, const QString &font, int size);

// The picture written to a temporary picture file (PNG, which keeps the mask)
// or JPEG file and read back; nil for nil or a file that cannot be read back;
// the picture itself when no temporary file can be made.
PictureRef GetPict(const PictureRef &picture);
PictureRef GetJpeg(const PictureRef &picture);

// The picture when it has a drawing context; otherwise a new 32-bit picture
// with it drawn at (0, 0) (its mask is not carried over). Nil gives nil.
PictureRef GetGraphicPict(const PictureRef &picture);

}   // namespace GraphicModule
