#include "FolderTestSupport.h"

#include "folders/AwaitedTypes.h"
#include "folders/FolderResult.h"
#include "folders/ManagedFolder.h"
#include "platform/files/AliasRecord.h"
#include "platform/files/AliasResolutions.h"
#include "platform/files/ContentTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

using ManagedRecord = FolderFixture;

TEST_F(ManagedRecord, ReadsItsItemWhenMade)
{
    MakeFolder(QStringLiteral("Projects"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("Projects")));
    EXPECT_FALSE(record->FolderMissing);
    EXPECT_FALSE(record->NoticeMissingFolder());
    EXPECT_EQ(record->FolderTitle(), QStringLiteral("Projects"));
    EXPECT_EQ(record->FolderPath, mDir.path());
    EXPECT_EQ(record->FolderKind, QStringLiteral("Folder"));
    EXPECT_TRUE(record->FolderDirectory);
    EXPECT_FALSE(record->FolderAliasRecord.isEmpty());
    EXPECT_TRUE(record->FolderVisible());

    MakeFile(QStringLiteral("notes.txt"));
    auto file = std::make_shared<ManagedFolder>(Item(QStringLiteral("notes.txt")));
    EXPECT_FALSE(file->FolderDirectory);
    EXPECT_FALSE(file->FolderKind.isEmpty());
    EXPECT_NE(file->FolderKind, QStringLiteral("Folder"));
}

TEST_F(ManagedRecord, DatesComeFromTheItem)
{
    FolderItemRef item = MakeFile(QStringLiteral("dated.txt"));
    auto record = std::make_shared<ManagedFolder>(item);
    ASSERT_TRUE(record->FolderModificationDate().has_value());
    EXPECT_DOUBLE_EQ(record->FolderModificationDate()->TotalSeconds, item->ModificationDate()->TotalSeconds);
    EXPECT_DOUBLE_EQ(record->FolderCreationDate()->TotalSeconds, item->CreationDate()->TotalSeconds);

    // A missing item keeps the dates last known; nil is ignored.
    const double created = record->FolderCreationDate()->TotalSeconds;
    ASSERT_TRUE(QFile::remove(item->NativePath()));
    record->SetFolderCreationDate(std::nullopt);
    EXPECT_DOUBLE_EQ(record->FolderCreationDate()->TotalSeconds, created);
    record->SetFolderCreationDate(Date(1000.0));
    EXPECT_DOUBLE_EQ(record->FolderCreationDate()->TotalSeconds, 1000.0);
}

TEST_F(ManagedRecord, FollowsItsItemThroughHideShowAndRename)
{
    MakeFile(QStringLiteral("draft.txt"), "text");
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("draft.txt")));
    ASSERT_EQ(record->Hide(false), FolderResult::Done);
    ASSERT_EQ(record->Show(false), FolderResult::Done);

    // Renamed by another program while we were not looking.
    const QByteArray aliasBefore = record->FolderAliasRecord;
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("draft.txt")), Path(QStringLiteral("final.txt"))));
    EXPECT_TRUE(record->RefreshFolder());
    EXPECT_EQ(record->FolderTitle(), QStringLiteral("final.txt"));
    EXPECT_EQ(record->Folder()->NativePath(), Path(QStringLiteral("final.txt")));
    EXPECT_NE(record->FolderAliasRecord, aliasBefore);
    EXPECT_FALSE(record->RefreshFolder());

    // Hidden by another program: found under the dotted name.
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("final.txt")), Path(QStringLiteral(".final.txt"))));
    EXPECT_TRUE(record->RefreshFolder());
    EXPECT_FALSE(record->FolderVisible());
    EXPECT_EQ(record->FolderTitle(), QStringLiteral("final.txt"));

    // Deleted: shown missing, and every cached value stays.
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral(".final.txt"))));
    EXPECT_TRUE(record->RefreshFolder());
    EXPECT_TRUE(record->FolderMissing);
    EXPECT_TRUE(record->NoticeMissingFolder());
    EXPECT_EQ(record->FolderPath, mDir.path());
    EXPECT_FALSE(record->FolderKind.isEmpty());
    EXPECT_FALSE(record->FolderVisible());
    EXPECT_EQ(record->Folder(), nullptr);
}

