/*
 * Checks which icon a ManagedFolder record shows in each state: present, hidden, missing or a
 * link. Records hand out pictures through Picture(), SmallIcon() and BigIcon(), and the tests
 * compare them with pictures got directly from IconGetter or put together from the program's own
 * "items/" images. Comparing two PictureRefs asks whether the same object was reused, while
 * SamePixels and PixelsEqual compare what is drawn. Masks run opposite to alpha: 0 is opaque and
 * 255 is transparent. Much depends on the order of calls, since a record keeps an icon it has
 * already drawn and uses it after the item is gone.
 */
#include "FolderTestSupport.h"

#include "folders/FolderResult.h"
#include "base/GraphicModule.h"
#include "folders/IconGetter.h"
#include "folders/ManagedFolder.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/RGBSurface.h"
#include "support/PictureFixtures.h"

#include <QDir>
#include <QFile>
#include <functional>

using namespace PictureFixtures;
using ItemIcons = FolderFixture;

namespace {
// A picture of the program with its mask, as the records draw them.
PictureRef bundle(const QString &name, const QString &mask)
{
    const PictureRef colour = Picture::Named(QStringLiteral("items/") + name);
    const PictureRef grey = Picture::Named(QStringLiteral("items/") + mask);
    // Both parts are needed: without its mask the picture would count as opaque all over and match
    // nothing a record draws.
    if (!colour || !grey)
        return nullptr;
    // Colour and mask are drawn into a new picture, so the named images stay unchanged for the
    // next caller.
    auto picture = Picture::Create(colour->Width(), colour->Height());
    picture->Graphics().DrawPicture(colour, 0, 0);
    picture->Mask()->Graphics().DrawPicture(grey, 0, 0);
    return picture;
}

PictureRef scaled(const PictureRef &picture, int size)
{
    // Goes through the program's own scaler, so the expected pixels get the same rounding as those
    // of the record.
    return GraphicModule::ScalePict(picture, size, size, true, false, QString());
}

int maskGrey(const PictureRef &p, int x, int y)
{
    // A mask is grey, with equal channels, so red alone gives its value.
    return p->Mask()->RGBSurface().Pixel(x, y).Red;
}

// A real icon has a shape: some of it opaque, some of it transparent.
::testing::AssertionResult HasShape(const PictureRef &p)
{
    if (!p)
        return ::testing::AssertionFailure() << "no picture";
    // One fully opaque and one fully transparent pixel are enough. Greys between them, such as
    // smoothed edges, count for neither side.
    bool opaque = false, clear = false;
    for (int y = 0; y < p->Height(); ++y)
        for (int x = 0; x < p->Width(); ++x) {
            const int g = maskGrey(p, x, y);
            opaque = opaque || g == 0;
            clear = clear || g == 255;
        }
    if (opaque && clear)
        return ::testing::AssertionSuccess();
    // If an opaque pixel was seen, the transparent one is what was lacking; otherwise no pixel
    // reached 0.
    return ::testing::AssertionFailure() << "the mask is " << (opaque ? "all opaque" : "never opaque");
}
}

TEST(ItemIconPictures, EveryPictureOfTheProgramIsThere)
{
    // The pictures come in three sizes: 16 for the small list icon, 32 for the big one and 128 as
    // the source for scaling. The missing-file pictures have no masks in this table because they
    // are used with the masks of the ordinary file icons, while missing folders have their own.
    const struct {
        const char *name;
        int size;
    } pictures[] = {
        {"BigFileIcon", 32},
        {"BigFileIconMask", 32},
        {"SmallFileIcon", 16},
        {"SmallFileIconMask", 16},
        {"FileIcon", 128},
        {"FileIconMask", 128},
        {"BigMissingFileIcon", 32},
        {"SmallMissingFileIcon", 16},
        {"FileMissingIcon", 128},
        {"BigFolderIcon", 32},
        {"BigFolderIconMask", 32},
        {"SmallFolderIcon", 16},
        {"SmallFolderIconMask", 16},
        {"FolderImage", 128},
        {"FolderImageMask", 128},
        {"BigMissingFolderIcon", 32},
        {"BigMissingFolderIconMask", 32},
        {"SmallMissingFolderIcon", 16},
        {"SmallMissingFolderIconMask", 16},
        {"MissingFolder", 128},
        {"MissingFolderMask", 128},
    };
    for (const auto &p : pictures) {
        const PictureRef picture = Picture::Named(QStringLiteral("items/") + QLatin1String(p.name));
        // Stops here on a missing picture, because the size checks below dereference it.
        ASSERT_TRUE(picture) << p.name;
        EXPECT_EQ(picture->Width(), p.size) << p.name;
        EXPECT_EQ(picture->Height(), p.size) << p.name;
    }
}

