/*
 * Checks what program start leaves in Qt's process-wide state: the icon theme, the image formats,
 * the application's names and the wrapped widget style. The tests set none of this up themselves,
 * so they depend on the test program having gone through that start first. Two of them guard one
 * arrangement from both sides: a menu bar must load no image plug-in when it is made, and the
 * arrow icons put off for that must still look like the base style's.
 */
#include "platform/ui/Runtime.h"

#include <QApplication>
#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <gtest/gtest.h>

#include <cstring>
#include <link.h>

// The test programs start through the same run-time as the program.
TEST(Runtime, GivesTheProgramAnIconThemeEvenOffscreen)
{
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("Adwaita"));
    EXPECT_EQ(QIcon::fallbackThemeName(), QStringLiteral("hicolor"));

    // The theme names can be set with no theme files present, so an icon is also looked up and
    // drawn.
    const QIcon folder = QIcon::fromTheme(QStringLiteral("folder"));
    ASSERT_FALSE(folder.isNull());
    EXPECT_FALSE(folder.pixmap(32, 32).isNull());
}

TEST(Runtime, LoadsScalableIcons)
{
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("svg"));

    // A scalable icon of the theme draws at any size.
    const QIcon symbolic = QIcon::fromTheme(QStringLiteral("folder-symbolic"));
    ASSERT_FALSE(symbolic.isNull());
    EXPECT_EQ(symbolic.pixmap(64, 64).width(), 64);

    // QIcon draws an SVG through an icon engine, QImage through an image format plug-in. Reading a
    // file straight into a QImage covers the second way.
    QDirIterator it(QStringLiteral("/usr/share/icons/Adwaita/scalable"), {QStringLiteral("*.svg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext());
    EXPECT_FALSE(QImage(it.next()).isNull());
}

TEST(Runtime, NamesTheInstalledDesktopEntry)
{
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("com.tessary.Shadebox"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Shadebox"));
}

namespace {
int loadedImagePlugins()
{
    int count = 0;
    // Walks the shared objects loaded into the process and counts those whose path has the image
    // plug-in folder in it.
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/imageformats/"))
                ++*static_cast<int *>(data);
            // Zero lets the walk go on; any other value would end it at this object.
            return 0;
        },
        &count);
    return count;
}
}

// Reading a picture by its file's name loads every image plug-in Qt has; a
// menu bar's overflow arrow is read only when it is first drawn.
TEST(Runtime, MakesAMenuBarWithoutLoadingImagePlugins)
{
    // Compared with a count taken here and not with zero, since tests run earlier in the same
    // process may have loaded plug-ins already.
    const int before = loadedImagePlugins();
    QMainWindow window;
    auto *bar = new QMenuBar(&window);
    bar->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Open"));
    window.setMenuBar(bar);
    window.resize(400, 300);
    EXPECT_GT(bar->heightForWidth(window.width()), 0);
    EXPECT_EQ(loadedImagePlugins(), before);
}

// The arrows, read late, are the style's own.
TEST(Runtime, KeepsTheStylesOverflowArrows)
{
    // The style must be a proxy, because baseStyle() supplies the unwrapped icons to compare with.
    const auto *proxy = qobject_cast<const QProxyStyle *>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    for (const QStyle::StandardPixmap arrow :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        SCOPED_TRACE(int(arrow));
        const QIcon late = QApplication::style()->standardIcon(arrow);
        const QIcon own = proxy->baseStyle()->standardIcon(arrow);
        ASSERT_FALSE(own.isNull());
        EXPECT_FALSE(late.isNull());
        EXPECT_EQ(late.availableSizes(), own.availableSizes());
        for (const int size : {16, 32}) {
            const QImage drawn = late.pixmap(size, size).toImage();
            EXPECT_FALSE(drawn.isNull());
            EXPECT_EQ(drawn, own.pixmap(size, size).toImage());
        }
    }
}