TEST_F(ManagedRecord, AnItemThatComesBackIsTakenAgain)
{
    MakeFile(QStringLiteral("back.txt"), "one");
    MakeFolder(QStringLiteral("away"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("back.txt")));
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("back.txt")), Path(QStringLiteral("away/back.txt"))));
    EXPECT_TRUE(record->RefreshFolder());   // newly missing: drawn anew
    EXPECT_TRUE(record->FolderMissing);
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("away/back.txt")), Path(QStringLiteral("back.txt"))));
    // Same object, same place, same name: it counts because it was missing.
    EXPECT_TRUE(record->RefreshFolder());
    EXPECT_FALSE(record->FolderMissing);
    EXPECT_FALSE(record->RefreshFolder());
}

TEST_F(ManagedRecord, AMissingItemIsLookedForByTheWatchPassOrAnActionNotByItsTitle)
{
    MakeFolder(QStringLiteral("away"));
    for (bool byAction : {false, true}) {
        SCOPED_TRACE(byAction ? "an action" : "the watch pass");
        const QString name = byAction ? QStringLiteral("Second.pdf") : QStringLiteral("Report.pdf");
        const QString back = QStringLiteral("Back ") + name;
        MakeFile(name, "one");
        auto record = std::make_shared<ManagedFolder>(Item(name));
        ASSERT_TRUE(QFile::rename(Path(name), Path(QStringLiteral("away/x.pdf"))));
        EXPECT_TRUE(record->RefreshFolder());
        EXPECT_FALSE(record->RefreshFolder());   // known missing: nothing new
        ASSERT_TRUE(record->FolderMissing);
        // Back under another name, found only by a look through the folder.
        ASSERT_TRUE(QFile::rename(Path(QStringLiteral("away/x.pdf")), Path(back)));
        for (int read = 0; read < 3; ++read) {
            EXPECT_EQ(record->FolderTitle(), name);
            EXPECT_EQ(record->SortData(6), Variant());   // the label of a missing item
        }
        EXPECT_TRUE(record->FolderMissing);
        if (byAction) {
            EXPECT_EQ(record->Hide(true), FolderResult::Done);
        } else {
            EXPECT_TRUE(record->RefreshFolder());
        }
        EXPECT_FALSE(record->FolderMissing);
        EXPECT_EQ(record->FolderTitle(), back);
    }
}

TEST_F(ManagedRecord, AFileSavedAnewAtItsPathIsStillFollowed)
{
    MakeFile(QStringLiteral("doc.txt"), "first");
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("doc.txt")));
    const QByteArray before = record->FolderAliasRecord;
    // What an editor does when it saves: a new file renamed over the old.
    MakeFile(QStringLiteral("doc.txt.new"), "second");
    ASSERT_EQ(::rename(QFile::encodeName(Path(QStringLiteral("doc.txt.new"))).constData(),
                       QFile::encodeName(Path(QStringLiteral("doc.txt"))).constData()),
              0);
    // Same place, same name: nothing to redraw, but the alias record learns
    // the new file, so a later rename is still followed.
    EXPECT_FALSE(record->RefreshFolder());
    EXPECT_NE(record->FolderAliasRecord, before);
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("doc.txt")), Path(QStringLiteral("doc-final.txt"))));
    EXPECT_TRUE(record->RefreshFolder());
    EXPECT_EQ(record->FolderTitle(), QStringLiteral("doc-final.txt"));
}

