#include "FolderTestSupport.h"
#include "StoredFormSupport.h"

#include "folders/FolderResult.h"
#include "folders/ManagedFolder.h"
#include "platform/ui/Application.h"
#include "platform/core/Exceptions.h"
#include "platform/core/XmlDocument.h"
#include "platform/files/AliasResolutions.h"
#include "storage/DataFileBounds.h"
#include "storage/StoredRecordError.h"
#include "storage/XMLDictionary.h"
#include "support/PictureFixtures.h"
#include "support/Seams.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <iterator>
#include <optional>
#include <vector>

using namespace PictureFixtures;
using StoredForm = FolderFixture;

namespace {
// Every text, flag and number the record carries, set to values of its own.
void fillTexts(ManagedFolder &record)
{
    record.Password = QStringLiteral("pw");
    record.StatusText = QStringLiteral("status text");
    record.ActionButtonCaption = QStringLiteral("Act");
    record.ActionButtonEnabled = true;
    record.CreationDate = QStringLiteral("Monday");
    record.ModificationDate = QStringLiteral("Tuesday");
    record.FoldersText = QStringLiteral("3 folders");
    record.FoldersLongText = QStringLiteral("three folders");
    record.FilesText = QStringLiteral("7 files");
    record.FilesLongText = QStringLiteral("seven files");
    record.FolderSize = 123456789.0;
}

void expectSameTexts(ManagedFolder &read, ManagedFolder &written)
{
    EXPECT_EQ(read.Password, written.Password);
    EXPECT_EQ(read.StatusText, written.StatusText);
    EXPECT_EQ(read.ActionButtonCaption, written.ActionButtonCaption);
    EXPECT_EQ(read.ActionButtonEnabled, written.ActionButtonEnabled);
    EXPECT_EQ(read.CreationDate, written.CreationDate);
    EXPECT_EQ(read.ModificationDate, written.ModificationDate);
    EXPECT_EQ(read.FoldersText, written.FoldersText);
    EXPECT_EQ(read.FoldersLongText, written.FoldersLongText);
    EXPECT_EQ(read.FilesText, written.FilesText);
    EXPECT_EQ(read.FilesLongText, written.FilesLongText);
    EXPECT_EQ(read.FolderSize, written.FolderSize);
    EXPECT_EQ(read.FolderKind, written.FolderKind);
    EXPECT_EQ(read.FolderDirectory, written.FolderDirectory);
    EXPECT_EQ(read.FolderPath, written.FolderPath);
    EXPECT_EQ(read.FolderAliasRecord, written.FolderAliasRecord);
    EXPECT_EQ(read.FolderTitle(), written.FolderTitle());
    EXPECT_EQ(read.FolderVisible(), written.FolderVisible());
}

// The stored form with one key (or one whole section) taken out.
DictionaryRef without(const DictionaryRef &stored, const char *sectionName, const char *key)
{
    if (!key) {
        stored->Remove(QString::fromLatin1(sectionName));
        return stored;
    }
    section(stored, sectionName)->Remove(QString::fromLatin1(key));
    return stored;
}
}

