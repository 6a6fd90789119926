#include "platform/core/Collection.h"
#include "platform/core/KeptDictionary.h"
#include "platform/core/MemoryBlock.h"
#include "platform/files/FolderItem.h"
#include "storage/XMLDictionary.h"
#include "storage/XmlTextCache.h"

#include <gtest/gtest.h>

namespace {
// Records as the main window stores them: sections kept from one save to the
// next, in a document of two levels above them.
struct Record {
    QString Title;
    bool Visible = true;
    QByteArray Icon;
    DictionaryRef KeptStatus, KeptIcons;

    DictionaryRef Stored()
    {
        KeptDictionary status(&KeptStatus);
        status.SetValue(QStringLiteral("kFolderTitle"), Title);
        status.SetValue(QStringLiteral("kFolderVisible"), Visible);
        KeptDictionary icons(&KeptIcons);
        icons.SetValue(QStringLiteral("kFolderIcon"), MemoryBlock(Icon));
        auto stored = NewDictionary();
        stored->SetValue(QStringLiteral("kInterfaceid"), 1);
        stored->SetValue(QStringLiteral("kFolderStatus"), status.Done());
        stored->SetValue(QStringLiteral("kFolderIcons"), icons.Done());
        return stored;
    }
};

DictionaryRef documentOf(std::vector<Record> &records)
{
    auto objects = NewCollection();
    for (Record &record : records) {
        const Variant stored(record.Stored());
        objects->Add(stored);
    }
    auto container = NewDictionary();
    container->SetValue(QStringLiteral("kObjects"), objects);
    auto document = NewDictionary();
    document->SetValue(QStringLiteral("kPassword"), QString());
    document->SetValue(QStringLiteral("kWindowSet"), container);
    return document;
}

// The text as a save with the cache writes it, beside the text written
// without one from the same dictionaries.
void expectSameText(const DictionaryRef &document, XmlTextCache &cache)
{
    const QByteArray cached = XMLDictionary::ExportTextOnWorker(document, false, &cache);
    EXPECT_EQ(cached, XMLDictionary::ExportTextOnWorker(document, false));
    EXPECT_EQ(cached, XMLDictionary::ExportText(document, false));
}
}

TEST(XmlTextCache, AChangedRecordIsWrittenAnewAndTheTextIsThatOfAFullWrite)
{
    std::vector<Record> records;
    for (int i = 0; i < 3; ++i)
        records.push_back({QStringLiteral("item %1 <&>").arg(i), true, QByteArray(100 + i, char('a' + i)), {}, {}});
    XmlTextCache cache;
    expectSameText(documentOf(records), cache);
    EXPECT_EQ(cache.Count(), 6) << "each record's two sections";
    const DictionaryRef keptStatus = records[0].KeptStatus;
    const DictionaryRef keptIcons = records[1].KeptIcons;

    // A hide changes one section of one record; its new text is written,
    // the others are repeated.
    records[1].Visible = false;
    records[2].Title = QStringLiteral("renamed");
    const DictionaryRef changed = documentOf(records);
    expectSameText(changed, cache);
    EXPECT_EQ(records[0].KeptStatus, keptStatus) << "an unchanged section is kept";
    EXPECT_EQ(records[1].KeptIcons, keptIcons);
    EXPECT_EQ(cache.Count(), 6) << "the replaced sections' texts are forgotten";
    EXPECT_TRUE(QString::fromUtf8(XMLDictionary::ExportTextOnWorker(changed, false, &cache))
                    .contains(QStringLiteral("<string>renamed</string>")));

    // A record removed takes its texts with it at the next save.
    records.pop_back();
    expectSameText(documentOf(records), cache);
    EXPECT_EQ(cache.Count(), 4);
}

// The records' sections lie in documentOf at depth 4: the document's entries
// are at depth 1, the window set's at 2, the records at 3.
constexpr int kSectionDepth = 4;