// Moved elsewhere, an item is shown missing wherever the record is drawn:
// the status, the list's row, the icons; the record keeps its name.
TEST_F(ManagedRecord, AnItemMovedToAnotherFolderIsShownMissing)
{
    MakeFolder(QStringLiteral("a"));
    MakeFolder(QStringLiteral("b"));
    MakeFile(QStringLiteral("a/item.txt"));
    MakeFolder(QStringLiteral("a/Taxes"));
    for (const QString &name : {QStringLiteral("item.txt"), QStringLiteral("Taxes")}) {
        SCOPED_TRACE(name.toStdString());
        auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("a/") + name));
        const PictureRef shown = record->BigIcon();
        ASSERT_EQ(record->Status(), QStringLiteral("Visible"));
        ASSERT_TRUE(QFile::rename(Path(QStringLiteral("a/") + name), Path(QStringLiteral("b/") + name)));

        EXPECT_TRUE(record->RefreshFolder());
        EXPECT_TRUE(record->FolderMissing);
        EXPECT_TRUE(record->NoticeMissingFolder());
        EXPECT_EQ(record->Status(), QStringLiteral("Missing"));
        EXPECT_EQ(record->ListData()->Value(QStringLiteral("Status")).StringValue(), QStringLiteral("Missing"));
        EXPECT_TRUE(Picture::PixelsEqual(*record->BigIcon(), *record->MissingIcon(1)));
        EXPECT_TRUE(Picture::PixelsEqual(*record->SmallIcon(), *record->MissingIcon(2)));
        EXPECT_FALSE(Picture::PixelsEqual(*record->BigIcon(), *shown));
        EXPECT_EQ(record->FolderTitle(), name);
        EXPECT_FALSE(record->RefreshFolder());   // nothing new to draw
    }
}

// At launch, a record whose item went away since the last run is shown
// missing before any pass or action looks for it.
TEST_F(ManagedRecord, ARecordReadBackAfterItsItemMovedIsShownMissing)
{
    MakeFolder(QStringLiteral("a"));
    MakeFolder(QStringLiteral("b"));
    MakeFile(QStringLiteral("a/item.txt"));
    const DictionaryRef stored = std::make_shared<ManagedFolder>(Item(QStringLiteral("a/item.txt")))->toDictionary();
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("a/item.txt")), Path(QStringLiteral("b/item.txt"))));

    auto record = std::make_shared<ManagedFolder>(stored);
    EXPECT_EQ(record->Status(), QStringLiteral("Missing"));
    EXPECT_TRUE(Picture::PixelsEqual(*record->BigIcon(), *record->MissingIcon(1)));
    EXPECT_EQ(record->FolderTitle(), QStringLiteral("item.txt"));
    EXPECT_FALSE(record->RefreshFolder());
}

