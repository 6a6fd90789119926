#include "FolderTestSupport.h"
#include "StoredFormSupport.h"

#include "folders/FolderReport.h"
#include "folders/FolderResult.h"
#include "folders/ItemList.h"
#include "folders/ManagedFolder.h"
#include "folders/ViewItem.h"
#include "platform/files/AliasRecord.h"
#include "platform/files/AliasResolutions.h"
#include "platform/files/MountedVolumes.h"
#include "platform/files/VolumeSerial.h"
#include "support/MountedImage.h"

#include <QDir>
#include <QFile>

using FleetingVolumeItems = FolderFixture;

// Files hidden on a FAT volume (a USB stick) are shown again after the
// volume was taken out and put back (mounted again, which gives every
// object other numbers), and hidden again; the list holds them all the while.
TEST_F(FleetingVolumeItems, AreHiddenAndShownAcrossAMountOfTheVolume)
{
    MountedImage volume(MountedImage::Type::Fat, Path(QStringLiteral("stick")));
    if (!volume.Mounted())
        GTEST_SKIP() << "no FAT volume can be mounted here: " << volume.Why().toStdString();
    const QString root = volume.Root();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Photos")));
    std::vector<std::shared_ptr<ManagedFolder>> records;
    for (const QString &name : {QStringLiteral("Photos"), QStringLiteral("letter.txt")}) {
        if (name.endsWith(QLatin1String(".txt"))) {
            QFile file(root + '/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("dear");
        }
        records.push_back(std::make_shared<ManagedFolder>(FolderItem::FromPath(root + '/' + name)));
        ASSERT_EQ(records.back()->Hide(false), FolderResult::Done);
    }

    volume.Unmount();
    ASSERT_TRUE(volume.Mount()) << volume.Why().toStdString();
    // Another file read first takes other numbers than those before.
    QFile first(root + QStringLiteral("/first.txt"));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    first.close();

    for (const auto &record : records) {
        SCOPED_TRACE(record->FolderTitle().toStdString());
        EXPECT_EQ(record->Show(false), FolderResult::Done);
        EXPECT_TRUE(QFile::exists(root + '/' + record->FolderTitle()));
        EXPECT_EQ(record->Hide(false), FolderResult::Done);
        EXPECT_TRUE(QFile::exists(root + QStringLiteral("/.") + record->FolderTitle()));
    }
    EXPECT_TRUE(mDialogs.empty());
}

namespace {
struct Entry : ViewItem {
    DragObjectRef DragObject;
    void UpdateImage() override {}
};
using Entries = ListedItemsOf<Entry>;

// The sticks' label, which fusefat shows as an entry of the root.
const QString kLabel = QStringLiteral("SAME");

QStringList namesIn(const QString &path)
{
    QStringList names =
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    names.removeAll(kLabel);
    return names;
}

// The items the stick's own files are listed as, and each stick's contents:
// a.txt, b.txt and the folder F, as two camera cards of one label have.
const QStringList kItems{QStringLiteral("F"), QStringLiteral("a.txt"), QStringLiteral("b.txt")};
const QStringList kHidden{QStringLiteral(".F"), QStringLiteral(".a.txt"), QStringLiteral(".b.txt")};

struct VolumeKind {
    const char *what;
    MountedImage::Type type;
};
const VolumeKind kKinds[] = {{"FAT", MountedImage::Type::Fat}, {"exFAT", MountedImage::Type::Exfat}};

// The items of a stick listed in a document, Hide All and Show All over
// them, and the records written to the data file and read back as a launch
// reads them.
class VolumeItems : public FolderFixture {
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        mList.SetItems(mEntries);
    }
    void TearDown() override
    {
        mEntries->Items.clear();
        FolderFixture::TearDown();
    }

    // A stick of the kind, labelled SAME, in a folder whose name has a space
    // (the mount table writes it escaped); nil where none can be mounted, or
    // where fusefat mounts it under a kernel that does not name the FUSE
    // connection its program serves: that volume tells no identity, and
    // its items are known as the README says. The reason is kept for the
    // test's skip, which comes after the other kinds were tested.
    std::unique_ptr<MountedImage> Stick(const VolumeKind &kind, const QString &name, const QString &serial)
    {
        auto stick = std::make_unique<MountedImage>(kind.type, Path(name), MountedImage::Made{kLabel, serial});
        if (!stick->Mounted()) {
            mSkipped << QStringLiteral("no %1 volume can be mounted here: %2").arg(kind.what, stick->Why());
            return nullptr;
        }
        const FolderItemRef root = FolderItem::FromPath(stick->Root());
        if (!MountedVolumes::Of(QFile::encodeName(stick->Root()), root->FileIdentity().Device).Known()) {
            if (kind.type == MountedImage::Type::Fat && !stick->ByKernel()) {
                mSkipped << QStringLiteral("fusefat's %1 volume tells no identity under this kernel").arg(kind.what);
                return nullptr;
            }
            ADD_FAILURE() << "the " << kind.what << " volume tells no identity";
            return nullptr;
        }
        return stick;
    }
    // Skips the test where a kind could not be tested, once the others were.
    void SkipWhereUntested()
    {
        if (!mSkipped.isEmpty())
            GTEST_SKIP() << mSkipped.join(QStringLiteral("; ")).toStdString();
    }
    // The stick's files, made at its root.
    static void Fill(const MountedImage &stick)
    {
        ASSERT_TRUE(QDir().mkpath(stick.Root() + QStringLiteral("/F")));
        for (const char *name : {"a.txt", "b.txt"}) {
            QFile file(stick.Root() + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("card");
        }
    }
    void ListAll(const MountedImage &stick)
    {
        mEntries->Items.clear();
        for (const QString &name : kItems) {
            auto entry = std::make_shared<Entry>();
            entry->DragObject = std::make_shared<ManagedFolder>(FolderItem::FromPath(stick.Root() + '/' + name));
            mEntries->Items.push_back(entry);
        }
    }
    std::vector<std::shared_ptr<ManagedFolder>> Records() const
    {
        std::vector<std::shared_ptr<ManagedFolder>> records;
        for (const auto &entry : mEntries->Items)
            records.push_back(ListedItems::RecordOf(entry->DragObject));
        return records;
    }
    // The records through the data file's text, read again as a launch
    // reads them: every alias record resolved ahead. A file of an older
    // version keeps no volume.
    void Relaunch(bool older = false)
    {
        std::vector<DictionaryRef> stored;
        for (const auto &record : Records()) {
            stored.push_back(throughXml(record->toDictionary()));
            if (!older)
                continue;
            section(stored.back(), "kFolderStatus")->Remove(QStringLiteral("kFolderAliasVolume"));
            EXPECT_FALSE(AliasRecord::VolumeOf(ManagedFolder::StoredAlias(stored.back())).Known());
        }
        mEntries->Items.clear();
        std::vector<QByteArray> aliases;
        for (const DictionaryRef &form : stored)
            aliases.push_back(ManagedFolder::StoredAlias(form));
        const AliasResolutions ahead(aliases);
        for (const DictionaryRef &form : stored) {
            auto entry = std::make_shared<Entry>();
            entry->DragObject = std::make_shared<ManagedFolder>(form);
            mEntries->Items.push_back(entry);
        }
    }
    void HideAll() { mList.Hide(false, mTeller); }
    void ShowAll() { mList.Show(false, mTeller); }

    std::shared_ptr<Entries> mEntries = std::make_shared<Entries>();
    ItemList mList;
    std::vector<FolderReport> mReports;
    const ItemList::Teller mTeller = [this](const FolderReport &report) {
        mReports.push_back(report);
        return false;
    };
    QStringList mSkipped;
};
}

// Two sticks of one label, with the same names on them, mounted in turn at
// one place: the items listed on the first are missing while the second is
// there, and nothing of the second is renamed; the first, back, is the
// items' own again. The records know their stick as read at a launch too.
TEST_F(VolumeItems, AnotherVolumeAtTheSamePlaceIsNeverTakenForTheListedOne)
{
    for (const VolumeKind &kind : kKinds) {
        for (const bool relaunched : {false, true}) {
            SCOPED_TRACE(std::string(kind.what) + (relaunched ? ", read at a launch" : ", in the same run"));
            mReports.clear();
            const QString place = Path(QStringLiteral("media/SAME"));
            const QString prefix = QLatin1String(kind.what) + (relaunched ? QStringLiteral(" relaunched") : "");
            std::unique_ptr<MountedImage> first =
                Stick(kind, prefix + QStringLiteral(" one"), QStringLiteral("1111AAAA"));
            std::unique_ptr<MountedImage> second =
                Stick(kind, prefix + QStringLiteral(" two"), QStringLiteral("2222BBBB"));
            if (!first || !second)
                continue;
            ASSERT_NE(VolumeSerial::OfSource(QFile::encodeName(first->Image())),
                      VolumeSerial::OfSource(QFile::encodeName(second->Image())));
            Fill(*first);
            Fill(*second);
            ASSERT_TRUE(first->MountAt(place)) << first->Why().toStdString();
            ListAll(*first);
            HideAll();
            ASSERT_EQ(namesIn(place), kHidden);
            first->Unmount();

            ASSERT_TRUE(second->MountAt(place)) << second->Why().toStdString();
            if (relaunched)
                Relaunch();
            ShowAll();
            HideAll();
            EXPECT_EQ(namesIn(place), kItems) << "nothing of the other stick is renamed";
            for (const auto &record : Records())
                EXPECT_TRUE(record->FolderMissing) << record->FolderTitle().toStdString();
            EXPECT_FALSE(mReports.empty()) << "the missing items are told";
            for (const FolderReport &report : mReports)
                EXPECT_EQ(report.Code(), FolderResult::Missing) << report.Name().toStdString();
            second->Unmount();

            ASSERT_TRUE(first->MountAt(place)) << first->Why().toStdString();
            if (relaunched)
                Relaunch();
            mReports.clear();
            ShowAll();
            EXPECT_EQ(namesIn(place), kItems) << "the listed stick's items are its own again";
            EXPECT_TRUE(mReports.empty());
            first->Unmount();
        }
    }
    SkipWhereUntested();
}

// One stick mounted at another place than before (a second stick of its
// label took the first place meanwhile): its items are found there, and are
// listed there from then on, also after a launch.
TEST_F(VolumeItems, TheSameVolumeAtAnotherPlaceFindsItsItems)
{
    for (const VolumeKind &kind : kKinds) {
        SCOPED_TRACE(kind.what);
        mReports.clear();
        std::unique_ptr<MountedImage> stick = Stick(kind, QLatin1String(kind.what) + QStringLiteral(" moved"), {});
        if (!stick)
            continue;
        Fill(*stick);
        ASSERT_TRUE(stick->MountAt(Path(QStringLiteral("media/SAME"))));
        ListAll(*stick);
        HideAll();
        stick->Unmount();

        const QString moved = Path(QLatin1String(kind.what) + QStringLiteral(" media/SAME1"));
        ASSERT_TRUE(stick->MountAt(moved)) << stick->Why().toStdString();
        ShowAll();
        EXPECT_EQ(namesIn(moved), kItems);
        for (const auto &record : Records()) {
            ASSERT_FALSE(record->FolderMissing) << record->FolderTitle().toStdString();
            EXPECT_EQ(record->Folder()->ParentPath(), moved);
        }
        Relaunch();
        HideAll();
        EXPECT_EQ(namesIn(moved), kHidden);
        EXPECT_TRUE(mReports.empty());
        stick->Unmount();
    }
    SkipWhereUntested();
}

// A list saved by an older version, which knew no volumes, finds its items
// on the stick as it did, and its records learn the stick there: from then
// on another stick of the label at that place is not taken for it.
TEST_F(VolumeItems, AnOlderListLearnsTheVolumeWhereItFindsItsItems)
{
    for (const VolumeKind &kind : kKinds) {
        SCOPED_TRACE(kind.what);
        mReports.clear();
        const QString place = Path(QStringLiteral("media/SAME"));
        const QString prefix = QLatin1String(kind.what) + QStringLiteral(" older");
        std::unique_ptr<MountedImage> first = Stick(kind, prefix + QStringLiteral(" one"), QStringLiteral("3333CCCC"));
        std::unique_ptr<MountedImage> second = Stick(kind, prefix + QStringLiteral(" two"), QStringLiteral("4444DDDD"));
        if (!first || !second)
            continue;
        Fill(*first);
        Fill(*second);
        ASSERT_TRUE(first->MountAt(place)) << first->Why().toStdString();
        ListAll(*first);
        HideAll();
        Relaunch(true);
        ShowAll();
        EXPECT_EQ(namesIn(place), kItems);
        for (const auto &record : Records())
            EXPECT_TRUE(AliasRecord::VolumeOf(record->FolderAliasRecord).Known())
                << record->FolderTitle().toStdString();
        first->Unmount();

        ASSERT_TRUE(second->MountAt(place)) << second->Why().toStdString();
        HideAll();
        EXPECT_EQ(namesIn(place), kItems) << "nothing of the other stick is renamed";
        for (const auto &record : Records())
            EXPECT_TRUE(record->FolderMissing) << record->FolderTitle().toStdString();
        EXPECT_FALSE(mReports.empty()) << "the missing items are told";
        second->Unmount();
    }
    SkipWhereUntested();
}