TEST_F(StoredForm, HasItsKeysInTheirOrder)
{
    auto record = std::make_shared<ManagedFolder>(MakeFolder(QStringLiteral("Projects")));
    const DictionaryRef stored = record->toDictionary();
    const QStringList top = {"kInterfaceid", "kFolderStatus", "kUIElements", "kFolderInfo", "kFolderIcons"};
    ASSERT_EQ(stored->Count(), top.size());
    for (int i = 0; i < top.size(); ++i)
        EXPECT_EQ(stored->Key(i).StringValue(), top[i]);
    EXPECT_EQ(stored->Value(QStringLiteral("kInterfaceid")).Int32Value(), 1);
    const QStringList status = {"kFolderKind", "kFolderDirectory", "kFolderPath",    "kFolderAliasRecord",
                                "kPassword",   "kFolderTitle",     "kFolderVisible", "kFolderAliasPlace"};
    const QStringList info = {"kCreationDate", "kModificationDate", "kFolderCreationDate", "kFolderModificationDate",
                              "kFoldersText",  "kFoldersLongText",  "kFilesText",          "kFilesLongText",
                              "kFolderSize"};
    const QStringList icons = {"kFolderIcon", "kFolderIconDimmed", "kFolderIconMask"};
    for (const auto &[name, keys] :
         {std::pair{"kFolderStatus", status}, std::pair{"kFolderInfo", info}, std::pair{"kFolderIcons", icons}}) {
        const DictionaryRef d = section(stored, name);
        ASSERT_EQ(d->Count(), keys.size()) << name;
        for (int i = 0; i < keys.size(); ++i)
            EXPECT_EQ(d->Key(i).StringValue(), keys[i]) << name;
    }
    EXPECT_EQ(section(stored, "kFolderStatus")->Value(QStringLiteral("kFolderAliasRecord")).type(),
              Variant::Type::MemoryBlock);
    EXPECT_EQ(section(stored, "kFolderInfo")->Value(QStringLiteral("kFolderSize")).type(), Variant::Type::Double);
    // Pictures travel as PNG.
    const MemoryBlock png = section(stored, "kFolderIcons")->Value(QStringLiteral("kFolderIcon")).MemoryBlockValue();
    EXPECT_TRUE(png.Bytes().startsWith("\x89PNG"));
}

TEST_F(StoredForm, AnItemOnDiskComesBackAsItWas)
{
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "file");
        const QString name = folder ? QStringLiteral("Folder A") : QStringLiteral("report.pdf");
        auto written = std::make_shared<ManagedFolder>(folder ? MakeFolder(name) : MakeFile(name));
        fillTexts(*written);
        written->Picture(32, 32);
        auto read = std::make_shared<ManagedFolder>(throughXml(written->toDictionary()));
        expectSameTexts(*read, *written);
        EXPECT_FALSE(read->FolderMissing);
        EXPECT_EQ(read->Folder()->NativePath(), Path(name));
        EXPECT_DOUBLE_EQ(read->FolderModificationDate()->TotalSeconds, written->FolderModificationDate()->TotalSeconds);
        EXPECT_DOUBLE_EQ(read->FolderCreationDate()->TotalSeconds, written->FolderCreationDate()->TotalSeconds);
        EXPECT_TRUE(SamePixels(*read->FolderIcon, *written->FolderIcon));
        EXPECT_TRUE(SamePixels(*read->FolderIconDimmed, *written->FolderIconDimmed));
        EXPECT_TRUE(SamePixels(*read->FolderIconMask, *written->FolderIcon->Mask()));
        // The drag data is made again for the item.
        EXPECT_EQ(read->DragData()->Value(QStringLiteral("Text")).StringValue(), name);
        EXPECT_EQ(read->DragData()->Value(QStringLiteral("FolderItem")).As<FolderItem>()->NativePath(), Path(name));
        // Nothing of the work in progress is stored.
        EXPECT_FALSE(read->SizeCalculated);
        EXPECT_FALSE(read->NoticeMissingFolder());
        EXPECT_EQ(read->Labels, nullptr);
    }
}

