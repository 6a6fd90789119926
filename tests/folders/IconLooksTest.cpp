#include "FolderTestSupport.h"

#include "folders/FolderResult.h"
#include "folders/IconLooks.h"
#include "folders/ManagedFolder.h"
#include "platform/core/Collection.h"
#include "storage/XMLDictionary.h"
#include "storage/XmlTextCache.h"
#include "support/PictureFixtures.h"

#include <QDir>
#include <QFile>
#include <string>
#include <vector>

using namespace PictureFixtures;

namespace {
class IconLooksTest : public FolderFixture {
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        IconLooks::Forget();
    }

    // The stored form's icon bytes of a record.
    static QByteArray storedIcon(ManagedFolder &record, const char *key)
    {
        const DictionaryRef icons = record.toDictionary()->Value(QStringLiteral("kFolderIcons")).As<Dictionary>();
        return icons ? icons->Value(QString::fromLatin1(key)).MemoryBlockValue().Bytes() : QByteArray();
    }
};
}

TEST_F(IconLooksTest, ItemsOfOneLookShareOnePictureAndItsTranslucentCopy)
{
    auto first = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("one.txt")));
    auto second = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("two.txt")));
    auto folder = std::make_shared<ManagedFolder>(MakeFolder(QStringLiteral("three")));
    const PictureRef icon = first->Picture(32, 32);
    EXPECT_EQ(second->Picture(32, 32), icon) << "the second text file drew its icon again";
    EXPECT_NE(folder->Picture(32, 32), icon) << "a folder looks like a text file";
    EXPECT_NE(first->Picture(128, 128), icon) << "another size is another look";

    ASSERT_EQ(first->Hide(true), FolderResult::Done);
    ASSERT_EQ(second->Hide(true), FolderResult::Done);
    const PictureRef dimmed = first->Picture(32, 32);
    EXPECT_NE(dimmed, icon);
    EXPECT_EQ(second->Picture(32, 32), dimmed);
    EXPECT_TRUE(SamePixels(*dimmed, *ManagedFolder::TransparentMask(icon)));
}

TEST_F(IconLooksTest, AHideOrShowKeepsTheItemsPictureObject)
{
    auto record = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("kept.txt")));
    const PictureRef shown = record->Picture(32, 32);
    ASSERT_EQ(record->Hide(true), FolderResult::Done);
    const PictureRef hidden = record->Picture(32, 32);
    EXPECT_EQ(record->FolderIcon, shown) << "the rename drew the icon again";
    ASSERT_EQ(record->Show(true), FolderResult::Done);
    EXPECT_EQ(record->Picture(32, 32), shown);
    ASSERT_EQ(record->Hide(true), FolderResult::Done);
    EXPECT_EQ(record->Picture(32, 32), hidden);
}

// A rename that changes the type changes the look, and with it the picture.
TEST_F(IconLooksTest, ARenameThatChangesTheTypeDrawsTheNewLook)
{
    auto record = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("notes.txt")));
    auto picture = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("photo.png")));
    const PictureRef text = record->Picture(32, 32);
    const PictureRef image = picture->Picture(32, 32);
    ASSERT_NE(text, image);
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("notes.txt")), Path(QStringLiteral("notes.png"))));
    record->UpdateFolder();
    record->FolderIcon.reset();
    EXPECT_EQ(record->Picture(32, 32), image);
}

// Every record of one look writes the same bytes, encoded once for all.
TEST_F(IconLooksTest, TheStoredPicturesOfOneLookAreEncodedOnce)
{
    auto first = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("a.txt")));
    auto second = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("b.txt")));
    first->Picture(32, 32);
    second->Picture(32, 32);
    for (const char *key : {"kFolderIcon", "kFolderIconDimmed", "kFolderIconMask"}) {
        const QByteArray a = storedIcon(*first, key);
        const QByteArray b = storedIcon(*second, key);
        ASSERT_FALSE(a.isEmpty()) << key;
        EXPECT_EQ(a, b) << key;
        EXPECT_EQ(a.constData(), b.constData()) << key << " was encoded for each record";
    }
    EXPECT_TRUE(SamePixels(*Picture::FromPNG(storedIcon(*first, "kFolderIcon")), *first->FolderIcon));
}

// A record that drew into its icon keeps its picture to itself.
TEST_F(IconLooksTest, AnIconDrawnIntoIsNoLongerSharedForItsLook)
{
    auto first = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("own.txt")));
    auto second = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("plain.txt")));
    const PictureRef plain = ManagedFolder::TransparentMask(first->Picture(32, 32));
    first->FolderIcon->Graphics().DrawPicture(Filled(32, 32, Rgb(0x2040C0)), 0, 0);
    const PictureRef fresh = second->Picture(32, 32);
    EXPECT_NE(fresh, first->FolderIcon);
    EXPECT_FALSE(SamePixels(*fresh, *first->FolderIcon));
    ASSERT_EQ(second->Hide(true), FolderResult::Done);
    EXPECT_TRUE(SamePixels(*second->Picture(32, 32), *plain));
}

