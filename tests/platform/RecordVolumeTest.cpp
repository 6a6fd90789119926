#include "platform/files/AliasRecord.h"
#include "platform/files/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class RecordVolume : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        ASSERT_TRUE(QDir().mkpath(mDir.filePath(QStringLiteral("DCIM"))));
        QFile file(mDir.filePath(QStringLiteral("DCIM/a.jpg")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("photo");
    }
    FolderItemRef item() const { return FolderItem::FromPath(mDir.filePath(QStringLiteral("DCIM/a.jpg"))); }
    // A record of the item, made as if its folder lay on the volume given.
    QByteArray recordOn(const MountedVolumes::Place &volume) const
    {
        AliasRecord alias;
        const FolderItemRef made = item();
        EXPECT_EQ(alias.Create(*made, made->FileIdentity(), FolderItem::Identity(), volume), 0);
        return alias.GetRecord();
    }

    QTemporaryDir mDir;
    const MountedVolumes::Place mCard{"1234-ABCD", "/DCIM"};
};
}

// The volume a record knows goes with it, whole or in the data file's parts,
// and a record without one keeps the layout it had.
TEST_F(RecordVolume, GoesApartAndTogetherWithTheRecord)
{
    const QByteArray whole = recordOn(mCard);
    AliasRecord back;
    ASSERT_TRUE(back.SetRecord(whole));
    EXPECT_EQ(back.Volume(), mCard);
    EXPECT_EQ(back.Path(), item()->NativePath());
    EXPECT_EQ(back.GetRecord(), whole);

    const QByteArray first = AliasRecord::FirstLayoutOf(whole);
    const QByteArray rest = AliasRecord::RestOf(whole);
    const QByteArray volume = AliasRecord::VolumePartOf(whole);
    ASSERT_FALSE(volume.isEmpty());
    AliasRecord older;
    ASSERT_TRUE(older.SetRecord(first)) << "the first layout, which every version reads";
    EXPECT_EQ(older.Path(), item()->NativePath());
    EXPECT_FALSE(older.Volume().Known());
    EXPECT_EQ(AliasRecord::Joined(first, rest, AliasRecord::GenerationsOf(whole), volume), whole);

    const QByteArray plain = recordOn({});
    EXPECT_TRUE(AliasRecord::VolumePartOf(plain).isEmpty());
    const QByteArray joinedPlain = AliasRecord::Joined(first, rest, AliasRecord::GenerationsOf(whole));
    EXPECT_FALSE(AliasRecord::VolumeOf(joinedPlain).Known()) << "an older version's file";
    EXPECT_EQ(AliasRecord::NativePathOf(joinedPlain), AliasRecord::NativePathOf(whole));

    // Another record's volume, one without the rest, or a part cut short is
    // not joined: the record then knows none, and learns it again.
    AliasRecord other;
    QFile otherFile(mDir.filePath(QStringLiteral("DCIM/b.jpg")));
    ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly));
    otherFile.close();
    ASSERT_EQ(other.Create(*FolderItem::FromPath(otherFile.fileName()),
                           FolderItem::FromPath(otherFile.fileName())->FileIdentity(), FolderItem::Identity(), mCard),
              0);
    for (const auto &[what, joined] :
         {std::pair{"another record's volume",
                    AliasRecord::Joined(first, rest, {}, AliasRecord::VolumePartOf(other.GetRecord()))},
          std::pair{"no rest", AliasRecord::Joined(first, {}, {}, volume)},
          std::pair{"a part cut short", AliasRecord::Joined(first, rest, {}, volume.chopped(1))}}) {
        SCOPED_TRACE(what);
        AliasRecord read;
        ASSERT_TRUE(read.SetRecord(joined));
        EXPECT_FALSE(read.Volume().Known());
        EXPECT_EQ(read.Path(), item()->NativePath());
    }
}

// Bytes whose volume part is damaged are no record of ours.
TEST_F(RecordVolume, ADamagedVolumePartIsNoRecord)
{
    const QByteArray whole = recordOn(mCard);
    for (const auto &[what, bytes] :
         {std::pair{"cut short", whole.chopped(1)}, std::pair{"with bytes after it", whole + "x"},
          std::pair{"an identity of no length", [&] {
                        QByteArray damaged = whole;
                        damaged[whole.size() - 5 - 4 - 9 - 1] = 0;
                        return damaged;
                    }()}}) {
        SCOPED_TRACE(what);
        AliasRecord read;
        EXPECT_FALSE(read.SetRecord(bytes));
        EXPECT_TRUE(AliasRecord::NativePathOf(bytes).isEmpty());
    }
}

// A record that knows its volume finds nothing at its path while that path
// lies on another volume (here, the test's own folder, whose volume is
// none of those), even with its very object there; one that knows none
// finds it.
TEST_F(RecordVolume, FindsNothingWhereItsVolumeIsNot)
{
    for (const bool known : {true, false}) {
        SCOPED_TRACE(known ? "knows its volume" : "knows none");
        AliasRecord alias;
        ASSERT_TRUE(alias.SetRecord(recordOn(known ? mCard : MountedVolumes::Place())));
        const FolderItemRef found = alias.Resolve(0);
        EXPECT_EQ(found == nullptr, known);
        EXPECT_FALSE(alias.NeedsUpdate());
    }
}