// A launch resolves the records' aliases ahead, and with them the kinds their
// items' names give: the records come back as records read one by one, also
// when the item was renamed or hidden since, and so do they after a hide or
// show.
TEST_F(StoredForm, RecordsResolvedAheadTakeTheKindsTheirNamesGiveNow)
{
    const struct {
        QString name;
        QString since;   // the name on disk at the launch; empty: unchanged
    } cases[] = {
        {QStringLiteral("report.pdf"), {}},
        {QStringLiteral("plain"), {}},
        {QStringLiteral("notes.txt"), QStringLiteral("notes.png")},
        {QStringLiteral("hidden.txt"), QStringLiteral(".hidden.txt")},
        {QStringLiteral("Folder B"), {}},
    };
    std::vector<DictionaryRef> stored;
    for (const auto &c : cases) {
        const auto written = std::make_shared<ManagedFolder>(
            c.name.startsWith(QLatin1String("Folder")) ? MakeFolder(c.name) : MakeFile(c.name));
        stored.push_back(throughXml(written->toDictionary()));
        if (!c.since.isEmpty()) {
            ASSERT_TRUE(QFile::rename(Path(c.name), Path(c.since)));
        }
    }
    std::vector<std::shared_ptr<ManagedFolder>> alone;
    for (const DictionaryRef &form : stored)
        alone.push_back(std::make_shared<ManagedFolder>(form));
    std::vector<std::shared_ptr<ManagedFolder>> ahead;
    {
        std::vector<QByteArray> aliases;
        for (const DictionaryRef &form : stored)
            aliases.push_back(ManagedFolder::StoredAlias(form));
        const AliasResolutions resolutions(aliases);
        for (const DictionaryRef &form : stored)
            ahead.push_back(std::make_shared<ManagedFolder>(form));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name.toStdString());
        EXPECT_FALSE(ahead[i]->FolderMissing);
        // A kind that only the contents tell comes once a worker has read them.
        EXPECT_TRUE(WaitFor([&] { return ahead[i]->FolderKind == alone[i]->FolderKind; }));
        EXPECT_EQ(ahead[i]->FolderDirectory, alone[i]->FolderDirectory);
        EXPECT_EQ(ahead[i]->FolderAliasRecord, alone[i]->FolderAliasRecord);
        EXPECT_EQ(ahead[i]->Folder()->NativePath(), alone[i]->Folder()->NativePath());
        alone[i].reset();
        for (int turn = 0; turn < 2; ++turn) {
            ASSERT_EQ(ahead[i]->ToggleVisibility(), FolderResult::Done);
            ManagedFolder fresh(FolderItem::FromPath(ahead[i]->Folder()->NativePath()));
            EXPECT_TRUE(WaitFor([&] { return ahead[i]->FolderKind == fresh.FolderKind; }));
        }
    }
}

TEST_F(StoredForm, AMissingItemComesBackWithItsTextsAndDatesShownMissing)
{
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "visible");
        const QString name = QStringLiteral("gone.txt");
        auto written = std::make_shared<ManagedFolder>(MakeFile(name));
        if (hidden) {
            ASSERT_EQ(written->Hide(false), FolderResult::Done);
        }
        fillTexts(*written);
        written->Picture(32, 32);
        const auto created = written->FolderCreationDate();
        const auto modified = written->FolderModificationDate();
        ASSERT_TRUE(QFile::remove(written->Folder()->NativePath()));

        const DictionaryRef stored = throughXml(written->toDictionary());
        ASSERT_TRUE(written->FolderMissing);
        auto read = std::make_shared<ManagedFolder>(stored);
        EXPECT_TRUE(read->FolderMissing);
        EXPECT_EQ(read->Folder(), nullptr);
        expectSameTexts(*read, *written);
        EXPECT_NEAR(read->FolderCreationDate()->TotalSeconds, created->TotalSeconds, 1.0);
        EXPECT_NEAR(read->FolderModificationDate()->TotalSeconds, modified->TotalSeconds, 1.0);
        // It shows missing from the start, its icon at the size it had.
        EXPECT_EQ(read->Status(), QStringLiteral("Missing"));
        EXPECT_EQ(read->FolderIcon->Width(), written->FolderIcon->Width());
        EXPECT_FALSE(SamePixels(*read->FolderIcon, *written->FolderIcon));
        EXPECT_TRUE(SamePixels(*read->Picture(32, 32), hidden ? *read->FolderIconDimmed : *read->FolderIcon));
        QFile::remove(Path(QStringLiteral(".gone.txt")));
    }
}

