#include "FolderTestSupport.h"

#include "folders/FolderResult.h"
#include "folders/ManagedFolder.h"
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
