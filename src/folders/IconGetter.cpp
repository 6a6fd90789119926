/*
 * Makes an item's icon picture and its mask by one of two routes: fixedSize copies a ready image
 * and mask of the asked size, while drawn has ItemIcon paint the icon and scales a mask to it. The
 * fixed test picks the route in Icon and Look; the methods for a set size don't ask it. Only the
 * Icon overload that takes a status goes through IconLooks, where it looks for a kept picture
 * before it makes one.
 */
#include "folders/IconGetter.h"

#include "folders/FoldersManagement.h"
#include "folders/IconLooks.h"
#include "base/GraphicModule.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/ItemIcon.h"

#include <sys/stat.h>

namespace {
constexpr int kDepth = 32;
constexpr int kMaskSource = 128;
}

namespace {
const FolderItem &itemOf(const FolderItemRef &item)
{
    if (!item)
        throw NilObjectException(QStringLiteral("IconGetter: no item"));
    return *item;
}
}

PictureRef IconGetter::SmallIcon(const FolderItemRef &item, bool enabled)
{
    return fixedSize(item, 16, enabled);
}

PictureRef IconGetter::BigIcon(const FolderItemRef &item, bool enabled)
{
    return fixedSize(item, 32, enabled);
}

// Unlike the other set sizes this one takes the drawn route, for a link or a locked item too.
PictureRef IconGetter::HugeIcon(const FolderItemRef &item, bool enabled)
{
    const FolderItem &file = itemOf(item);
    return drawn(ItemIcon(file), file, 64, enabled);
}

PictureRef IconGetter::ThumbNail(const FolderItemRef &item, bool enabled)
{
    return fixedSize(item, 128, enabled);
}

PictureRef IconGetter::IconImage(const FolderItemRef &item, int size)
{
    const FolderItem &file = itemOf(item);
    auto picture = Picture::Create(size, size, kDepth);
    picture->Graphics().DrawPicture(ItemIcon::IconImage(file, size), 0, 0);
    picture->Mask()->Graphics().DrawPicture(ItemIcon::IconMask(file, size), 0, 0);
    return picture;
}

PictureRef IconGetter::fixedSize(const FolderItemRef &item, int size, bool enabled)
{
    PictureRef picture = IconImage(item, size);
    return enabled ? picture : GraphicModule::DimPicture(picture);
}

PictureRef IconGetter::Icon(const FolderItemRef &item, int size, bool enabled)
{
    if (fixed(item))
        return fixedSize(item, size, enabled);
    const FolderItem &file = itemOf(item);
    return drawn(ItemIcon(file), file, size, enabled);
}

// Every item of one look shares the picture drawn for the first of them.
PictureRef IconGetter::Icon(const FolderItemRef &item, const FolderItem::Status &status, int size, bool enabled,
                            QString &look)
{
    if (fixed(item, status)) {
        look = lookKey(ItemIcon::LookNameOf(*item), true, size, enabled);
        if (PictureRef kept = IconLooks::Find(look))
            return kept;
        return IconLooks::Keep(look, fixedSize(item, size, enabled));
    }
    const FolderItem &file = itemOf(item);
    // One ItemIcon serves both steps: its name makes the key, and only when no picture is kept is
    // it moved into drawn.
    ItemIcon icon(file, status.Directory);
    look = lookKey(icon.LookName(), false, size, enabled);
    if (PictureRef kept = IconLooks::Find(look))
        return kept;
    return IconLooks::Keep(look, drawn(std::move(icon), file, size, enabled));
}

QString IconGetter::Look(const FolderItemRef &item, int size, bool enabled)
{
    // Asked first because it raises for a nil item, which the next line dereferences.
    const bool isFixed = fixed(item);
    return lookKey(ItemIcon::LookNameOf(*item), isFixed, size, enabled);
}

bool IconGetter::fixed(const FolderItemRef &item)
{
    return itemOf(item).Alias() || FoldersManagement::isLocked(item);
}

bool IconGetter::fixed(const FolderItemRef &item, const FolderItem::Status &status)
{
    return S_ISLNK(status.Mode) || FoldersManagement::isLocked(item, status);
}

// An enabled 32-pixel drawn icon with the name text gives "drawn enabled 32 text". The name goes
// last, so spaces in it cannot be taken for another field. With no name the key is empty, and
// IconLooks then neither finds nor keeps anything: the picture is made each time.
QString IconGetter::lookKey(const QString &name, bool fixed, int size, bool enabled)
{
    if (name.isEmpty())
        return {};
    const QString kind = fixed ? QStringLiteral("image") : QStringLiteral("drawn");
    const QString look = enabled ? QStringLiteral("enabled") : QStringLiteral("disabled");
    return kind + QLatin1Char(' ') + look + QLatin1Char(' ') + QString::number(size) + QLatin1Char(' ') + name;
}

PictureRef IconGetter::drawn(ItemIcon icon, const FolderItem &item, int size, bool enabled)
{
    auto picture = Picture::Create(size, size, kDepth);
    if (enabled)
        icon.DrawIcon(picture->Graphics(), 0, 0, size, size);
    else
        icon.DrawIcon(picture->Graphics(), 0, 0, size, size, 0, ItemIcon::kTransformDisabled);
    // The mask is taken at 128 and fitted to the whole picture: at size 32 each side shrinks to a
    // quarter.
    picture->Mask()->Graphics().DrawPicture(ItemIcon::IconMask(item, kMaskSource), 0, 0, size, size, 0, 0, kMaskSource,
                                            kMaskSource);
    return picture;
}
