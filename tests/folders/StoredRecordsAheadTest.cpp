#include "FolderTestSupport.h"
#include "StoredFormSupport.h"

#include "folders/FolderResult.h"
#include "folders/ManagedFolder.h"
#include "folders/StoredRecordsAhead.h"
#include "platform/core/XmlDocument.h"
#include "platform/files/SpecialFolder.h"
#include "platform/graphics/Picture.h"
#include "platform/threads/UsableCores.h"
#include "storage/XMLDictionary.h"
#include "support/PictureFixtures.h"
#include "support/Seams.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <optional>
#include <vector>

using namespace PictureFixtures;

namespace {
// Records of every kind whose reading differs: plain files and folders, a
// file someone may run, items in the user's settings (a place reserved to
// the system), an item gone since, one renamed since, a link, and a record
// whose stored icon does not decode.
enum class Kind { File, Folder, Script, Reserved, Gone, Renamed, Link, BadIcon, Count };

struct Written {
    Kind What;
    QString Name;
    DictionaryRef Stored;
};
}

class StoredRecordsRead : public FolderFixture {
protected:
    // Enough records of each kind that the workers have work enough to start.
    static constexpr int kCopies = 6;

    void SetUp() override
    {
        FolderFixture::SetUp();
        mSettings = SpecialFolder::Home() + QStringLiteral("/.config/ahead-%1").arg(quintptr(this));
        ASSERT_TRUE(QDir().mkpath(mSettings));
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("targets"))));
    }
    void TearDown() override
    {
        QDir(mSettings).removeRecursively();
        FolderFixture::TearDown();
    }

    FolderItemRef make(Kind kind, const QString &name)
    {
        switch (kind) {
        case Kind::Folder: return MakeFolder(name);
        case Kind::Script: {
            const FolderItemRef script = MakeFile(name, "#!/bin/sh\necho hi\n");
            QFile::setPermissions(Path(name), QFile::permissions(Path(name)) | QFileDevice::ExeOwner);
            return script;
        }
        case Kind::Reserved: {
            QFile f(mSettings + QLatin1Char('/') + name);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            return FolderItem::FromPath(f.fileName());
        }
        case Kind::Link: {
            MakeFile(QStringLiteral("targets/") + name, "linked\n");
            EXPECT_TRUE(QFile::link(Path(QStringLiteral("targets/") + name), Path(name)));
            return Item(name);
        }
        default: return MakeFile(name, "some text\n");
        }
    }

    // The stored forms of the records, each with its icons, as a launch
    // reads them; the changes made since are made.
    std::vector<Written> writeRecords()
    {
        std::vector<Written> written;
        for (int copy = 0; copy < kCopies; ++copy) {
            for (int k = 0; k < int(Kind::Count); ++k) {
                const Kind kind = Kind(k);
                const QString name =
                    QStringLiteral("item-%1-%2%3").arg(k).arg(copy).arg(kind == Kind::Folder ? "" : ".txt");
                ManagedFolder record(make(kind, name));
                record.Picture(32, 32);
                DictionaryRef stored = throughXml(record.toDictionary());
                if (kind == Kind::Gone) {
                    EXPECT_TRUE(QFile::remove(Path(name)));
                } else if (kind == Kind::Renamed) {
                    EXPECT_TRUE(QFile::rename(Path(name), Path(QStringLiteral("moved-") + name)));
                } else if (kind == Kind::BadIcon) {
                    const QByteArray icon = section(stored, "kFolderIcons")
                                                ->Value(QStringLiteral("kFolderIcon"))
                                                .MemoryBlockValue()
                                                .Bytes();
                    section(stored, "kFolderIcons")
                        ->SetValue(QStringLiteral("kFolderIcon"), MemoryBlock(icon.left(icon.size() / 2)));
                }
                written.push_back({kind, name, stored});
            }
        }
        return written;
    }

    QString mSettings;
};

namespace {
// What a record read from its stored form shows.
struct Outcome {
    FolderResult Refusal = FolderResult::Eligible;
    bool Missing = false;
    QString Kind, Path;
    QByteArray Alias, Stored;
    PictureRef Icon;
};

Outcome outcomeOf(ManagedFolder &read)
{
    const FolderItemRef folder = read.FolderMissing ? nullptr : read.Folder();
    return {read.Refusal(),         read.FolderMissing,
            read.FolderKind,        folder ? folder->NativePath() : QString(),
            read.FolderAliasRecord, XMLDictionary::ExportText(read.toDictionary(), false),
            read.FolderIcon};
}
}

