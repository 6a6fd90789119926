#include "platform/ui/ItemIcon.h"

#include "platform/files/ContentTypes.h"
#include "platform/files/FolderItem.h"
#include "platform/graphics/Graphics.h"

#include <QMimeDatabase>
#include <QStringList>
#include <QPainter>
#include <unordered_map>

namespace {
QIcon findThemeIcon(const QStringList &names)
{
    for (const QString &name : names)
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    return {};
}

// Every file of one type asks for the same names: the theme is searched once
// for them, and again only under another theme. Each thread keeps its own,
// as icons are made on the thread that asks.
QIcon firstThemeIcon(const QStringList &names)
{
    thread_local std::unordered_map<QString, QIcon> found;
    const QString key = QIcon::themeName() + QLatin1Char('\n') + QIcon::fallbackThemeName() + QLatin1Char('\n')
        + names.join(QLatin1Char('\n'));
    if (const auto known = found.find(key); known != found.end())
        return known->second;
    return found.emplace(key, findThemeIcon(names)).first->second;
}

// The type database holds one lock for every question, and the workers that
// read files' contents hold it for each file they match: each thread keeps
// the few types it named, so that the GUI thread making the icons of an add
// does not wait on them for each item.
QMimeType typeNamed(const QString &name)
{
    static const QMimeDatabase db;
    thread_local std::unordered_map<QString, QMimeType> named;
    if (const auto known = named.find(name); known != named.end())
        return known->second;
    return named.emplace(name, db.mimeTypeForName(name)).first->second;
}

// The file's content type: the one its name alone gives, as its kind was told
// (kept per name), else what its contents tell (ContentTypes). The GUI
// thread does not read them: until a worker has, the icon is that of the
// type the name gives first, or of data of no known type; so is the icon of
// a file whose contents cannot be read, which is not asked for again.
QMimeType typeOf(const FolderItem &item)
{
    const QStringList named = FolderItem::TypesByName(item.NameView());
    if (named.size() == 1)
        if (QMimeType type = typeNamed(named.first()); type.isValid())
            return type;
    const QString path = item.NativePath();
    std::optional<ContentTypes::Type> read;
    if (!ContentTypes::OnGuiThread())
        read = ContentTypes::Read(path);
    else if (read = ContentTypes::Known(path); !read)
        ContentTypes::Ask(path);
    if (read && !read->Unreadable)
        return typeNamed(read->Name);
    return typeNamed(named.isEmpty() ? ContentTypes::Unknown().Name : named.first());
}

QIcon folderThemeIcon()
{
    return firstThemeIcon({QStringLiteral("folder"), QStringLiteral("inode-directory")});
}

QIcon typeThemeIcon(const QString &iconName, const QString &genericIconName)
{
    return firstThemeIcon(
        {iconName, genericIconName, QStringLiteral("text-x-generic"), QStringLiteral("application-x-generic")});
}

QIcon fileThemeIcon()
{
    return typeThemeIcon(QString(), QString());
}

// The theme's icon of the item: a folder's, or that of the file's content type
// (its own icon, else its type's generic one, else a plain file's).
QIcon themeIcon(const FolderItem &item, bool directory)
{
    if (directory)
        return folderThemeIcon();
    const QMimeType type = typeOf(item);
    return typeThemeIcon(type.iconName(), type.genericIconName());
}

// The program's own picture of a file or folder, drawn with its mask; made
// once for each, as every item without a theme icon shows one of the two.
QIcon makeOwnIcon(bool folder);

QIcon ownIcon(bool folder)
{
    static const QIcon file = makeOwnIcon(false);
    static const QIcon directory = makeOwnIcon(true);
    return folder ? directory : file;
}

QIcon makeOwnIcon(bool folder)
{
    const QString name = folder ? QStringLiteral("items/FolderImage") : QStringLiteral("items/FileIcon");
    const QString maskName = folder ? QStringLiteral("items/FolderImageMask") : QStringLiteral("items/FileIconMask");
    const PictureRef colour = Picture::Named(name);
    const PictureRef mask = Picture::Named(maskName);
    if (!colour)
        return {};
    QImage image = colour->ToQImage().convertToFormat(QImage::Format_ARGB32);
    if (mask) {
        const QImage grey = mask->ToQImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height() && y < grey.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            const auto *g = reinterpret_cast<const QRgb *>(grey.constScanLine(y));
            for (int x = 0; x < image.width() && x < grey.width(); ++x)
                row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), 255 - qGray(g[x]));
        }
    }
    return QIcon(QPixmap::fromImage(image));
}

