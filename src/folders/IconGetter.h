#pragma once

#include "platform/files/FolderItem.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/ItemIcon.h"

// Draws the desktop's icon of a file or folder at a size, in the normal look
// or in the disabled one (enabled false). Made for one request and dropped.
// A nil item raises NilObjectException.
class IconGetter {
public:
    PictureRef SmallIcon(const FolderItemRef &item, bool enabled);   // 16 pixels
    PictureRef BigIcon(const FolderItemRef &item, bool enabled);     // 32 pixels
    PictureRef HugeIcon(const FolderItemRef &item, bool enabled);    // 64 pixels
    PictureRef ThumbNail(const FolderItemRef &item, bool enabled);   // 128 pixels
    // The icon's image and mask at that size.
    PictureRef IconImage(const FolderItemRef &item, int size);
    // Any size: a link or a locked item from its icon image (lightened when
    // disabled); any other item drawn by the theme, in its disabled look when
    // not enabled, with the mask of the 128-pixel icon scaled to the size.
    PictureRef Icon(const FolderItemRef &item, int size, bool enabled);
    // The same for an item just looked at (FolderItem::Look), which tells
    // whether it is a link, locked or a folder; with the key of its look (see
    // Look) in `look`: one picture for every item of that look (IconLooks),
    // drawn for the first.
    PictureRef Icon(const FolderItemRef &item, const FolderItem::Status &status, int size, bool enabled, QString &look);
    // What Icon draws for the item, told without drawing it: two items of the
    // same key get the same picture. Empty when it cannot be told.
    QString Look(const FolderItemRef &item, int size, bool enabled);

private:
    PictureRef fixedSize(const FolderItemRef &item, int size, bool enabled);
    static PictureRef drawn(ItemIcon icon, const FolderItem &item, int size, bool enabled);
    static bool fixed(const FolderItemRef &item);
    static bool fixed(const FolderItemRef &item, const FolderItem::Status &status);
    static QString lookKey(const QString &name, bool fixed, int size, bool enabled);
};
