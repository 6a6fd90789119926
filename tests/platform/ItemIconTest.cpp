/*
 * Checks that files and folders on disk are given the desktop theme's icon for their content type,
 * by comparing pixels. Each file case writes a small file into a temporary folder, makes an item
 * from its path, and compares the item's colour picture and mask with the theme's icon at the same
 * size. A file's type may be known only after a worker has read it, so that comparison is repeated
 * until it holds or the wait ends.
 */
#include "platform/files/FolderItem.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/ItemIcon.h"
#include "support/EventWaiting.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
constexpr int kSize = 32;

QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The item's icon against the theme's icon of that name at the same size: the
// mask everywhere, the colours where the icon is opaque.
::testing::AssertionResult IsThemeIcon(const FolderItem &item, const QString &name)
{
    if (!QIcon::hasThemeIcon(name))
        return ::testing::AssertionFailure() << "the theme has no " << name.toStdString();
    const QImage theme = QIcon::fromTheme(name).pixmap(kSize, kSize).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage colour = ItemIcon::IconImage(item, kSize)->Plane().convertToFormat(QImage::Format_RGB32);
    const QImage mask = ItemIcon::IconMask(item, kSize)->Plane().convertToFormat(QImage::Format_RGB32);
    // QIcon may return a pixmap smaller than the size asked for, so the sizes are compared before
    // pixels are paired by position.
    if (theme.size() != colour.size())
        return ::testing::AssertionFailure() << "the theme's icon has another size";
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const QRgb t = theme.pixel(x, y);
            // The mask is the alpha turned round: an opaque pixel (255) expects black (0), a clear
            // one (0) expects white (255).
            if (qGray(mask.pixel(x, y)) != 255 - qAlpha(t))
                return ::testing::AssertionFailure() << "mask differs at " << x << ", " << y;
            if (qAlpha(t) == 255 && (colour.pixel(x, y) & 0xFFFFFF) != (t & 0xFFFFFF))
                return ::testing::AssertionFailure() << "colour differs at " << x << ", " << y;
        }
    return ::testing::AssertionSuccess();
}
}

TEST(ItemIconTest, AFileGetsTheThemeIconOfItsContentType)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char *name;
        QByteArray content;
        const char *icon;
    } cases[] = {
        {"photo.png", pngBytes(), "image-x-generic"},
        {"run", "#!/bin/sh\necho ready\n", "text-x-script"},
        {"table.csv", "name,size\nnotes,12\n", "text-x-generic"},
        {"track.mp3", QByteArray("ID3\x03\0\0\0\0\0\0", 10), "audio-x-generic"},
    };
    for (const auto &c : cases) {
        QFile file(dir.filePath(QLatin1String(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        // Closing flushes the bytes to the file before the item is made from its path.
        file.close();
        // A name that gives no type has its contents read by a worker: the
        // icon is that of their type once read.
        const FolderItemRef item = FolderItem::FromPath(file.fileName());
        EXPECT_TRUE(WaitFor([&] { return bool(IsThemeIcon(*item, QLatin1String(c.icon))); }))
            << c.name << ": " << IsThemeIcon(*item, QLatin1String(c.icon)).message();
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Photos")));
    // No wait here: a folder's icon has to be right at the first call.
    EXPECT_TRUE(IsThemeIcon(*FolderItem::FromPath(dir.filePath(QStringLiteral("Photos"))), QStringLiteral("folder")));
}