// Between two looks at its item the record trusts the item's watch, so the
// views' reads cost no look; what another program did still shows at the
// very next read.
TEST_F(ManagedRecord, AReadRightAfterAnotherProgramActedSeesIt)
{
    struct Case {
        const char *name;
        const char *after;   // the name another program gives; nullptr: removed
        const char *title;
        bool visible, missing;
    };
    for (const Case &c : {Case{"renamed.txt", "other.txt", "other.txt", true, false},
                          Case{"hidden.txt", ".hidden.txt", "hidden.txt", false, false},
                          Case{"removed.txt", nullptr, "removed.txt", true, true}}) {
        SCOPED_TRACE(c.name);
        MakeFile(QString::fromLatin1(c.name), "text");
        auto record = std::make_shared<ManagedFolder>(Item(QString::fromLatin1(c.name)));
        for (int read = 0; read < 2; ++read) {
            ASSERT_EQ(record->FolderTitle(), QString::fromLatin1(c.name));
            ASSERT_TRUE(record->FolderVisible());
        }
        if (c.after)
            ASSERT_TRUE(QFile::rename(Path(QString::fromLatin1(c.name)), Path(QString::fromLatin1(c.after))));
        else
            ASSERT_TRUE(QFile::remove(Path(QString::fromLatin1(c.name))));
        EXPECT_EQ(record->FolderTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(record->FolderVisible(), c.visible);
        EXPECT_EQ(record->FolderMissing, c.missing);
    }
}

TEST_F(ManagedRecord, AVisibleNameWithADotIsNotVisible)
{
    MakeFolder(QStringLiteral(".config-copy"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral(".config-copy")));
    EXPECT_FALSE(record->FolderVisible());
    EXPECT_EQ(record->FolderTitle(), QStringLiteral("config-copy"));
}

TEST_F(ManagedRecord, AMissingFolderKeepsItsKind)
{
    MakeFolder(QStringLiteral("Gone"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("Gone")));
    ASSERT_TRUE(QDir(Path(QStringLiteral("Gone"))).removeRecursively());
    EXPECT_EQ(record->Folder(), nullptr);
    EXPECT_TRUE(record->FolderMissing);
    EXPECT_EQ(record->FolderKind, QStringLiteral("Folder"));
    EXPECT_TRUE(record->FolderDirectory);
}

// Some names say more than their dotted form ("CMakeLists.txt" is a CMake
// file, ".CMakeLists.txt" plain text; ".Makefile" says nothing, so its
// contents decide): the kind follows the name through every hide and show,
// and a kind read from the contents follows the contents.
TEST_F(ManagedRecord, TheKindFollowsTheNameThroughHidingAndShowing)
{
    for (const char *name : {"CMakeLists.txt", "Makefile"}) {
        const QString plain = QString::fromUtf8(name);
        const QString dotted = QLatin1Char('.') + plain;
        MakeFile(plain, "#!/bin/sh\necho\n");
        auto record = std::make_shared<ManagedFolder>(Item(plain));
        const QString plainKind = record->FolderKind;
        ASSERT_EQ(record->Hide(false), FolderResult::Done);
        // A kind that only the contents tell comes once a worker has read them.
        const QString dottedKind = Item(dotted)->Kind();
        EXPECT_TRUE(WaitFor([&] { return record->FolderKind == dottedKind; })) << name;
        EXPECT_NE(dottedKind, plainKind) << name;
        for (int turn = 0; turn < 2; ++turn) {
            ASSERT_EQ(record->Show(false), FolderResult::Done);
            EXPECT_EQ(record->FolderKind, plainKind) << name;
            ASSERT_EQ(record->Hide(false), FolderResult::Done);
            EXPECT_TRUE(WaitFor([&] { return record->FolderKind == dottedKind; })) << name;
        }
        ASSERT_EQ(record->Show(false), FolderResult::Done);
        MakeFile(plain, "\x89PNG\r\n\x1a\n");
        ASSERT_EQ(record->Hide(false), FolderResult::Done);
        EXPECT_TRUE(WaitFor([&] { return record->FolderKind == Item(dotted)->Kind(); })) << name;
    }
}

TEST_F(ManagedRecord, ResolutionsAreCountedAcrossRecords)
{
    MakeFile(QStringLiteral("one"));
    MakeFile(QStringLiteral("two"));
    auto first = std::make_shared<ManagedFolder>(Item(QStringLiteral("one")));
    auto second = std::make_shared<ManagedFolder>(Item(QStringLiteral("two")));
    // Whatever came before: a count at a multiple of ten restarts at one (the
    // resolution with option 1), any other count goes up by one.
    for (int i = 0; i < 25; ++i) {
        const int before = ManagedFolder::Attempts();
        (i % 3 ? first : second)->GetFolder();
        EXPECT_EQ(ManagedFolder::Attempts(), before % 10 == 0 ? 1 : before + 1) << "call " << i;
    }
    // Starting from a count of 10, the next call is an option-1 resolution.
    while (ManagedFolder::Attempts() != 10)
        first->GetFolder();
    first->GetFolder();
    EXPECT_EQ(ManagedFolder::Attempts(), 1);
}

TEST_F(ManagedRecord, WithoutAnAliasRecordItIsAlwaysMissing)
{
    // An item that never existed gives the record no alias record.
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("never-there")));
    EXPECT_TRUE(record->FolderAliasRecord.isEmpty());
    EXPECT_TRUE(record->FolderMissing);
    const int before = ManagedFolder::Attempts();
    EXPECT_EQ(record->GetFolder(), nullptr);
    EXPECT_EQ(record->GetFolder(), nullptr);
    EXPECT_EQ(ManagedFolder::Attempts(), before);
    EXPECT_TRUE(record->FolderMissing);
    EXPECT_TRUE(record->RefreshFolder());   // shown missing from now on
    EXPECT_FALSE(record->RefreshFolder());
}