TEST_F(StoredForm, AnItemHiddenWhileTheProgramWasNotRunningComesBackHidden)
{
    auto written = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("doc.txt")));
    const DictionaryRef stored = throughXml(written->toDictionary());
    ASSERT_TRUE(section(stored, "kFolderStatus")->Value(QStringLiteral("kFolderVisible")).BooleanValue());
    written.reset();
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("doc.txt")), Path(QStringLiteral(".doc.txt"))));
    auto read = std::make_shared<ManagedFolder>(stored);
    EXPECT_FALSE(read->FolderMissing);
    EXPECT_EQ(read->FolderTitle(), QStringLiteral("doc.txt"));
    EXPECT_FALSE(read->FolderVisible());
    EXPECT_EQ(read->Folder()->Name(), QStringLiteral(".doc.txt"));
}

TEST_F(StoredForm, ARecordWithoutAnIconBuildsOneBeforeItIsStored)
{
    auto record = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("a.txt")));
    record->Picture(16, 16);
    ASSERT_EQ(record->Hide(false), FolderResult::Done);
    // As after a rename outside that changed the item's type.
    record->FolderIcon.reset();
    const DictionaryRef icons = section(record->toDictionary(), "kFolderIcons");
    ASSERT_TRUE(icons);
    const PictureRef stored = Picture::FromPNG(icons->Value(QStringLiteral("kFolderIcon")).MemoryBlockValue().Bytes());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Width(), 16) << "built again at the size it had";
}

TEST_F(StoredForm, AnIncompleteSectionEndsOnlyItselfAndSaysNothing)
{
    MakeFile(QStringLiteral("item.txt"));
    const auto fresh = [this] {
        auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("item.txt")));
        fillTexts(*record);
        return throughXml(record->toDictionary());
    };

    // Without the folder flag the rest of the status is still read.
    auto noFlag = std::make_shared<ManagedFolder>(without(fresh(), "kFolderStatus", "kFolderDirectory"));
    EXPECT_EQ(noFlag->Password, QStringLiteral("pw"));
    EXPECT_FALSE(noFlag->FolderMissing);

    // Without the path, the status stops there: no alias record, so missing,
    // with an empty title; the other sections are read.
    auto noPath = std::make_shared<ManagedFolder>(without(fresh(), "kFolderStatus", "kFolderPath"));
    EXPECT_FALSE(noPath->FolderKind.isEmpty());
    EXPECT_TRUE(noPath->FolderAliasRecord.isEmpty());
    EXPECT_TRUE(noPath->Password.isEmpty());
    EXPECT_TRUE(noPath->FolderMissing);
    EXPECT_TRUE(noPath->FolderTitle().isEmpty());
    EXPECT_EQ(noPath->StatusText, QStringLiteral("status text"));
    EXPECT_EQ(noPath->FilesLongText, QStringLiteral("seven files"));
    EXPECT_TRUE(noPath->FolderIcon);

    // A section stops at its first missing key and keeps what came before.
    auto noSize = std::make_shared<ManagedFolder>(without(fresh(), "kFolderInfo", "kFilesText"));
    EXPECT_EQ(noSize->FoldersLongText, QStringLiteral("three folders"));
    EXPECT_TRUE(noSize->FilesText.isEmpty());
    EXPECT_EQ(noSize->FolderSize, 0.0);

    // Without icons, the icons are built on their first request.
    auto noIcons = std::make_shared<ManagedFolder>(without(fresh(), "kFolderIcons", nullptr));
    EXPECT_EQ(noIcons->FolderIcon, nullptr);
    EXPECT_EQ(noIcons->Picture(32, 32)->Width(), 32);

    auto noUi = std::make_shared<ManagedFolder>(without(fresh(), "kUIElements", nullptr));
    EXPECT_FALSE(noUi->ActionButtonEnabled);
    EXPECT_EQ(noUi->FolderSize, 123456789.0);

    EXPECT_TRUE(mDialogs.empty());
}