TEST_F(ItemIcons, TheIconViewAsksForOneOfThreeSizes)
{
    auto record = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("a.txt")));
    const struct {
        // The larger side chooses the size: 1 to 16 gives 16, 17 to 32 gives 32, and anything else
        // gives 128. So 20 x 10 gives 32 and 17 x 0 still gives 32, while 32 x 33 is just over the
        // limit. Zero and negative sizes fall through to 128 instead of failing.
        int width, height, size;
    } cases[] = {{16, 16, 16},  {1, 1, 16},  {20, 10, 32},  {17, 0, 32},  {32, 32, 32},
                 {32, 33, 128}, {0, 0, 128}, {-5, -5, 128}, {500, 2, 128}};
    for (const auto &c : cases) {
        const PictureRef icon = record->Picture(c.width, c.height);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->Width(), c.size) << c.width << " x " << c.height;
        EXPECT_EQ(icon->Height(), c.size) << c.width << " x " << c.height;
    }
}

TEST_F(ItemIcons, FilesAndFoldersGetTheDesktopsIcons)
{
    auto file = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("notes.txt")));
    auto folder = std::make_shared<ManagedFolder>(MakeFolder(QStringLiteral("Photos")));
    const PictureRef fileIcon = file->Picture(32, 32);
    const PictureRef folderIcon = folder->Picture(32, 32);
    EXPECT_TRUE(HasShape(fileIcon));
    EXPECT_TRUE(HasShape(folderIcon));
    // Guards against one fallback icon being returned for both kinds, which would still pass the
    // shape checks.
    EXPECT_FALSE(Picture::PixelsEqual(*fileIcon, *folderIcon));
    // The theme has a folder icon, so the program's own picture is not used.
    EXPECT_FALSE(Picture::PixelsEqual(*folderIcon, *scaled(bundle("FolderImage", "FolderImageMask"), 32)));
    for (const auto &record : {file, folder}) {
        EXPECT_EQ(record->SmallIcon()->Width(), 16);
        EXPECT_EQ(record->BigIcon()->Width(), 32);
        EXPECT_TRUE(HasShape(record->SmallIcon()));
        EXPECT_TRUE(HasShape(record->BigIcon()));
    }
}

