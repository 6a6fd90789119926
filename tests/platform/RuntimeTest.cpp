#include "platform/ui/Runtime.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

// The test programs start through the same run-time as the program.
TEST(Runtime, GivesTheProgramAnIconThemeEvenOffscreen)
{
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("Adwaita"));
    EXPECT_EQ(QIcon::fallbackThemeName(), QStringLiteral("hicolor"));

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