TEST_F(StoredForm, PicturesAndAliasRecordsThatDoNotDecodeCountAsAbsent)
{
    auto written = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("x.txt")));
    fillTexts(*written);
    written->Picture(32, 32);
    const DictionaryRef stored = throughXml(written->toDictionary());
    const DictionaryRef icons = section(stored, "kFolderIcons");
    icons->SetValue(QStringLiteral("kFolderIcon"), MemoryBlock());
    icons->SetValue(QStringLiteral("kFolderIconMask"), MemoryBlock(QByteArray("not a picture")));
    section(stored, "kFolderStatus")->SetValue(QStringLiteral("kFolderAliasRecord"), MemoryBlock(QByteArray("junk")));
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("x.txt"))));

    // Read alone, and as a launch reads it, its alias resolved ahead.
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "resolved ahead" : "alone");
        std::optional<AliasResolutions> resolutions;
        if (ahead)
            resolutions.emplace(std::vector<QByteArray>{ManagedFolder::StoredAlias(stored)});
        auto read = std::make_shared<ManagedFolder>(stored);
        EXPECT_TRUE(read->FolderMissing);
        EXPECT_TRUE(read->FolderAliasRecord.isEmpty());
        EXPECT_EQ(read->FolderTitle(), QStringLiteral("x.txt"));
        EXPECT_EQ(read->FilesText, QStringLiteral("7 files"));
        ASSERT_TRUE(read->FolderIcon);
        EXPECT_EQ(read->FolderIcon->Width(), 64) << "the generic picture at the default size";
        EXPECT_TRUE(mDialogs.empty());
    }
}

TEST_F(StoredForm, AValueOfTheWrongKindIsAFailureOfTheCaller)
{
    MakeFile(QStringLiteral("y.txt"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("y.txt")));
    DictionaryRef stored = record->toDictionary();
    stored->SetValue(QStringLiteral("kFolderStatus"), QStringLiteral("text"));
    EXPECT_THROW(ManagedFolder{stored}, TypeMismatchException);
    stored = record->toDictionary();
    stored->SetValue(QStringLiteral("kUIElements"), Variant());
    EXPECT_THROW(ManagedFolder{stored}, NilObjectException);
    stored = record->toDictionary();
    section(stored, "kFolderInfo")->SetValue(QStringLiteral("kFolderCreationDate"), MemoryBlock(QByteArray("x")));
    EXPECT_THROW(ManagedFolder{stored}, TypeMismatchException);
}

TEST_F(StoredForm, ErrorsAreHandledByTheirNumber)
{
    auto record = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("e.txt")));
    const struct {
        int number;
        bool raised;
        bool fatal;
        QString alertText;
    } cases[] = {
        {2, true, false, QStringLiteral("Tell the user")},
        {1, false, false, QString()},
        {-1, true, true, QString()},
        {0, true, false,
         QStringLiteral("This action couldn't be completed because a \"NilObjectException\" error occurred.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        Application app;
        mDialogs.clear();
        NilObjectException error(QStringLiteral("Fatal"), c.number);
        if (c.number > 0)
            error.Message = QStringLiteral("Tell the user");
        bool raised = false;
        try {
            record->HandleError(error);
        } catch (const StoredRecordError &e) {
            raised = true;
            EXPECT_EQ(e.Message, error.Message);
            EXPECT_EQ(e.ErrorNumber, c.number);
            EXPECT_EQ(e.Fatal(), c.fatal);
            EXPECT_EQ(e.AlertText, c.alertText);
        }
        EXPECT_EQ(raised, c.raised);
        // The application shows it; the record shows nothing and quits nothing.
        EXPECT_TRUE(mDialogs.empty());
        EXPECT_FALSE(app.HasQuit());
    }
}

// A record read back keeps the icon it was stored with rather than drawing it
// again, and stores the very same bytes again; the icon is drawn anew from the
// item when a hide or show changes its look.
TEST_F(StoredForm, AStoredIconIsKeptAndStoredAgainAsItWas)
{
    auto written = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("kept.txt")));
    written->Picture(32, 32);
    const PictureRef own = Filled(32, 32, Rgb(0x2040C0));
    written->FolderIcon->Graphics().DrawPicture(own, 0, 0);
    written->FolderIconDimmed = ManagedFolder::TransparentMask(written->FolderIcon);
    const QByteArray first = XMLDictionary::ExportText(written->toDictionary(), false);

    auto read = std::make_shared<ManagedFolder>(throughXml(written->toDictionary()));
    EXPECT_TRUE(SamePixels(*read->FolderIcon, *written->FolderIcon));
    EXPECT_TRUE(SamePixels(*read->FolderIconDimmed, *ManagedFolder::TransparentMask(written->FolderIcon)));
    EXPECT_EQ(XMLDictionary::ExportText(read->toDictionary(), false), first);
    EXPECT_EQ(XMLDictionary::ExportText(written->toDictionary(), false), first);

    ASSERT_EQ(read->Hide(false), FolderResult::Done);
    ASSERT_EQ(read->Show(false), FolderResult::Done);
    EXPECT_FALSE(SamePixels(*read->Picture(32, 32), *written->FolderIcon));
}

