#include "folders/ManagedFolder.h"
#include "platform/core/Exceptions.h"

#include "base/GraphicModule.h"
#include "folders/AwaitedTypes.h"
#include "folders/IconGetter.h"
#include "folders/IconLooks.h"
#include "platform/files/ContentTypes.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"

namespace {
constexpr int kDepth = 32;
// The icon size when none was asked for yet.
constexpr int kNoIconWidth = 64;
const Color kTranslucentGrey = Color::FromInteger(0x606060);
const Color kWhite = Color::FromInteger(0xFFFFFF);

// The icon-view sizes: 16, 32, or the largest for anything larger (and for
// nothing).
int iconSizeFor(int width, int height)
{
    const int s = std::max(width, height);
    if (s > 0 && s <= 16)
        return 16;
    if (s > 16 && s <= 32)
        return 32;
    return ManagedFolder::kLargestIcon;
}

struct BundleNames {
    const char *picture;
    const char *mask;
};

// The program's own pictures by selector: 1 big, 2 small, any other the large
// image.
BundleNames bySelector(int selector, BundleNames big, BundleNames small, BundleNames large)
{
    return selector == 1 ? big : selector == 2 ? small : large;
}
}

namespace {
// The key of the program's own picture of an item that cannot be found
// (IconLooks): every such record of one kind, visibility and size shows the
// same picture. Apart from the keys IconGetter makes.
QString missingLook(bool missing, bool folder, bool visible, int size)
{
    return (missing ? QStringLiteral("missing ") : QStringLiteral("generic "))
        + (folder ? QStringLiteral("folder ") : QStringLiteral("file "))
        + (visible ? QStringLiteral("shown ") : QStringLiteral("hidden ")) + QString::number(size);
}
}

int ManagedFolder::folderIconWidth() const
{
    return FolderIcon ? FolderIcon->Width() : kNoIconWidth;
}

// The look of the icon that SetFolderIcon would build now at that size, told
// without building it; empty when it cannot be told.
QString ManagedFolder::lookAt(int size)
{
    FolderItemRef item = Folder();
    if (item && item->Exists())
        return IconGetter().Look(item, size, true);
    return missingLook(FolderMissing && NoticeMissingFolder(), FolderKind == QLatin1String("Folder"), FolderVisible(),
                       size);
}

PictureRef ManagedFolder::Picture(int width, int height)
{
    const int size = iconSizeFor(width, height);
    if (!FolderIcon || FolderIcon->Width() != size)
        SetFolderIcon(size);
    return FolderVisible() ? FolderIcon : FolderIconDimmed;
}

void ManagedFolder::SetFolderIcon(int size)
{
    mIconSize = size;
    // Folder has just looked at the item: that look tells how to draw it.
    FolderItemRef item = Folder();
    if (item && mLook.Exists) {
        FolderIcon = IconGetter().Icon(item, mLook, size, true, mIconLook);
        awaitIconType(*item);
    } else if (!FolderIcon) {
        // An item that cannot be found shows the missing picture once the user
        // has been told, the generic one until then; a kept icon stays as it is.
        // Every record of one look shows one picture, as existing items do.
        const bool missing = FolderMissing && NoticeMissingFolder();
        mIconLook = missingLook(missing, FolderKind == QLatin1String("Folder"), FolderVisible(), size);
        FolderIcon = IconLooks::Find(mIconLook);
        if (!FolderIcon) {
            const PictureRef picture = missing ? MissingIcon(0) : GenericIcon(0);
            FolderIcon =
                IconLooks::Keep(mIconLook, GraphicModule::ScalePict(picture, size, size, true, false, QString()));
        }
    }
    FolderIconDimmed = FolderIcon ? IconLooks::DimmedOf(mIconLook, FolderIcon) : nullptr;
    mBigIcon.reset();
    mSmallIcon.reset();
}

// A file whose name gives no single type is drawn with the type its name
// gives first, or none, until a worker has read its contents (ItemIcon):
// the record is told then, and draws it again if that differs.
void ManagedFolder::awaitIconType(const FolderItem &item)
{
    if (FolderDirectory || !ContentTypes::OnGuiThread() || FolderItem::TypesByName(item.NameView()).size() == 1)
        return;
    const QString path = item.NativePath();
    if (!ContentTypes::Known(path))
        AwaitedTypes::Await(*this, path);
}