TEST_F(ItemIcons, AHiddenItemIsTranslucentInTheIconViewAndLightenedInTheList)
{
    FolderItemRef item = MakeFile(QStringLiteral("secret.txt"));
    auto record = std::make_shared<ManagedFolder>(item);
    ASSERT_EQ(record->Hide(false), FolderResult::Done);
    const PictureRef shown = record->Picture(32, 32);
    // A hidden record holds two pictures: FolderIcon stays the full one and FolderIconDimmed is
    // the translucent copy that Picture() returns.
    ASSERT_EQ(shown, record->FolderIconDimmed);
    const PictureRef plain = record->FolderIcon;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int g = maskGrey(plain, x, y);
            // Only the two ends of the mask are checked. Opaque pixels become 0x60, partly
            // see-through, and keep their colour; transparent pixels stay at 255. Greys in between
            // are covered by the TransparentMask test.
            if (g == 0) {
                EXPECT_EQ(maskGrey(shown, x, y), 0x60) << x << "," << y;
                EXPECT_EQ(shown->RGBSurface().Pixel(x, y), plain->RGBSurface().Pixel(x, y));
            } else if (g == 255) {
                EXPECT_EQ(maskGrey(shown, x, y), 255) << x << "," << y;
            }
        }
    // The item is taken from the record again because hiding renamed it. The list icons are
    // lightened in colour by DimPicture, unlike the icon view, which changes the mask.
    FolderItemRef hidden = record->Folder();
    EXPECT_TRUE(SamePixels(*record->SmallIcon(), *GraphicModule::DimPicture(IconGetter().SmallIcon(hidden, true))));
    EXPECT_TRUE(SamePixels(*record->BigIcon(), *GraphicModule::DimPicture(IconGetter().BigIcon(hidden, true))));
}

TEST_F(ItemIcons, TheIconIsBuiltOncePerSize)
{
    auto record = std::make_shared<ManagedFolder>(MakeFolder(QStringLiteral("Music")));
    const PictureRef first = record->Picture(32, 32);
    // 20 falls in the same size step as 32, so the very same object must come back and not merely
    // an equal one.
    EXPECT_EQ(record->Picture(20, 20), first);
    const PictureRef small = record->SmallIcon();
    EXPECT_EQ(record->SmallIcon(), small);
    // 100 asks for the 128 step, which replaces the kept icon. The list icons are dropped with it
    // and built again on the next request.
    const PictureRef large = record->Picture(100, 100);
    EXPECT_NE(large, first);
    EXPECT_EQ(large->Width(), 128);
    EXPECT_NE(record->SmallIcon(), small) << "a new size drops the list icons";
}

TEST_F(ItemIcons, AMissingItemKeepsItsIconUntilTheUserIsToldAndGetsItBackWhenFound)
{
    // For each kind, the 128 picture for the icon view and the 32 picture for the list, each with
    // the mask it is drawn with. Files borrow the masks of their ordinary icons.
    const struct {
        bool folder;
        const char *picture, *mask, *big, *bigMask;
    } kinds[] = {{false, "FileMissingIcon", "FileIconMask", "BigMissingFileIcon", "BigFileIconMask"},
                 {true, "MissingFolder", "MissingFolderMask", "BigMissingFolderIcon", "BigMissingFolderIconMask"}};
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.folder ? "folder" : "file");
        const QString name = kind.folder ? QStringLiteral("gone") : QStringLiteral("gone.txt");
        FolderItemRef item = kind.folder ? MakeFolder(name) : MakeFile(name);
        auto record = std::make_shared<ManagedFolder>(item);
        // Drawing once before the removal gives the record an icon to keep. Without it the generic
        // picture would appear instead.
        const PictureRef before = record->Picture(32, 32);
        ASSERT_TRUE(kind.folder ? QDir(Path(name)).removeRecursively() : QFile::remove(Path(name)));
        // Looking the item up is what makes the record find out that it is gone. That alone sets
        // FolderMissing but does not count as telling the user.
        record->GetFolder();
        ASSERT_TRUE(record->FolderMissing);

        EXPECT_TRUE(SamePixels(*record->Picture(32, 32), *before)) << "not told yet: the last icon stays";
        // Trying to open the item tells the user, and from here on the missing picture replaces
        // the kept icon. The icon view scales it down from 128, while the list uses the 32 picture
        // as it is.
        EXPECT_EQ(record->OpenInFinder(), FolderResult::Missing);
        ASSERT_TRUE(record->NoticeMissingFolder());
        EXPECT_TRUE(SamePixels(*record->Picture(32, 32), *scaled(bundle(kind.picture, kind.mask), 32)));
        EXPECT_TRUE(SamePixels(*record->BigIcon(), *bundle(kind.big, kind.bigMask)));

        // An item made again under the same name is found by RefreshFolder(), which also takes
        // back the notice, so a later loss would be announced anew.
        kind.folder ? (void)MakeFolder(name) : (void)MakeFile(name);
        EXPECT_TRUE(record->RefreshFolder());
        EXPECT_FALSE(record->NoticeMissingFolder());
        EXPECT_TRUE(SamePixels(*record->Picture(32, 32), *before));
    }
}