// Each record takes at most its share of the data file, so that a list of the
// most items fits: one whose pictures would take it past that is stored
// without them and builds its icon anew when read back; the program's own
// pictures are kept.
TEST_F(StoredForm, ARecordWhosePicturesWouldPassItsShareOfTheDataFileIsStoredWithoutThem)
{
    auto plain = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("plain.txt")));
    plain->Picture(128, 128);
    EXPECT_TRUE(plain->toDictionary()->HasKey(QStringLiteral("kFolderIcons")));

    // Pixels that do not compress: their picture alone is twice the share.
    QImage noise(128, 128, QImage::Format_ARGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, seed | 0xFF000000u);
        }
    auto noisy = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("noisy.txt")));
    noisy->FolderIcon = Picture::FromQImage(noise);
    const DictionaryRef stored = noisy->toDictionary();
    EXPECT_FALSE(stored->HasKey(QStringLiteral("kFolderIcons")));
    EXPECT_LE(XMLDictionary::ExportText(stored, false).size(), DataFileBounds::kLargestRecord);
    auto read = std::make_shared<ManagedFolder>(throughXml(stored));
    const PictureRef built = read->Picture(32, 32);
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(SamePixels(*built, *Picture::FromQImage(noise.scaled(32, 32))));
}

// Records of one look store the same pictures and show the same icon: each
// shows an icon of its own, which a change to another's never reaches.
TEST_F(StoredForm, RecordsOfOneLookEachShowAnIconOfTheirOwn)
{
    auto written = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("look.txt")));
    written->Picture(32, 32);
    const DictionaryRef stored = throughXml(written->toDictionary());
    auto first = std::make_shared<ManagedFolder>(stored);
    auto second = std::make_shared<ManagedFolder>(throughXml(written->toDictionary()));
    ASSERT_TRUE(first->FolderIcon && second->FolderIcon);
    EXPECT_TRUE(SamePixels(*first->FolderIcon, *written->FolderIcon));
    EXPECT_TRUE(SamePixels(*second->FolderIcon, *written->FolderIcon));

    first->FolderIcon->Graphics().FillRect(0, 0, 32, 32);
    first->FolderIcon->Mask()->Graphics().FillRect(0, 0, 32, 32);
    EXPECT_FALSE(SamePixels(*first->FolderIcon, *written->FolderIcon));
    EXPECT_TRUE(SamePixels(*second->FolderIcon, *written->FolderIcon));
    EXPECT_TRUE(SamePixels(*std::make_shared<ManagedFolder>(stored)->FolderIcon, *written->FolderIcon));
}

namespace {
QByteArray pictureBytes(const DictionaryRef &stored, const char *name)
{
    return section(stored, "kFolderIcons")->Value(QString::fromLatin1(name)).MemoryBlockValue().Bytes();
}

const char *const kPictureKeys[] = {"kFolderIcon", "kFolderIconDimmed", "kFolderIconMask"};
}