TEST_F(ManagedRecord, InfoProcessedIsDroppedWhenTheItemIsRenamed)
{
    MakeFile(QStringLiteral("info.txt"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("info.txt")));
    record->SetInfoProcessed(true);
    EXPECT_TRUE(record->InfoProcessed());
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("info.txt")), Path(QStringLiteral("renamed.txt"))));
    EXPECT_FALSE(record->InfoProcessed());
    EXPECT_EQ(record->Folder()->NativePath(), Path(QStringLiteral("renamed.txt")));
}

TEST_F(ManagedRecord, NoticeMissingFolderIsClearedWhenTheItemIsFound)
{
    MakeFile(QStringLiteral("n.txt"));
    MakeFolder(QStringLiteral("away"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("n.txt")));
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("n.txt")), Path(QStringLiteral("away/n.txt"))));
    EXPECT_EQ(record->OpenInFinder(), FolderResult::Missing);
    EXPECT_TRUE(record->NoticeMissingFolder());
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("away/n.txt")), Path(QStringLiteral("n.txt"))));
    EXPECT_TRUE(record->RefreshFolder());
    EXPECT_FALSE(record->NoticeMissingFolder());
    EXPECT_FALSE(record->FolderMissing);
}

// Hiding and showing leave the alias record to be made when it is needed: what
// is stored, and what a resolution starts from, names the item as it is now,
// with the identity it has.
TEST_F(ManagedRecord, TheAliasRecordNamesTheItemAsHiddenOrShown)
{
    MakeFile(QStringLiteral("plan.txt"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("plan.txt")));
    const FolderItem::Identity id = Item(QStringLiteral("plan.txt"))->FileIdentity();
    const auto storedAlias = [&record] {
        const DictionaryRef status = record->toDictionary()->Value(QStringLiteral("kFolderStatus")).As<Dictionary>();
        AliasRecord alias;
        EXPECT_TRUE(alias.SetRecord(status->Value(QStringLiteral("kFolderAliasRecord")).MemoryBlockValue().Bytes()));
        return alias;
    };

    ASSERT_EQ(record->Hide(false), FolderResult::Done);
    EXPECT_EQ(storedAlias().Path(), Path(QStringLiteral(".plan.txt")));
    AliasRecord fresh;
    ASSERT_EQ(fresh.Create(*Item(QStringLiteral(".plan.txt")), id), 0);
    EXPECT_EQ(record->GetAlias(nullptr, false), fresh.GetRecord());

    ASSERT_EQ(record->Show(false), FolderResult::Done);
    // Moved aside by another program: found from the record made for the
    // shown name.
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("plan.txt")), Path(QStringLiteral("plan-old.txt"))));
    EXPECT_TRUE(record->RefreshFolder());
    EXPECT_EQ(record->Folder()->NativePath(), Path(QStringLiteral("plan-old.txt")));
    EXPECT_EQ(storedAlias().Path(), Path(QStringLiteral("plan-old.txt")));
}

// An item moved away by another program and replaced by a new one at its path,
// with no turn of the event loop between: the record does not go by what it
// saw before, nor takes the new file in its place. It finds its own item
// under its new name, hides that, and its alias record is made for it as a
// fresh look shows it.
TEST_F(ManagedRecord, AnItemReplacedUnderItsNameIsLookedAtAgain)
{
    MakeFile(QStringLiteral("draft.txt"), "old");
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("draft.txt")));
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("draft.txt")), Path(QStringLiteral("kept.txt"))));
    MakeFile(QStringLiteral("draft.txt"), "new");
    ASSERT_EQ(record->Hide(false), FolderResult::Done);

    AliasRecord expected;
    const FolderItemRef hidden = Item(QStringLiteral(".kept.txt"));
    ASSERT_EQ(expected.Create(*hidden, hidden->FileIdentity()), 0);
    EXPECT_EQ(record->GetAlias(nullptr, false), expected.GetRecord());
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("draft.txt"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral(".draft.txt"))));
}