// Records of one look write the same icons section: its text is kept once for
// all of them, as long as one of them still writes it. A folder of items
// moved away changes the look of every record at once; the texts of the old
// look and of the new are then one each, not one per record.
TEST(XmlTextCache, SectionsThatReadTheSameShareOneKeptText)
{
    const QByteArray present(3000, 'p');
    std::vector<Record> records;
    for (int i = 0; i < 40; ++i)
        records.push_back({QStringLiteral("item %1").arg(i), true, present, {}, {}});
    XmlTextCache cache;
    const auto iconsText = [&cache](const Record &record) {
        const QByteArray *text = cache.Find(record.KeptIcons.get(), kSectionDepth);
        return text ? text->constData() : nullptr;
    };
    expectSameText(documentOf(records), cache);
    ASSERT_NE(iconsText(records[0]), nullptr);
    for (const Record &record : records)
        EXPECT_EQ(iconsText(record), iconsText(records[0])) << "a record kept its own copy of the icons' text";
    EXPECT_NE(cache.Find(records[0].KeptStatus.get(), kSectionDepth)->constData(),
              cache.Find(records[1].KeptStatus.get(), kSectionDepth)->constData());
    EXPECT_EQ(cache.Count(), 80);
    EXPECT_EQ(cache.Distinct(), 41) << "the titles, and one text of the icons";

    // Half of them go missing and show another picture, one for them all.
    const QByteArray missing(2000, 'm');
    for (std::size_t i = 0; i < records.size(); i += 2)
        records[i].Icon = missing;
    expectSameText(documentOf(records), cache);
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(iconsText(records[i]), iconsText(records[i % 2])) << i;
    EXPECT_NE(iconsText(records[0]), iconsText(records[1]));
    EXPECT_EQ(cache.Distinct(), 42);

    // The last record of the old look takes its text with it.
    for (Record &record : records)
        record.Icon = missing;
    expectSameText(documentOf(records), cache);
    EXPECT_EQ(cache.Count(), 80);
    EXPECT_EQ(cache.Distinct(), 41);
    records.clear();
    expectSameText(documentOf(records), cache);
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.Distinct(), 0);
}

// A text is kept only for frozen sections without objects, and for the depth
// it was written at.
TEST(XmlTextCache, KeepsOnlyFrozenSectionsWithoutObjectsAtTheirDepth)
{
    auto plain = NewDictionary();
    plain->SetValue("k", 1);
    auto withFile = NewDictionary();
    withFile->SetValue("f", Variant(FolderItem::FromPath(QStringLiteral("/tmp"))));
    withFile->Freeze();
    auto withContainer = NewDictionary();
    withContainer->SetValue("d", NewDictionary());
    withContainer->Freeze();
    EXPECT_FALSE(XmlTextCache::Keepable(*plain)) << "not frozen";
    EXPECT_FALSE(XmlTextCache::Keepable(*withFile)) << "a file whose path may change";
    EXPECT_FALSE(XmlTextCache::Keepable(*withContainer));
    plain->Freeze();
    EXPECT_TRUE(XmlTextCache::Keepable(*plain));

    // The same frozen section at two depths in one document, and then at
    // one of them only.
    auto inner = NewDictionary();
    inner->SetValue("shared", plain);
    auto document = NewDictionary();
    document->SetValue("top", plain);
    document->SetValue("inner", inner);
    XmlTextCache cache;
    expectSameText(document, cache);
    expectSameText(document, cache);
    document->Remove("top");
    expectSameText(document, cache);
    EXPECT_EQ(cache.Count(), 1);
}

// A text handed over in pieces, as a save writes them while the rest is made,
// is the text written whole; a piece ends only between entries that no kept
// section spans, so that the cache still keeps each section whole.
TEST(XmlTextCache, ATextInPiecesIsTheWholeTextAndTheCacheKeepsWholeSections)
{
    std::vector<Record> records;
    for (int i = 0; i < 600; ++i)
        records.push_back({QStringLiteral("item %1 <é>").arg(i), true, QByteArray(1500, char('a' + i % 26)), {}, {}});
    XmlTextCache cache;
    for (int save = 0; save < 2; ++save) {
        records[7].Visible = save == 0;   // the second save writes one section anew
        const DictionaryRef document = documentOf(records);
        std::vector<QByteArray> pieces;
        // Room for the next piece is given back every other time.
        XMLDictionary::ExportTextOnWorker(document, false, &cache, [&pieces](QByteArray piece) {
            pieces.push_back(std::move(piece));
            QByteArray room;
            if (pieces.size() % 2 == 1)
                room.reserve(XMLDictionary::kPieceBytes * 2);
            return room;
        });
        ASSERT_GT(pieces.size(), 3u);
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
            EXPECT_GE(pieces[i].size(), XMLDictionary::kPieceBytes) << i;
        QByteArray joined;
        for (const QByteArray &piece : pieces)
            joined += piece;
        EXPECT_EQ(joined, XMLDictionary::ExportText(document, false)) << save;
        EXPECT_EQ(cache.Count(), 1200) << save;
        EXPECT_EQ(joined, XMLDictionary::ExportTextOnWorker(document, false, &cache)) << "the kept texts are whole";
    }
}