// The look name of the program's own picture: apart from every theme name.
QString ownLookName(bool folder)
{
    return folder ? QStringLiteral(":items/FolderImage") : QStringLiteral(":items/FileIcon");
}

PictureRef planeOf(const QImage &image, bool mask)
{
    auto picture = Picture::Create(image.width(), image.height());
    QImage &plane = picture->Plane();
    for (int y = 0; y < image.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(plane.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = 255 - qAlpha(in[x]);
            out[x] = mask ? qRgb(grey, grey, grey) : (in[x] | 0xFF000000u);
        }
    }
    return picture;
}
}

ItemIcon::ItemIcon(const FolderItem &item) : ItemIcon(item, item.Directory()) {}

ItemIcon::ItemIcon(const FolderItem &item, bool directory) : mIcon(themeIcon(item, directory))
{
    if (mIcon.isNull()) {
        mIcon = ownIcon(directory);
        mOwnName = ownLookName(directory);
    }
}

QString ItemIcon::LookName() const
{
    return mOwnName.isEmpty() ? mIcon.name() : mOwnName;
}

QString ItemIcon::LookNameOf(const FolderItem &item)
{
    const bool directory = item.Directory();
    const QIcon icon = themeIcon(item, directory);
    return icon.isNull() ? ownLookName(directory) : icon.name();
}

// The icon drawn centred into a transparent image of that size, with straight
// (not premultiplied) colours.
QImage ItemIcon::render(int width, int height, QIcon::Mode mode) const
{
    return render(mIcon, width, height, mode);
}

QImage ItemIcon::render(const QIcon &icon, int width, int height, QIcon::Mode mode)
{
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        icon.paint(&painter, image.rect(), Qt::AlignCenter, mode);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

void ItemIcon::LoadThemeAhead(int step)
{
    // The theme's own index is read when it is first searched, and the index
    // of each theme it inherits when a name is first looked for there: a
    // plain file's icon has the first read, a name that no theme has has them
    // all read.
    if (step == 0) {
        fileThemeIcon();
        return;
    }
    if (step == 1) {
        QIcon::hasThemeIcon(QStringLiteral("shadebox-nowhere"));
        return;
    }
    // The sizes an item's icon is drawn at first: the icon view's own and the
    // mask's (IconGetter); the theme may keep each in a file of another kind.
    constexpr int kSizes[] = {32, 128};
    const int drawn = step - 2;
    if (drawn < 0 || drawn >= kThemeAheadSteps - 2)
        return;
    const int size = kSizes[drawn % 2];
    render(drawn < 2 ? fileThemeIcon() : folderThemeIcon(), size, size, QIcon::Normal);
}

void ItemIcon::DrawIcon(Graphics &g, int x, int y, int width, int height)
{
    DrawIcon(g, x, y, width, height, 0, 0);
}

void ItemIcon::DrawIcon(Graphics &g, int x, int y, int width, int height, int /*alignment*/, int transform)
{
    if (width <= 0 || height <= 0)
        return;
    const QIcon::Mode mode = transform == kTransformDisabled ? QIcon::Disabled : QIcon::Normal;
    g.DrawPicture(Picture::FromQImage(render(width, height, mode)), x, y);
}

PictureRef ItemIcon::IconImage(const FolderItem &item, int size)
{
    return planeOf(ItemIcon(item).render(size, size, QIcon::Normal), false);
}

PictureRef ItemIcon::IconMask(const FolderItem &item, int size)
{
    return planeOf(ItemIcon(item).render(size, size, QIcon::Normal), true);
}