// A name that gives no type leaves the kind to the contents, which the GUI
// thread never reads: the record shows a kind meanwhile, and it and the
// window are told once a worker has read them.
TEST_F(ManagedRecord, AKindOnlyTheContentsTellIsReadOffTheGuiThread)
{
    MakeFile(QStringLiteral("script"), "#!/bin/sh\necho\n");
    const long long reads = ContentTypes::ReadsOnGuiThread();
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("script")));
    EXPECT_EQ(record->FolderKind, ContentTypes::Unknown().Kind);
    record->Picture(32, 32);
    record->SmallIcon();
    EXPECT_EQ(ContentTypes::ReadsOnGuiThread(), reads);
    ASSERT_TRUE(WaitFor([&] { return record->FolderKind != ContentTypes::Unknown().Kind; }));
    EXPECT_EQ(ContentTypes::ReadsOnGuiThread(), reads);
    EXPECT_NE(std::find(mWindow.Changed.begin(), mWindow.Changed.end(), record.get()), mWindow.Changed.end())
        << "the window was not told";
    EXPECT_EQ(record->FolderKind, Item(QStringLiteral("script"))->Kind());
}

// A file whose contents cannot be read (a link whose target is gone or was
// hidden, a link that leads to itself) is answered once: its record keeps the
// kind it shows and asks no more, however many turns the event loop takes.
TEST_F(ManagedRecord, AFileWhoseContentsCannotBeReadIsNotAskedForAgain)
{
    MakeFolder(QStringLiteral(".Alpha"));
    const struct {
        const char *name;
        const char *target;
    } links[] = {
        {"shortcut", "nowhere"},
        {"Alpha link", "Alpha"},   // its folder hidden since
        {"loop", "loop"},
    };
    for (const auto &link : links) {
        const QString name = QString::fromUtf8(link.name);
        SCOPED_TRACE(link.name);
        ASSERT_TRUE(QFile::link(QString::fromUtf8(link.target), Path(name)));
        const long long awaited = AwaitedTypes::Awaited();
        const long long reads = ContentTypes::Reads();
        auto record = std::make_shared<ManagedFolder>(Item(name));
        const QString kind = record->FolderKind;
        record->Picture(32, 32);
        record->SmallIcon();
        record->BigIcon();
        // Many slices of the records told, and many reads, would fit in this.
        WaitFor([] { return false; }, 300);
        const long long settled = AwaitedTypes::Awaited();
        WaitFor([] { return false; }, 300);
        EXPECT_EQ(AwaitedTypes::Awaited(), settled) << "the record asked again";
        EXPECT_LE(settled - awaited, 4);
        EXPECT_LE(ContentTypes::Reads() - reads, 1);
        EXPECT_EQ(record->FolderKind, kind);
        EXPECT_FALSE(record->FolderMissing);
        record->SetFolderIcon(16);
        record->UpdateFolder();
        EXPECT_EQ(AwaitedTypes::Awaited(), settled) << "an icon or the kind asked again";
        EXPECT_EQ(record->FolderKind, kind);
    }
}

// A link whose file is hidden since its kind was read keeps the kind it
// showed, and asks once; the file shown again, its kind is asked again.
TEST_F(ManagedRecord, ALinkWhoseFileIsHiddenKeepsTheKindItShowed)
{
    MakeFile(QStringLiteral("script"), "#!/bin/sh\necho\n");
    ASSERT_TRUE(QFile::link(QStringLiteral("script"), Path(QStringLiteral("script link"))));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("script link")));
    ASSERT_TRUE(WaitFor([&] { return record->FolderKind != ContentTypes::Unknown().Kind; }));
    const QString kind = record->FolderKind;

    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("script")), Path(QStringLiteral(".script"))));
    const long long awaited = AwaitedTypes::Awaited();
    record->UpdateFolder();
    WaitFor([] { return false; }, 300);
    const long long settled = AwaitedTypes::Awaited();
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(AwaitedTypes::Awaited(), settled) << "the record asked again";
    EXPECT_EQ(settled - awaited, 1);
    EXPECT_EQ(record->FolderKind, kind);

    ASSERT_TRUE(QFile::rename(Path(QStringLiteral(".script")), Path(QStringLiteral("script"))));
    record->UpdateFolder();
    EXPECT_EQ(AwaitedTypes::Awaited(), settled + 1) << "the file back is not asked for";
}