TEST_F(ItemIcons, AnAbsentItemWithoutAnIconGetsTheGenericPicture)
{
    for (const bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "visible" : "hidden");
        const QString name = visible ? QStringLiteral("plain.txt") : QStringLiteral(".dotted.txt");
        auto record = std::make_shared<ManagedFolder>(MakeFile(name));
        ASSERT_EQ(record->FolderVisible(), visible);
        // Picture() has not been called yet, so the record has no icon to fall back on and must
        // use the generic file picture.
        ASSERT_TRUE(QFile::remove(Path(name)));
        PictureRef generic = bundle(QStringLiteral("FileIcon"), QStringLiteral("FileIconMask"));
        PictureRef small = bundle(QStringLiteral("SmallFileIcon"), QStringLiteral("SmallFileIconMask"));
        if (!visible) {
            // For a hidden item the steps have a fixed order: the picture is lightened at 128,
            // then scaled to 32, and only then made translucent. FolderIcon is compared after the
            // second step and the returned picture after the third. The list icon is only
            // lightened, since it already has its size.
            generic = GraphicModule::DimPicture(generic);
            small = GraphicModule::DimPicture(small);
        }
        const PictureRef expected = scaled(generic, 32);
        const PictureRef shown = record->Picture(32, 32);
        EXPECT_TRUE(record->FolderMissing);
        EXPECT_TRUE(SamePixels(*record->FolderIcon, *expected));
        EXPECT_TRUE(SamePixels(*shown, visible ? *expected : *ManagedFolder::TransparentMask(expected)));
        EXPECT_TRUE(SamePixels(*record->SmallIcon(), *small));
    }
}

TEST_F(ItemIcons, AKeptIconOfAnotherSizeStaysAtItsOwnSize)
{
    auto record = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("kept.txt")));
    record->Picture(32, 32);
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("kept.txt"))));
    record->SetFolderVisible(false);
    // The item is gone, so no 128 icon can be drawn from it. The kept 32 icon is returned at its
    // own size instead of being enlarged.
    const PictureRef first = record->Picture(128, 128);
    EXPECT_EQ(first->Width(), 32);
    const PictureRef small = record->SmallIcon();
    // Asking again must not dim the kept icon a second time; pixels that went on changing with
    // each call would show up here.
    const PictureRef second = record->Picture(128, 128);
    EXPECT_TRUE(SamePixels(*first, *second));
    // Drawn again: the program's own picture, one for every record of its look.
    EXPECT_EQ(record->SmallIcon(), small);
}

TEST_F(ItemIcons, OnlyTheKindFolderGetsFolderPictures)
{
    auto record = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("x")));
    const PictureRef folderBig = bundle(QStringLiteral("BigFolderIcon"), QStringLiteral("BigFolderIconMask"));
    const PictureRef fileBig = bundle(QStringLiteral("BigFileIcon"), QStringLiteral("BigFileIconMask"));
    // The item on disk is a file, so this shows that the kind text alone chooses the picture.
    // GenericIcon(1) is the 32 picture and GenericIcon(2) the 16 one.
    record->FolderKind = QStringLiteral("Folder");
    EXPECT_TRUE(SamePixels(*record->GenericIcon(1), *folderBig));
    EXPECT_TRUE(SamePixels(*record->GenericIcon(2),
                           *bundle(QStringLiteral("SmallFolderIcon"), QStringLiteral("SmallFolderIconMask"))));
    // The kind is matched exactly: another case, a trailing space or an empty text all give the
    // file picture.
    for (const char *kind : {"folder", "Folder ", ""}) {
        record->FolderKind = QString::fromUtf8(kind);
        EXPECT_TRUE(SamePixels(*record->GenericIcon(1), *fileBig)) << "kind \"" << kind << "\"";
    }
}

