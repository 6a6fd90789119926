// Files whose names give no type, added to the window: the GUI thread neither
// has their names matched by the type database nor reads their contents.
// Their kinds come from a worker, and the records, what the views sort by and
// the saved state hold them once read.
#include "folders/AwaitedTypes.h"
#include "folders/ManagedFolder.h"
#include "platform/core/Collection.h"
#include "platform/files/ContentTypes.h"
#include "platform/files/FolderItem.h"
#include "support/EventWaiting.h"
#include "support/MainWindowScene.h"
#include "windows/main/MainWindow.h"

#include <QFile>
#include <QMimeDatabase>
#include <gtest/gtest.h>

namespace {
class AddedKindsTest : public ::testing::Test, public MainWindowScene {
protected:
    ~AddedKindsTest() override { w->StopWatch(); }

    FolderItemRef make(const QString &name, const QByteArray &contents)
    {
        const FolderItemRef item = disk.Make(name, false);
        QFile f(item->NativePath());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
        return item;
    }
};

DictionaryRef section(const DictionaryRef &d, const char *key)
{
    return d->Value(QString::fromLatin1(key)).As<Dictionary>();
}
}

TEST_F(AddedKindsTest, NamesWithoutAnExtensionAreTypedOffTheGuiThreadAndTheirKindsKept)
{
    const struct {
        const char *name;
        QByteArray contents;
        const char *type;
    } files[] = {
        {"notes", "plain words\n", "text/plain"},
        {"script", "#!/bin/sh\necho\n", "application/x-shellscript"},
        {"picture", QByteArray("\x89PNG\r\n\x1a\n and more", 18), "image/png"},
        {"named.txt", "#!/bin/sh\necho\n", "text/plain"},
    };
    const QMimeDatabase db;
    std::vector<FolderItemRef> items;
    QStringList kinds;
    for (const auto &file : files) {
        items.push_back(make(QString::fromUtf8(file.name), file.contents));
        kinds << ContentTypes::KindOf(db.mimeTypeForName(QString::fromLatin1(file.type)));
    }
    const long long reads = ContentTypes::ReadsOnGuiThread();
    const long long untyped = FolderItem::UntypedNamesMatchedOnGuiThread();
    w->Show();
    w->AddFolderItems(items, -1, -1);
    ASSERT_EQ(ItemsOf(*w).size(), items.size());

    const auto recordKinds = [this] {
        QStringList shown;
        for (std::size_t i = 0; i < ItemsOf(*w).size(); ++i)
            shown << RecordOf(*w, int(i)).FolderKind;
        return shown;
    };
    ASSERT_TRUE(WaitFor([&] { return recordKinds() == kinds; }))
        << recordKinds().join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(ContentTypes::ReadsOnGuiThread(), reads);
    EXPECT_EQ(FolderItem::UntypedNamesMatchedOnGuiThread(), untyped);
    for (std::size_t i = 0; i < items.size(); ++i) {
        ManagedFolder &record = RecordOf(*w, int(i));
        EXPECT_EQ(record.SortData(record.SortIndex(ManagedFolder::kKindLabel())).StringValue(), kinds[qsizetype(i)]);
    }

    // The state saved last holds the kinds.
    ASSERT_TRUE(WaitFor([&] { return RunPasses(*w) && !w->Dirty(); }));
    ASSERT_TRUE(w->WinSet() && w->WinSet()->ObjectsContainerDictionary);
    const CollectionRef objects =
        w->WinSet()->ObjectsContainerDictionary->Value(QStringLiteral("kObjects")).As<Collection>();
    ASSERT_EQ(objects->Count(), int(items.size()));
    for (int i = 0; i < objects->Count(); ++i) {
        const DictionaryRef record =
            section(section(objects->Item(i + 1).As<Dictionary>(), "kReference"), "kDragObject");
        EXPECT_EQ(section(record, "kFolderStatus")->Value(QStringLiteral("kFolderKind")).StringValue(),
                  kinds[qsizetype(i)])
            << files[i].name;
    }

    // Hidden and shown again, each file keeps the kind its contents told,
    // which are not read again under the new name.
    const long long awaited = AwaitedTypes::Awaited();
    w->HideItems(false);
    EXPECT_EQ(recordKinds(), kinds);
    w->ShowFolders(false);
    EXPECT_EQ(recordKinds(), kinds);
    EXPECT_EQ(AwaitedTypes::Awaited(), awaited);
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_TRUE(RecordOf(*w, int(i)).FolderVisible()) << files[i].name;
}