// Kinds read ahead for the records about to be made: a record made once its
// file was read shows the kind the contents tell at once, draws the icon of
// that type, and waits for nothing.
TEST_F(ManagedRecord, ARecordMadeAfterItsKindWasReadAheadShowsItAtOnce)
{
    const FolderItemRef script = MakeFile(QStringLiteral("script"), "#!/bin/sh\necho\n");
    const FolderItemRef plain = MakeFile(QStringLiteral("plain"), "plain words\n");
    const long long reads = ContentTypes::ReadsOnGuiThread();
    ManagedFolder::ReadKindsAhead({script, nullptr, plain});
    ASSERT_TRUE(WaitFor([&] { return ContentTypes::Known(plain->NativePath()).has_value(); }));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("script")));
    EXPECT_EQ(record->FolderKind, ContentTypes::Known(script->NativePath())->Kind);
    EXPECT_NE(record->FolderKind, ContentTypes::Unknown().Kind);
    const PictureRef icon = record->Picture(32, 32);
    mWindow.Changed.clear();
    EXPECT_FALSE(WaitFor([&] { return !mWindow.Changed.empty(); }, 300)) << "the record was told of its kind later";
    EXPECT_EQ(record->Picture(32, 32), icon);
    EXPECT_EQ(ContentTypes::ReadsOnGuiThread(), reads);
}

// A launch reads its records with their stored kinds: a file found under the
// name it was stored with keeps its stored kind, and the GUI thread reads no
// contents; only a kind stored while the contents were still to be read is
// read again, by a worker.
TEST_F(ManagedRecord, ARecordReadAtLaunchKeepsItsStoredKindWithoutReadingTheContents)
{
    MakeFile(QStringLiteral("notes"), "plain words\n");
    MakeFile(QStringLiteral("script"), "#!/bin/sh\necho\n");
    const auto formOf = [this](const QString &name, const QString &kind) {
        DictionaryRef form = std::make_shared<ManagedFolder>(Item(name))->toDictionary();
        form->Value(QStringLiteral("kFolderStatus")).As<Dictionary>()->SetValue(QStringLiteral("kFolderKind"), kind);
        return form;
    };
    const DictionaryRef keptForm = formOf(QStringLiteral("notes"), QStringLiteral("Stored kind"));
    const DictionaryRef unreadForm = formOf(QStringLiteral("script"), ContentTypes::Unknown().Kind);
    const long long reads = ContentTypes::ReadsOnGuiThread();
    std::shared_ptr<ManagedFolder> kept, unread;
    {
        const AliasResolutions ahead({ManagedFolder::StoredAlias(keptForm), ManagedFolder::StoredAlias(unreadForm)});
        kept = std::make_shared<ManagedFolder>(keptForm);
        unread = std::make_shared<ManagedFolder>(unreadForm);
    }
    EXPECT_EQ(kept->FolderKind, QStringLiteral("Stored kind"));
    EXPECT_EQ(unread->FolderKind, ContentTypes::Unknown().Kind);
    ASSERT_TRUE(WaitFor([&] { return unread->FolderKind != ContentTypes::Unknown().Kind; }));
    EXPECT_EQ(kept->FolderKind, QStringLiteral("Stored kind"));
    EXPECT_EQ(ContentTypes::ReadsOnGuiThread(), reads);
    EXPECT_EQ(unread->FolderKind, Item(QStringLiteral("script"))->Kind());
}
