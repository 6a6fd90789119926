#include "app/App.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/RGBSurface.h"

#include <gtest/gtest.h>

TEST(AppIcon, TheCopyCarriesTheIconAndItsMask)
{
    const PictureRef icon = App::CopyAppIcon();
    ASSERT_NE(icon, nullptr);
    const PictureRef original = Picture::Named(QStringLiteral("AppIcon"));
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(icon->Width(), original->Width());
    EXPECT_EQ(icon->Height(), original->Height());
    ASSERT_TRUE(icon->HasMask());
    // The corners lie outside the rounded tile: transparent. The middle is opaque.
    EXPECT_EQ(icon->Mask()->RGBSurface().Pixel(0, 0), Color::FromRGB(255, 255, 255));
    EXPECT_EQ(icon->Mask()->RGBSurface().Pixel(32, 32), Color::FromRGB(0, 0, 0));
    EXPECT_EQ(icon->RGBSurface().Pixel(32, 45), original->RGBSurface().Pixel(32, 45));
}

// The alerts' icon is made when first asked for, not at the launch; made late,
// it is still the copy, mask and all.
TEST(AppIcon, TheApplicationGivesItsAlertsTheCopy)
{
    App app;
    const PictureRef shown = app.ApplicationIcon();
    ASSERT_NE(shown, nullptr);
    const PictureRef copy = App::CopyAppIcon();
    EXPECT_TRUE(Picture::PixelsEqual(*shown, *copy));
    ASSERT_TRUE(shown->HasMask());
    EXPECT_TRUE(Picture::PixelsEqual(*shown->Mask(), *copy->Mask()));
}
