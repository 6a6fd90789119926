/*
 * Checks the table of file types: the semicolon-separated list of image type names, the register
 * that InitFileTypes fills, and single rows with their extensions and Mac codes. The tests that
 * read the register or a type's properties call InitFileTypes first, which may be done repeatedly.
 * The order of the name list and the order of declaration must agree, because one is compared with
 * the other.
 */
#include "base/CommonTypes.h"
#include "base/ImageFileTypes.h"
#include "base/InitFileTypes.h"
#include "platform/files/FileType.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

TEST(FileTypes, AllNamesTheImageTypesInTheirOrder)
{
    const QString all = ImageFileTypes::All();
    // The exact length notices a name that was changed or misspelt while the number of names
    // stayed at 22.
    EXPECT_EQ(all.size(), 288);
    EXPECT_TRUE(all.endsWith(QLatin1Char(';')));
    EXPECT_EQ(ImageFileTypes::All(), all);
    // The closing semicolon would give an empty last part, so empty parts are skipped.
    EXPECT_EQ(all.split(QLatin1Char(';'), Qt::SkipEmptyParts).size(), 22);
}

TEST(FileTypes, StartUpDeclaresTheImageTypesThenTheCommonOnes)
{
    InitFileTypes();
    InitFileTypes();   // declaring again replaces, never duplicates

    QStringList names;
    for (const auto &type : FileType::Declared())
        names << type->Name;
    // The expected order is built from the name list itself, so a type added to only one of the
    // two places fails here.
    QStringList expected = ImageFileTypes::All().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    expected << "AppType"
             << "AnyType"
             << "application/prefs";
    EXPECT_EQ(names, expected);

    for (const auto &type : FileType::Declared()) {
        // Mac type and creator codes are four characters long; shorter ones are padded, as "IEF "
        // is with a space.
        EXPECT_EQ(type->MacType.size(), 4) << type->Name.toStdString();
        EXPECT_EQ(type->MacCreator.size(), 4) << type->Name.toStdString();
    }
}

TEST(FileTypes, TheCommonTypesAndSomeImageRows)
{
    InitFileTypes();
    ASSERT_TRUE(CommonTypes::pany);
    EXPECT_EQ(CommonTypes::pany->Name, QStringLiteral("AnyType"));
    EXPECT_TRUE(CommonTypes::pany->Extensions.isEmpty());
    EXPECT_EQ(CommonTypes::pany->MacType, QStringLiteral("????"));
    EXPECT_EQ(CommonTypes::pany->MacCreator, QStringLiteral("????"));

    auto app = FileType::Find(QStringLiteral("AppType"));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->Extensions, QStringLiteral(".app"));
    EXPECT_EQ(app->MacType, QStringLiteral("APPL"));

    auto prefs = CommonTypes::pApplicationPrefs;
    EXPECT_EQ(prefs->Name, QStringLiteral("application/prefs"));
    EXPECT_EQ(prefs->Extensions, QStringLiteral(".prefs;.pref;.inf"));
    EXPECT_EQ(prefs->MacType, QStringLiteral("pref"));
    EXPECT_EQ(prefs->MacCreator, QStringLiteral("ZAZI"));

    EXPECT_EQ(ImageFileTypes::pImageJpeg->Extensions, QStringLiteral(".jfif;.jpe;.jpeg;.jpg"));
    EXPECT_EQ(ImageFileTypes::pimageIef->MacType, QStringLiteral("IEF "));
    EXPECT_EQ(ImageFileTypes::pImageXRgb->MacType, QStringLiteral(".SGI"));
    EXPECT_EQ(ImageFileTypes::pImageXXwd->Extensions, QStringLiteral(".x10;.x11;.xwd"));

    // Shared codes and extensions, as declared.
    QMap<QString, int> macTypes, extensions;
    // Holds the addresses of all 22 image properties, so each is read in the loop, after
    // InitFileTypes has set it.
    for (const auto *property :
         {&ImageFileTypes::pImageGif,        &ImageFileTypes::pimageIef,      &ImageFileTypes::pImageJp2,
          &ImageFileTypes::pImageJpeg,       &ImageFileTypes::pimagePict,     &ImageFileTypes::pImagePng,
          &ImageFileTypes::pImageTiff,       &ImageFileTypes::pimageXbmp,     &ImageFileTypes::pimageXfits,
          &ImageFileTypes::pImageXMacpaint,  &ImageFileTypes::pimageXmacpict, &ImageFileTypes::pimageXpbm,
          &ImageFileTypes::pimageXpgm,       &ImageFileTypes::pImageXPict,    &ImageFileTypes::pimageXportablePixmap,
          &ImageFileTypes::pImageXQuicktime, &ImageFileTypes::pImageXRgb,     &ImageFileTypes::pimageXsgi,
          &ImageFileTypes::pimageXtarga,     &ImageFileTypes::pimageXxbitmap, &ImageFileTypes::pImageXXpm,
          &ImageFileTypes::pImageXXwd}) {
        ASSERT_TRUE(*property);
        ++macTypes[(*property)->MacType];
        for (const QString &ext : (*property)->Extensions.split(QLatin1Char(';')))
            ++extensions[ext];
    }
    // A type code does not identify one image type: three of them declare PICT, so a search by
    // code alone has several answers. The same goes for the extensions below.
    EXPECT_EQ(macTypes.value("PICT"), 3);
    EXPECT_EQ(macTypes.value("PPGM"), 3);
    EXPECT_EQ(macTypes.value(".SGI"), 2);
    for (const char *ext : {".pict", ".pic", ".pct", ".mac", ".rgb"})
        EXPECT_GT(extensions.value(QLatin1String(ext)), 1) << ext;
}