// A hide or show keeps the icon when the item still looks as it did: the
// save writes the pictures it wrote before, without drawing or encoding them.
TEST_F(StoredForm, AHideOrShowThatKeepsTheLookWritesThePicturesAgainWithoutDrawingThem)
{
    auto record = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("kept.txt")));
    const PictureRef icon = record->Picture(32, 32);
    const DictionaryRef before = record->toDictionary();
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden" : "shown again");
        ASSERT_EQ(hide ? record->Hide(false) : record->Show(false), FolderResult::Done);
        ASSERT_EQ(record->FolderIcon, icon) << "the rename kept the icon";
        const DictionaryRef after = record->toDictionary();
        EXPECT_EQ(record->FolderIcon, icon) << "nothing drawn for the save";
        for (const char *key : kPictureKeys)
            EXPECT_EQ(pictureBytes(after, key), pictureBytes(before, key)) << key;
    }
    // Asked for at another size, the icon is drawn and written anew.
    record->Picture(16, 16);
    const PictureRef small = Picture::FromPNG(pictureBytes(record->toDictionary(), "kFolderIcon"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->Width(), 16);
}

// Pictures read from the data file are written back byte for byte while the
// icon they make is the one shown, though this program would encode them
// otherwise; once the item is drawn anew, they are encoded anew.
TEST_F(StoredForm, PicturesReadFromTheFileAreWrittenBackAsTheyWereRead)
{
    auto written = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("read.txt")));
    written->Picture(32, 32);
    const DictionaryRef stored = throughXml(written->toDictionary());
    // The same pixels in another encoding: stored uncompressed.
    QByteArray uncompressed;
    {
        QImage image = QImage::fromData(pictureBytes(stored, "kFolderIcon"), "PNG");
        ASSERT_FALSE(image.isNull());
        QBuffer buffer(&uncompressed);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setCompression(0);
        ASSERT_TRUE(writer.write(image));
    }
    ASSERT_NE(uncompressed, pictureBytes(stored, "kFolderIcon"));
    section(stored, "kFolderIcons")->SetValue(QStringLiteral("kFolderIcon"), MemoryBlock(uncompressed));

    auto read = std::make_shared<ManagedFolder>(stored);
    EXPECT_EQ(pictureBytes(read->toDictionary(), "kFolderIcon"), uncompressed);
    for (const char *key : {"kFolderIconDimmed", "kFolderIconMask"})
        EXPECT_EQ(pictureBytes(read->toDictionary(), key), pictureBytes(stored, key)) << key;

    read->Picture(16, 16);
    EXPECT_NE(pictureBytes(read->toDictionary(), "kFolderIcon"), uncompressed);
}

// The form a save writes keeps each section that did not change as the same
// frozen dictionary, so the save encodes only what changed; its text is
// always that of the full form.
TEST_F(StoredForm, TheSavedFormKeepsTheSectionsThatDidNotChange)
{
    const char *sections[] = {"kFolderStatus", "kUIElements", "kFolderInfo", "kFolderIcons"};
    auto record = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("kept.txt")));
    fillTexts(*record);
    record->Picture(32, 32);
    const struct {
        const char *what;
        std::function<void()> change;
        const char *changed;   // the one section made anew; nil for none
    } steps[] = {
        {"nothing", [] {}, nullptr},
        {"a hide", [&] { ASSERT_EQ(record->Hide(false), FolderResult::Done); }, "kFolderStatus"},
        {"a text the information window keeps", [&] { record->FoldersText = QStringLiteral("4 folders"); },
         "kFolderInfo"},
        {"a show", [&] { ASSERT_EQ(record->Show(false), FolderResult::Done); }, "kFolderStatus"},
        {"a caption", [&] { record->ActionButtonEnabled = false; }, "kUIElements"},
        {"the item's modification date",
         [&] {
             QFile file(Path(QStringLiteral("kept.txt")));
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(
                 file.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QFileDevice::FileModificationTime));
         },
         "kFolderInfo"},
    };
    DictionaryRef last = record->StoredForm();
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const DictionaryRef saved = record->StoredForm();
        const DictionaryRef full = record->toDictionary();
        EXPECT_EQ(XMLDictionary::ExportText(saved, false), XMLDictionary::ExportText(full, false));
        for (const char *name : sections) {
            EXPECT_TRUE(section(saved, name)->Frozen()) << name;
            EXPECT_FALSE(section(full, name)->Frozen()) << name << " of a form the caller may change";
            const bool changed = step.changed && QByteArray(step.changed) == name;
            EXPECT_EQ(section(saved, name) == section(last, name), !changed) << name;
        }
        last = saved;
    }
}