// Where the picture is opaque the copy is 159 of 255 opaque; where it is
// transparent the copy is too.
PictureRef ManagedFolder::TransparentMask(const PictureRef &picture)
{
    if (!picture)
        throw NilObjectException(QStringLiteral("ManagedFolder.TransparentMask"));
    const int w = picture->Width(), h = picture->Height();
    auto result = ::Picture::Create(w, h, kDepth);
    auto layer = ::Picture::Create(w, h, kDepth);
    result->Graphics().DrawPicture(picture, 0, 0);
    Graphics &grey = layer->Graphics();
    grey.ForeColor = kTranslucentGrey;
    grey.FillRect(0, 0, w, h);
    // A picture without a mask is opaque, as the layer's new mask already is.
    if (const PictureRef mask = picture->ExistingMask())
        layer->Mask()->Graphics().DrawPicture(mask, 0, 0);
    Graphics &resultMask = result->Mask()->Graphics();
    resultMask.ForeColor = kWhite;
    resultMask.FillRect(0, 0, w, h);
    resultMask.DrawPicture(layer, 0, 0);
    return result;
}

// Drawn once for every record that shows it (IconLooks).
PictureRef ManagedFolder::bundlePicture(const QString &name, const QString &maskName)
{
    const bool visible = FolderVisible();
    const QString look = QStringLiteral("own ") + name + QLatin1Char(' ') + maskName
        + (visible ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
    if (PictureRef kept = IconLooks::Find(look))
        return kept;
    const PictureRef colour = ::Picture::Named(QStringLiteral("items/") + name);
    if (!colour)
        return nullptr;
    auto picture = ::Picture::Create(colour->Width(), colour->Height(), kDepth);
    picture->Graphics().DrawPicture(colour, 0, 0);
    if (const PictureRef mask = ::Picture::Named(QStringLiteral("items/") + maskName))
        picture->Mask()->Graphics().DrawPicture(mask, 0, 0);
    return IconLooks::Keep(look, visible ? picture : GraphicModule::DimPicture(picture));
}

PictureRef ManagedFolder::GenericIcon(int selector)
{
    const BundleNames names = FolderKind == QLatin1String("Folder")
        ? bySelector(selector, {"BigFolderIcon", "BigFolderIconMask"}, {"SmallFolderIcon", "SmallFolderIconMask"},
                     {"FolderImage", "FolderImageMask"})
        : bySelector(selector, {"BigFileIcon", "BigFileIconMask"}, {"SmallFileIcon", "SmallFileIconMask"},
                     {"FileIcon", "FileIconMask"});
    return bundlePicture(QLatin1String(names.picture), QLatin1String(names.mask));
}

PictureRef ManagedFolder::MissingIcon(int selector)
{
    const BundleNames names = FolderKind == QLatin1String("Folder")
        ? bySelector(selector, {"BigMissingFolderIcon", "BigMissingFolderIconMask"},
                     {"SmallMissingFolderIcon", "SmallMissingFolderIconMask"}, {"MissingFolder", "MissingFolderMask"})
        : bySelector(selector, {"BigMissingFileIcon", "BigFileIconMask"}, {"SmallMissingFileIcon", "SmallFileIconMask"},
                     {"FileMissingIcon", "FileIconMask"});
    return bundlePicture(QLatin1String(names.picture), QLatin1String(names.mask));
}

PictureRef ManagedFolder::SmallIcon()
{
    if (!mSmallIcon) {
        FolderItemRef item = Folder();
        if (item && item->Exists()) {
            mSmallIcon = IconGetter().SmallIcon(item, FolderVisible());
            awaitIconType(*item);
        } else {
            mSmallIcon = FolderMissing && NoticeMissingFolder() ? MissingIcon(2) : GenericIcon(2);
        }
    }
    return mSmallIcon;
}

PictureRef ManagedFolder::BigIcon()
{
    if (!mBigIcon) {
        FolderItemRef item = Folder();
        if (item && item->Exists()) {
            mBigIcon = IconGetter().BigIcon(item, FolderVisible());
            awaitIconType(*item);
        } else {
            mBigIcon = FolderMissing && NoticeMissingFolder() ? MissingIcon(1) : GenericIcon(1);
        }
    }
    return mBigIcon;
}