TEST_F(ItemIcons, ALinkIsDrawnFromItsIconImage)
{
    MakeFile(QStringLiteral("target.txt"));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("target.txt")), Path(QStringLiteral("link.txt"))));
    FolderItemRef link = Item(QStringLiteral("link.txt"));
    // Makes sure the item still stands for the link. If it had been resolved to its target, the
    // comparisons below would test an ordinary file.
    ASSERT_TRUE(link->Alias());
    auto record = std::make_shared<ManagedFolder>(link);
    EXPECT_TRUE(SamePixels(*record->Picture(32, 32), *IconGetter().IconImage(link, 32)));
    EXPECT_TRUE(
        SamePixels(*IconGetter().Icon(link, 32, false), *GraphicModule::DimPicture(IconGetter().IconImage(link, 32))));
}

TEST_F(ItemIcons, ADisabledIconIsTheThemesGreyedLook)
{
    FolderItemRef folder = MakeFolder(QStringLiteral("Docs"));
    // 64 is the size HugeIcon() uses, so its result can be compared with this one directly.
    // ThumbNail() gives 128.
    const PictureRef normal = IconGetter().Icon(folder, 64, true);
    const PictureRef disabled = IconGetter().Icon(folder, 64, false);
    EXPECT_TRUE(HasShape(disabled));
    EXPECT_FALSE(Picture::PixelsEqual(*normal, *disabled));
    EXPECT_TRUE(SamePixels(*IconGetter().HugeIcon(folder, true), *normal));
    EXPECT_EQ(IconGetter().ThumbNail(folder, true)->Width(), 128);
}

TEST(TransparentMask, IsTransparentWhereThePictureIsAndPartlyOpaqueElsewhere)
{
    auto picture = Filled(3, 2, Rgb(0x3366CC));
    // One column for each case: white is transparent, black is opaque and 0x80 lies halfway.
    MaskColumns(picture, {0xFFFFFF, 0x000000, 0x808080});
    const PictureRef copy = ManagedFolder::TransparentMask(picture);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(maskGrey(copy, 0, y), 255);
        EXPECT_EQ(maskGrey(copy, 1, y), 0x60);
        // The range 0 to 255 is squeezed into 0x60 to 255: 96 + 128 * 159 / 255 is about 176,
        // which is 0xB0. The tolerance of 2 leaves room for rounding.
        EXPECT_TRUE(Near(copy->Mask()->RGBSurface().Pixel(2, y), Rgb(0xB0B0B0), 2));
        EXPECT_EQ(copy->RGBSurface().Pixel(1, y), Rgb(0x3366CC));
    }
    // A picture without a mask is opaque all over.
    const PictureRef opaque = ManagedFolder::TransparentMask(Filled(2, 2, Rgb(0x102030)));
    EXPECT_EQ(maskGrey(opaque, 0, 0), 0x60);
    EXPECT_EQ(maskGrey(opaque, 1, 1), 0x60);
}

TEST(ItemIconsOfNothing, RaiseNilObjectInsteadOfCrashing)
{
    // Wrapped as functions so that one loop can run them all. Icon() appears with both enabled and
    // disabled, and the throw must come from the nil argument itself, before anything is read from
    // it.
    const std::function<void()> calls[] = {
        [] { ManagedFolder::TransparentMask(nullptr); }, [] { IconGetter().Icon(nullptr, 32, true); },
        [] { IconGetter().Icon(nullptr, 64, false); },   [] { IconGetter().SmallIcon(nullptr, true); },
        [] { IconGetter().HugeIcon(nullptr, true); },    [] { IconGetter().IconImage(nullptr, 16); },
    };
    for (const auto &call : calls)
        EXPECT_THROW(call(), NilObjectException);
}