// A stored icon is taken only as the program stores one: no larger than the
// views draw, in no more bytes than such an icon takes, its mask of its size,
// both decoding. Any other is dropped with a
// line on the console, before its pixels are made, and the icon is drawn anew
// from the item; the next save stores the new one.
TEST_F(StoredForm, AStoredIconThatIsNoneOfOursIsDrawnAnewFromTheItemWithALine)
{
    auto written = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("notes.txt")));
    written->Picture(32, 32);
    const DictionaryRef icons = section(written->toDictionary(), "kFolderIcons");
    const QByteArray icon = icons->Value(QStringLiteral("kFolderIcon")).MemoryBlockValue().Bytes();
    const QByteArray mask = icons->Value(QStringLiteral("kFolderIconMask")).MemoryBlockValue().Bytes();
    const auto opaque = [](int side) { return Filled(side, side, Rgb(0x2040C0))->ToPNG(); };
    const struct {
        const char *what;
        QByteArray icon, mask;
        const char *fault;
    } cases[] = {
        {"a size claimed in its header", PngClaiming(icon, 16448, 16448), mask,
         "it is 16448 \u00D7 16448 pixels, larger than the largest icon (128 \u00D7 128)"},
        {"a picture larger than the views draw", opaque(129), opaque(129),
         "it is 129 \u00D7 129 pixels, larger than the largest icon (128 \u00D7 128)"},
        {"a mask of another size", icon, opaque(16), "its mask is 16 \u00D7 16 pixels, the icon 32 \u00D7 32"},
        {"an icon cut short", icon.left(icon.size() / 2), mask, "it does not decode as a picture"},
        {"a mask cut short", icon, mask.left(mask.size() / 2), "its mask does not decode as a picture"},
        {"an icon that takes more bytes than any icon", icon + QByteArray(300000 - icon.size(), '\0'), mask,
         "its pictures take 300000 bytes, more than the largest icon takes (262144)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const DictionaryRef stored = throughXml(written->toDictionary());
        section(stored, "kFolderIcons")->SetValue(QStringLiteral("kFolderIcon"), MemoryBlock(c.icon));
        section(stored, "kFolderIcons")->SetValue(QStringLiteral("kFolderIconMask"), MemoryBlock(c.mask));
        ConsoleCapture console;
        auto read = std::make_shared<ManagedFolder>(stored);
        EXPECT_EQ(console.Lines,
                  QStringList{QStringLiteral("Shadebox: the stored icon of \u201Cnotes.txt\u201D is dropped and "
                                             "drawn anew: %1")
                                  .arg(QString::fromUtf8(c.fault))});
        ASSERT_TRUE(read->FolderIcon);
        EXPECT_LE(read->FolderIcon->Width(), ManagedFolder::kLargestIcon);
        EXPECT_TRUE(SamePixels(*read->Picture(32, 32), *written->FolderIcon));
        const DictionaryRef again = section(read->toDictionary(), "kFolderIcons");
        for (const char *key : {"kFolderIcon", "kFolderIconMask"})
            EXPECT_TRUE(Picture::DecodesAsPNG(again->Value(QString::fromLatin1(key)).MemoryBlockValue().Bytes()))
                << key;
        EXPECT_TRUE(mDialogs.empty());
    }
}