// A name that alone gives the type ("Makefile") may give another one once
// hidden: the record then shows the icon of what the item is now.
TEST_F(IconLooksTest, AHideThatChangesTheTypeByNameShowsTheNewTypesIcon)
{
    for (const char *name : {"Makefile", "notes.txt", "CMakeLists.txt"}) {
        SCOPED_TRACE(name);
        IconLooks::Forget();
        auto record = std::make_shared<ManagedFolder>(MakeFile(QString::fromLatin1(name)));
        record->Picture(32, 32);
        ASSERT_EQ(record->Hide(true), FolderResult::Done);
        record->Picture(32, 32);
        auto fresh = std::make_shared<ManagedFolder>(Item(QLatin1Char('.') + QString::fromLatin1(name)));
        // A type that only the contents tell is drawn once a worker has read
        // them (".Makefile").
        EXPECT_TRUE(WaitFor([&] {
            record->Picture(32, 32);
            fresh->Picture(32, 32);
            return bool(SamePixels(*record->FolderIcon, *fresh->FolderIcon));
        }));
        EXPECT_TRUE(SamePixels(*record->FolderIcon, *fresh->FolderIcon));
    }
}

// Records whose items are gone show the program's own picture of their kind:
// one picture for every record of one look, encoded once by a save of them all.
TEST_F(IconLooksTest, MissingItemsOfOneLookShareOnePictureEncodedOnce)
{
    const struct {
        bool folder, visible;
    } looks[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const auto &look : looks) {
        SCOPED_TRACE(std::string(look.folder ? "folder" : "file") + (look.visible ? ", shown" : ", hidden"));
        IconLooks::Forget();
        std::vector<std::shared_ptr<ManagedFolder>> records;
        for (int i = 0; i < 4; ++i) {
            const QString name = QString::fromLatin1(look.visible ? "" : ".") + QStringLiteral("gone-%1").arg(i)
                + QString::fromLatin1(look.folder ? "" : ".txt");
            auto record = std::make_shared<ManagedFolder>(look.folder ? MakeFolder(name) : MakeFile(name));
            ASSERT_TRUE(look.folder ? QDir().rmdir(Path(name)) : QFile::remove(Path(name)));
            record->GetFolder();
            ASSERT_TRUE(record->NoticeIfMissing());
            records.push_back(std::move(record));
        }
        const PictureRef shown = records.front()->Picture(32, 32);
        const PictureRef big = records.front()->BigIcon();
        for (const auto &record : records) {
            EXPECT_EQ(record->Picture(32, 32), shown) << "a missing record drew its own picture";
            EXPECT_EQ(record->FolderIcon, records.front()->FolderIcon);
            EXPECT_EQ(record->BigIcon(), big);
        }
        const long long before = Picture::PngEncodings();
        for (const auto &record : records)
            ASSERT_FALSE(storedIcon(*record, "kFolderIcon").isEmpty());
        EXPECT_EQ(Picture::PngEncodings() - before, 3) << "the icon, its translucent copy and its mask, once for all";
    }
}

// A save keeps the text it wrote for each record's sections, so that the next
// one writes only what changed. When a folder of listed items is moved away,
// every record shows the same missing picture, and the text of its icons,
// read the same by them all, is kept once, as the text of the icons they
// showed before was.
TEST_F(IconLooksTest, TheSavedTextOfTheIconsOfRecordsOfOneLookIsKeptOnce)
{
    MakeFolder(QStringLiteral("listed"));
    std::vector<std::shared_ptr<ManagedFolder>> records;
    for (int i = 0; i < 6; ++i)
        records.push_back(std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("listed/item-%1.txt").arg(i))));
    XmlTextCache cache;
    // The records' stored forms in a list below the document: their sections
    // are written at depth 3.
    constexpr int kSectionDepth = 3;
    const auto save = [&] {
        auto objects = NewCollection();
        for (const auto &record : records) {
            record->Picture(32, 32);
            const Variant stored(record->StoredForm());
            objects->Add(stored);
        }
        auto document = NewDictionary();
        document->SetValue(QStringLiteral("kObjects"), objects);
        XMLDictionary::ExportTextOnWorker(document, false, &cache);
    };
    const auto keptIconsText = [&cache](ManagedFolder &record) -> const char * {
        const DictionaryRef icons = record.StoredForm()->Value(QStringLiteral("kFolderIcons")).As<Dictionary>();
        const QByteArray *text = icons ? cache.Find(icons.get(), kSectionDepth) : nullptr;
        return text ? text->constData() : nullptr;
    };
    const auto expectOneText = [&] {
        const char *first = keptIconsText(*records.front());
        ASSERT_NE(first, nullptr);
        for (const auto &record : records)
            EXPECT_EQ(keptIconsText(*record), first) << "a record kept its own copy of the text of its icons";
    };

    save();
    expectOneText();
    const char *present = keptIconsText(*records.front());
    ASSERT_TRUE(QDir().rename(Path(QStringLiteral("listed")), Path(QStringLiteral("moved"))));
    for (const auto &record : records) {
        record->GetFolder();
        ASSERT_TRUE(record->NoticeIfMissing());
    }
    save();
    expectOneText();
    EXPECT_NE(keptIconsText(*records.front()), present) << "the missing picture's text is another";
    EXPECT_EQ(cache.Count(), 4 * int(records.size())) << "each record's four sections";
}