// A launch reads its stored records on the GUI thread, in their order, and
// builds the view of each there; what each record's reading asks of the file
// system and of its pictures (the test of its item's place, the check that
// its icons decode) is done by workers meanwhile. The records come out as
// those read alone, one by one, where the thread that reads does all of it.
TEST_F(StoredRecordsRead, LaunchLeavesThePlacesAndIconsOfItsRecordsToWorkers)
{
    if (UsableCores() < 2)
        GTEST_SKIP() << "one core: the reading does its records' work itself";
    const std::vector<Written> written = writeRecords();
    std::vector<DictionaryRef> forms;
    std::vector<QByteArray> aliases;
    std::vector<bool> kindsWanted;
    for (const Written &w : written) {
        forms.push_back(w.Stored);
        aliases.push_back(ManagedFolder::StoredAlias(w.Stored));
        kindsWanted.push_back(ManagedFolder::StoredKindWanted(w.Stored));
    }

    // Read alone, each record does both itself. The records go before the
    // others are read: none takes its item under a name another holds.
    std::vector<Outcome> alone;
    QStringList linesAlone;
    const long long aloneBefore = StoredRecordsAhead::ChecksByReader();
    {
        const FoldersManagement::Eligibility::ReadingRecords reading;
        ConsoleCapture console;
        for (const DictionaryRef &form : forms) {
            ManagedFolder read(form);
            alone.push_back(outcomeOf(read));
        }
        linesAlone = console.Lines;
    }
    EXPECT_GE(StoredRecordsAhead::ChecksByReader() - aloneBefore, qsizetype(written.size()));

    std::vector<std::shared_ptr<ManagedFolder>> ahead;
    QStringList linesAhead;
    const long long before = StoredRecordsAhead::ChecksByReader();
    {
        StoredRecordsAhead records(forms, aliases, kindsWanted);
        ASSERT_TRUE(records.WaitForWorkers()) << "the workers did not take every record";
        ConsoleCapture console;
        for (const DictionaryRef &form : forms)
            ahead.push_back(std::make_shared<ManagedFolder>(form));
        linesAhead = console.Lines;
    }
    // A record whose stored icon is dropped looks for its item as it draws
    // its icon anew, before its place is tested: it tests its place itself.
    EXPECT_EQ(StoredRecordsAhead::ChecksByReader() - before, kCopies)
        << "the thread that reads the records tested places or read icons itself";

    EXPECT_EQ(linesAhead, linesAlone);
    EXPECT_EQ(linesAhead.size(), kCopies) << "one line for each icon that does not decode";
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(written[i].Name.toStdString());
        const Kind kind = written[i].What;
        const Outcome read = outcomeOf(*ahead[i]);
        EXPECT_EQ(read.Refusal, alone[i].Refusal);
        EXPECT_EQ(read.Refusal, kind == Kind::Reserved ? FolderResult::ReservedToSystem : FolderResult::Eligible);
        EXPECT_EQ(read.Missing, alone[i].Missing);
        EXPECT_EQ(read.Missing, kind == Kind::Gone || kind == Kind::Reserved);
        EXPECT_EQ(read.Kind, alone[i].Kind);
        EXPECT_EQ(read.Path, alone[i].Path);
        if (kind == Kind::Renamed) {
            EXPECT_EQ(read.Path, Path(QStringLiteral("moved-") + written[i].Name));
        }
        EXPECT_EQ(read.Alias, alone[i].Alias);
        EXPECT_EQ(read.Stored, alone[i].Stored);
        ASSERT_TRUE(read.Icon);
        ASSERT_TRUE(alone[i].Icon);
        EXPECT_TRUE(SamePixels(*read.Icon, *alone[i].Icon));
    }
}

// The records are mostly read in their order, but not always: one that is no
// dictionary is never read, and the reading may stop at a damaged record.
// Each record takes what was done ahead for its own form, and a form the set
// does not hold is read as one alone.
TEST_F(StoredRecordsRead, EachRecordTakesWhatWasDoneForItsOwnForm)
{
    std::vector<Written> written = writeRecords();
    std::vector<DictionaryRef> forms{nullptr};
    std::vector<QByteArray> aliases{QByteArray()};
    for (const Written &w : written) {
        forms.push_back(w.Stored);
        aliases.push_back(ManagedFolder::StoredAlias(w.Stored));
    }
    const std::vector<bool> kindsWanted(forms.size(), true);
    const DictionaryRef copy = throughXml(written.front().Stored);
    StoredRecordsAhead records(forms, aliases, kindsWanted);
    // Backwards: a record whose icon does not decode says so, under its own
    // name.
    ConsoleCapture console;
    QStringList expected;
    for (std::size_t i = forms.size(); i-- > 1;) {
        const Written &w = written[i - 1];
        SCOPED_TRACE(w.Name.toStdString());
        EXPECT_EQ(StoredRecordsAhead::AliasOf(forms[i]), std::optional<QByteArray>(aliases[i]));
        const ManagedFolder read(forms[i]);
        EXPECT_EQ(read.FolderMissing, w.What == Kind::Gone || w.What == Kind::Reserved);
        if (w.What == Kind::BadIcon)
            expected << QStringLiteral("Shadebox: the stored icon of \u201C%1\u201D is dropped and drawn anew: it "
                                       "does not decode as a picture")
                            .arg(w.Name);
        EXPECT_FALSE(StoredRecordsAhead::TakeIcons(forms[i])) << "taken twice";
    }
    EXPECT_EQ(console.Lines, expected);
    // A form the set does not hold is read as one alone.
    EXPECT_FALSE(StoredRecordsAhead::AliasOf(copy));
    EXPECT_FALSE(StoredRecordsAhead::TakeIcons(copy));
    EXPECT_FALSE(StoredRecordsAhead::TakeIcons(nullptr));
    ManagedFolder again(copy);
    EXPECT_EQ(again.FolderTitle(), written.front().Name);
}
