#include "platform/files/AliasRecord.h"
#include "platform/files/AliasResolutions.h"
#include "platform/files/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <vector>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
class FolderItemFiles : public ::testing::Test {
protected:
    QString path(const QString &relative) const { return mDir.path() + QLatin1Char('/') + relative; }
    FolderItemRef make(const QString &relative, const QByteArray &content = "x")
    {
        QFile f(path(relative));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return FolderItem::FromPath(path(relative));
    }
    QByteArray read(const QString &relative) const
    {
        QFile f(path(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir mDir;
};
}

TEST_F(FolderItemFiles, RenameNeverReplacesAnExistingItem)
{
    FolderItemRef a = make(QStringLiteral("a"), "A");
    make(QStringLiteral("b"), "B");
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("dir"))));
    EXPECT_FALSE(a->SetName(QStringLiteral("b")));
    EXPECT_EQ(a->LastErrorCode(), EEXIST);
    EXPECT_FALSE(a->SetName(QStringLiteral("dir")));
    EXPECT_EQ(read(QStringLiteral("a")), "A");
    EXPECT_EQ(read(QStringLiteral("b")), "B");

    EXPECT_TRUE(a->SetName(QStringLiteral(".a")));
    EXPECT_EQ(a->NativePath(), path(QStringLiteral(".a")));
    EXPECT_EQ(read(QStringLiteral(".a")), "A");
    for (const char *bad : {"", ".", "..", "x/y"})
        EXPECT_FALSE(a->SetName(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(read(QStringLiteral(".a")), "A");
}

namespace {
// The file system refuses the rename without replacing, as NFS, CIFS and many
// FUSE mounts do; restored when it goes.
struct NoReplaceRefused {
    int Calls = 0;
    NoReplaceRefused()
    {
        FolderItem::SetNoReplaceRenameForTesting([this](const char *, const char *) {
            ++Calls;
            errno = EINVAL;
            return -1;
        });
    }
    ~NoReplaceRefused() { FolderItem::SetNoReplaceRenameForTesting({}); }
};
}

TEST_F(FolderItemFiles, WithoutTheNoReplaceRenameALookAtTheTargetStillKeepsItemsFromBeingReplaced)
{
    NoReplaceRefused refused;
    FolderItemRef a = make(QStringLiteral("a"), "A");
    make(QStringLiteral("b"), "B");
    EXPECT_FALSE(a->SetName(QStringLiteral("b")));
    EXPECT_EQ(a->LastErrorCode(), EEXIST);
    EXPECT_EQ(read(QStringLiteral("b")), "B");

    EXPECT_TRUE(a->SetName(QStringLiteral(".a")));
    EXPECT_EQ(read(QStringLiteral(".a")), "A");
    EXPECT_TRUE(a->SetName(QStringLiteral("a")));
    EXPECT_EQ(read(QStringLiteral("a")), "A");
    // Each call asks the file system again: nothing is remembered.
    EXPECT_EQ(refused.Calls, 3);
}

// The dot goes in and out of both paths in place; a refused rename leaves
// the item and both paths as they were.
TEST_F(FolderItemFiles, TheLeadingDotComesAndGoesAsSetNameWouldDoIt)
{
    FolderItemRef a = make(QStringLiteral("r\u00e9sum\u00e9.txt"), "A");
    ASSERT_TRUE(a->AddLeadingDot());
    EXPECT_EQ(a->NativePath(), path(QStringLiteral(".r\u00e9sum\u00e9.txt")));
    EXPECT_EQ(a->NativeName(), QFile::encodeName(QStringLiteral(".r\u00e9sum\u00e9.txt")));
    EXPECT_EQ(a->NameBytes(), a->NativeName().size());
    EXPECT_EQ(read(QStringLiteral(".r\u00e9sum\u00e9.txt")), "A");
    ASSERT_TRUE(a->RemoveLeadingDot());
    EXPECT_EQ(a->Name(), QStringLiteral("r\u00e9sum\u00e9.txt"));
    EXPECT_EQ(read(QStringLiteral("r\u00e9sum\u00e9.txt")), "A");

    make(QStringLiteral(".r\u00e9sum\u00e9.txt"), "taken");
    EXPECT_FALSE(a->AddLeadingDot());
    EXPECT_EQ(a->LastErrorCode(), EEXIST);
    EXPECT_EQ(a->NativePath(), path(QStringLiteral("r\u00e9sum\u00e9.txt")));
    EXPECT_EQ(a->NativeName(), QFile::encodeName(QStringLiteral("r\u00e9sum\u00e9.txt")));
    EXPECT_EQ(read(QStringLiteral(".r\u00e9sum\u00e9.txt")), "taken");
    EXPECT_TRUE(a->Exists());

    FolderItemRef hidden = FolderItem::FromPath(path(QStringLiteral(".r\u00e9sum\u00e9.txt")));
    EXPECT_FALSE(hidden->RemoveLeadingDot());
    EXPECT_EQ(hidden->LastErrorCode(), EEXIST);
    EXPECT_EQ(hidden->NativePath(), path(QStringLiteral(".r\u00e9sum\u00e9.txt")));

    // A name without a dot has none to lose, and "..." would become "..".
    EXPECT_FALSE(a->RemoveLeadingDot());
    EXPECT_EQ(a->LastErrorCode(), EINVAL);
    FolderItemRef dots = make(QStringLiteral("..."), "D");
    EXPECT_FALSE(dots->RemoveLeadingDot());
    EXPECT_EQ(dots->LastErrorCode(), EINVAL);
    EXPECT_EQ(read(QStringLiteral("...")), "D");
    EXPECT_FALSE(FolderItem::FromPath(QStringLiteral("/"))->AddLeadingDot());
}

TEST_F(FolderItemFiles, ExistsTellsNothingThereFromALookThatFailed)
{
    make(QStringLiteral("file"));
    const struct {
        const char *relative;
        bool exists;
        int error;
    } cases[] = {
        {"file", true, 0},
        {"none", false, ENOENT},
        {"file/below", false, ENOTDIR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.relative);
        const FolderItemRef item = FolderItem::FromPath(path(QString::fromLatin1(c.relative)));
        EXPECT_EQ(item->Exists(), c.exists);
        EXPECT_EQ(item->LastErrorCode(), c.error);
    }
}

TEST_F(FolderItemFiles, DescribesTheItem)
{
    FolderItemRef file = make(QStringLiteral("notes.txt"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Folder.d"))));
    FolderItemRef folder = FolderItem::FromPath(path(QStringLiteral("Folder.d")));
    EXPECT_TRUE(file->Visible());
    EXPECT_FALSE(make(QStringLiteral(".hidden"))->Visible());
    EXPECT_EQ(folder->Kind(), QStringLiteral("Folder"));
    EXPECT_FALSE(file->Kind().isEmpty());
    EXPECT_NE(file->Kind(), QStringLiteral("Folder"));
    EXPECT_EQ(file->Type(), QStringLiteral("AnyType"));
    EXPECT_TRUE(file->IsWriteable());
    EXPECT_FALSE(file->Locked());
    EXPECT_TRUE(file->CreationDate().has_value());
    EXPECT_LE(file->CreationDate()->TotalSeconds, file->ModificationDate()->TotalSeconds + 1);
    EXPECT_FALSE(FolderItem::FromPath(path(QStringLiteral("none")))->ModificationDate().has_value());
    // The birth date is the birth time alone, never the modification time in
    // its place.
    if (const auto born = file->BirthDate()) {
        EXPECT_EQ(born->TotalSeconds, file->CreationDate()->TotalSeconds);
    }
    EXPECT_FALSE(FolderItem::FromPath(path(QStringLiteral("none")))->BirthDate().has_value());

    make(QStringLiteral("Folder.d/.one"));
    make(QStringLiteral("Folder.d/two"));
    EXPECT_EQ(folder->Count(), 2);
    EXPECT_EQ(file->Count(), 0);
}

TEST_F(FolderItemFiles, VolumesAreMountPoints)
{
    EXPECT_TRUE(FolderItem::FromPath(QStringLiteral("/"))->IsVolume());
    if (QDir(QStringLiteral("/proc/self")).exists()) {
        EXPECT_TRUE(FolderItem::FromPath(QStringLiteral("/proc"))->IsVolume());
    }
    EXPECT_FALSE(FolderItem::FromPath(mDir.path())->IsVolume());
    EXPECT_FALSE(make(QStringLiteral("f"))->IsVolume());
}

TEST_F(FolderItemFiles, IdentityIsTheObjectNotTheName)
{
    FolderItemRef a = make(QStringLiteral("a"));
    const FolderItem::Identity before = a->FileIdentity();
    ASSERT_TRUE(a->SetName(QStringLiteral("renamed")));
    EXPECT_TRUE(a->FileIdentity().SameObject(before));
    EXPECT_FALSE(make(QStringLiteral("other"))->FileIdentity().SameObject(before));
    EXPECT_FALSE(FolderItem::FromPath(path(QStringLiteral("none")))->FileIdentity().Valid);
}

namespace {
// Sets or clears the immutable flag; false where the file system or the
// user's rights do not allow it.
bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}
}

// One look answers every question as the single questions do, links judged as
// they judge them: existence and identity of the link itself, the folder flag
// of its target.
TEST_F(FolderItemFiles, ALookAnswersAsTheSingleQuestions)
{
    make(QStringLiteral("file.txt"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("folder")), path(QStringLiteral("to-folder"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("file.txt")), path(QStringLiteral("to-file"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("none")), path(QStringLiteral("broken"))));
    make(QStringLiteral("locked"));
    const bool lockable = setImmutable(path(QStringLiteral("locked")), true);

    const struct {
        const char *name;
        bool exists;
        bool directory;
        bool locked;
    } cases[] = {
        {"file.txt", true, false, false},  {"folder", true, true, false},  {"to-folder", true, true, false},
        {"to-file", true, false, false},   {"broken", true, false, false}, {"none", false, false, false},
        {"locked", true, false, lockable},
    };
    for (const auto &c : cases) {
        const FolderItemRef item = FolderItem::FromPath(path(QString::fromUtf8(c.name)));
        const FolderItem::Status look = item->Look();
        EXPECT_EQ(look.Exists, c.exists) << c.name;
        EXPECT_EQ(look.Exists, item->Exists()) << c.name;
        EXPECT_EQ(look.Directory, c.directory) << c.name;
        EXPECT_EQ(look.Directory, item->Directory()) << c.name;
        EXPECT_EQ(item->Locked(look), c.locked) << c.name;
        EXPECT_EQ(item->Locked(), c.locked) << c.name;
        EXPECT_EQ(look.Id.Valid, c.exists) << c.name;
        if (c.exists) {
            EXPECT_TRUE(look.Id.SameObject(item->FileIdentity())) << c.name;
        }
    }
    EXPECT_FALSE(FolderItem::FromPath(path(QStringLiteral("to-folder")))
                     ->Look()
                     .Id.SameObject(FolderItem::FromPath(path(QStringLiteral("folder")))->FileIdentity()));
    if (lockable)
        setImmutable(path(QStringLiteral("locked")), false);
}

TEST_F(FolderItemFiles, TheKindByNameIsTheKindWhenTheNameTellsIt)
{
    FolderItemRef text = make(QStringLiteral("notes.txt"));
    EXPECT_EQ(text->KindByName(), text->Kind());
    EXPECT_EQ(text->Kind(false), text->Kind());
    EXPECT_EQ(text->Kind(true), QStringLiteral("Folder"));
    FolderItemRef unnamed = make(QStringLiteral("zq7x"), "#!/bin/sh\necho\n");
    EXPECT_TRUE(unnamed->KindByName().isEmpty());
    EXPECT_FALSE(unnamed->Kind().isEmpty());   // read from the contents
}

// What a name says is kept with what its toggled name says, once both were
// asked for.
TEST_F(FolderItemFiles, TheKindsByNameTellTheToggledNameOnceItIsKnown)
{
    FolderItemRef plain = make(QStringLiteral("kinds-toggled.txt"));
    EXPECT_FALSE(plain->KindsByName().Toggled);
    FolderItemRef dotted = make(QStringLiteral(".kinds-toggled.txt"));
    const FolderItem::NameKinds dottedKinds = dotted->KindsByName();
    ASSERT_TRUE(dottedKinds.Toggled);
    EXPECT_EQ(*dottedKinds.Toggled, plain->KindByName());
    ASSERT_TRUE(plain->KindsByName().Toggled);
    EXPECT_EQ(*plain->KindsByName().Toggled, dottedKinds.Kind);
    EXPECT_EQ(dottedKinds.Kind, dotted->Kind());
}

using AliasRecords = FolderItemFiles;

TEST_F(AliasRecords, FindTheItemAfterRenames)
{
    FolderItemRef item = make(QStringLiteral("doc.txt"));
    AliasRecord alias;
    ASSERT_EQ(alias.Create(*item), 0);

    EXPECT_EQ(alias.Resolve(0)->NativePath(), path(QStringLiteral("doc.txt")));
    EXPECT_FALSE(alias.NeedsUpdate());

    ASSERT_TRUE(item->SetName(QStringLiteral(".doc.txt")));   // the dotted name
    EXPECT_EQ(alias.Resolve(1)->NativePath(), path(QStringLiteral(".doc.txt")));
    EXPECT_TRUE(alias.NeedsUpdate());

    ASSERT_TRUE(item->SetName(QStringLiteral("elsewise.txt")));   // found by its inode
    EXPECT_EQ(alias.Resolve(0)->NativePath(), path(QStringLiteral("elsewise.txt")));
    EXPECT_EQ(alias.Update(*alias.Resolve(0)), 1);
    EXPECT_EQ(alias.Path(), path(QStringLiteral("elsewise.txt")));

    ASSERT_TRUE(QFile::remove(item->NativePath()));
    EXPECT_EQ(alias.Resolve(0), nullptr);
}

TEST_F(AliasRecords, PreferTheSameObjectOverADottedNamesake)
{
    FolderItemRef item = make(QStringLiteral("a.txt"), "mine");
    AliasRecord alias;
    ASSERT_EQ(alias.Create(*item), 0);
    make(QStringLiteral(".a.txt"), "someone else's");
    ASSERT_TRUE(item->SetName(QStringLiteral("b.txt")));
    EXPECT_EQ(alias.Resolve(0)->NativePath(), path(QStringLiteral("b.txt")));
}

TEST_F(AliasRecords, NeverAdoptAnotherObjectUnderTheOtherName)
{
    // The item is deleted; a file of the dotted (or undotted) name that was
    // never the item is no answer, whichever name the record holds.
    for (const QString &name : {QStringLiteral("Report.pdf"), QStringLiteral(".Notes.txt")}) {
        SCOPED_TRACE(name.toStdString());
        const QString other = name.startsWith(QLatin1Char('.')) ? name.mid(1) : QLatin1Char('.') + name;
        FolderItemRef item = make(name, "the item");
        AliasRecord alias;
        ASSERT_EQ(alias.Create(*item), 0);
        ASSERT_TRUE(QFile::remove(item->NativePath()));
        make(other, "an unrelated file");
        EXPECT_EQ(alias.Resolve(0), nullptr);
        EXPECT_FALSE(alias.NeedsUpdate());
        EXPECT_EQ(read(other), "an unrelated file");
    }
}

TEST_F(AliasRecords, FindTheirOwnObjectBeforeAnotherUnderTheStoredName)
{
    // The item was hidden after the record was last saved, and a new file
    // took its plain name: the record follows the item, not the name.
    FolderItemRef item = make(QStringLiteral("beta.txt"), "the item");
    AliasRecord alias;
    ASSERT_EQ(alias.Create(*item), 0);
    ASSERT_TRUE(item->SetName(QStringLiteral(".beta.txt")));
    make(QStringLiteral("beta.txt"), "a new file");
    EXPECT_EQ(alias.Resolve(0)->NativePath(), path(QStringLiteral(".beta.txt")));
    EXPECT_TRUE(alias.NeedsUpdate());
    EXPECT_FALSE(alias.TookAnotherObject());

    // Renamed by hand while a new file took the name: found by its inode.
    ASSERT_TRUE(QFile::rename(path(QStringLiteral(".beta.txt")), path(QStringLiteral("beta old.txt"))));
    EXPECT_EQ(alias.Resolve(0)->NativePath(), path(QStringLiteral("beta old.txt")));
    EXPECT_FALSE(alias.TookAnotherObject());

    // Gone: the file at the stored name is taken, and the record says so.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("beta old.txt"))));
    EXPECT_EQ(alias.Resolve(0)->NativePath(), path(QStringLiteral("beta.txt")));
    EXPECT_TRUE(alias.NeedsUpdate());
    EXPECT_TRUE(alias.TookAnotherObject());
    EXPECT_EQ(alias.Update(*alias.Resolve(0)), 1);
    EXPECT_FALSE(alias.TookAnotherObject());
    EXPECT_EQ(read(QStringLiteral("beta.txt")), "a new file");
}

TEST_F(AliasRecords, SurviveTheirBytesAndRejectOthers)
{
    FolderItemRef item = make(QStringLiteral("kept"));
    AliasRecord alias;
    ASSERT_EQ(alias.Create(*item), 0);
    const QByteArray bytes = alias.GetRecord();

    AliasRecord back;
    ASSERT_TRUE(back.SetRecord(bytes));
    EXPECT_EQ(back.GetRecord(), bytes);
    EXPECT_EQ(back.Resolve(0)->NativePath(), item->NativePath());

    for (const QByteArray &bad : {QByteArray(), QByteArray("garbage"), bytes.left(bytes.size() - 1), bytes + "x",
                                  QByteArray(bytes).replace(0, 4, "XXXX")}) {
        AliasRecord r;
        EXPECT_FALSE(r.SetRecord(bad));
        EXPECT_EQ(r.Resolve(0), nullptr);
        EXPECT_TRUE(r.GetRecord().isEmpty());
    }
}

// A file of several names (hard links) is each name's own item: the scan of
// the folder, which knows the file by its inode alone, takes none of its
// names, nor a name of a file that had several when the record was made.
// Whether the file has several names is kept up to date as the record finds
// it at its own name, and goes with the record's bytes.
TEST_F(AliasRecords, AFileOfSeveralNamesIsNeverFoundByItsInodeAlone)
{
    const auto link = [&](const QString &from, const QString &to) {
        ASSERT_EQ(::link(QFile::encodeName(path(from)).constData(), QFile::encodeName(path(to)).constData()), 0);
    };
    FolderItemRef item = make(QStringLiteral("a.txt"));
    link(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    AliasRecord second;
    ASSERT_EQ(second.Create(*FolderItem::FromPath(path(QStringLiteral("b.txt")))), 0);
    EXPECT_EQ(second.Resolve(0)->NativePath(), path(QStringLiteral("b.txt")));
    EXPECT_FALSE(second.NeedsUpdate());
    AliasRecord read;
    ASSERT_TRUE(read.SetRecord(second.GetRecord()));
    EXPECT_TRUE(AliasRecord::IdentityOf(read.GetRecord()).SeveralNames);
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("b.txt")), path(QStringLiteral("c.txt"))));
    EXPECT_EQ(read.Resolve(0), nullptr);
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("c.txt"))));
    EXPECT_EQ(read.Resolve(0), nullptr) << "a.txt is left as the only name, and may be another item's";

    AliasRecord first;
    ASSERT_EQ(first.Create(*item), 0);
    EXPECT_FALSE(AliasRecord::IdentityOf(first.GetRecord()).SeveralNames);
    link(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    EXPECT_EQ(first.Resolve(0)->NativePath(), item->NativePath());
    EXPECT_TRUE(first.NeedsUpdate());
    EXPECT_EQ(first.Update(*item), 1);
    EXPECT_TRUE(AliasRecord::IdentityOf(first.GetRecord()).SeveralNames);
    ASSERT_TRUE(QFile::remove(item->NativePath()));
    EXPECT_EQ(first.Resolve(0), nullptr);
}

// Records resolved ahead on worker threads come out as each record resolves
// alone, however the workers and the taker meet; each is taken once, and
// only while its set is current.
TEST_F(AliasRecords, ResolvedAheadTheyAnswerAsResolvedOneByOne)
{
    const auto recordOf = [](const FolderItemRef &item) {
        AliasRecord alias;
        EXPECT_EQ(alias.Create(*item), 0);
        return alias.GetRecord();
    };
    const struct {
        const char *what;
        std::function<void(const QString &name)> change;
    } cases[] = {
        {"left alone", [](const QString &) {}},
        {"dotted", [this](const QString &name) { ASSERT_TRUE(QFile::rename(path(name), path("." + name))); }},
        {"renamed", [this](const QString &name) { ASSERT_TRUE(QFile::rename(path(name), path(name + "-2"))); }},
        {"removed", [this](const QString &name) { ASSERT_TRUE(QFile::remove(path(name))); }},
        {"saved anew",
         [this](const QString &name) {
             ASSERT_TRUE(QFile::remove(path(name)));
             make(name, "new");
         }},
    };
    // Many records of each case, so that the workers and the taker meet in
    // every way: some done ahead, some under way, some not started.
    constexpr int kCopies = 40;
    std::vector<QByteArray> records;
    std::vector<const char *> whats;
    for (const auto &c : cases) {
        for (int i = 0; i < kCopies; ++i) {
            // A name that tells its kind, unless the change takes it away.
            const QString name = QStringLiteral("%1-%2.txt").arg(QString::fromLatin1(c.what)).arg(i);
            records.push_back(recordOf(make(name)));
            whats.push_back(c.what);
            c.change(name);
        }
    }
    records.push_back(QByteArray("not a record"));
    whats.push_back("not a record");
    EXPECT_FALSE(AliasResolutions::Take(records.front()));
    {
        const AliasResolutions ahead(records);
        for (std::size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(whats[i]);
            const std::optional<AliasResolutions::Resolution> taken = AliasResolutions::Take(records[i]);
            ASSERT_TRUE(taken);
            AliasRecord alone;
            EXPECT_EQ(taken->Read, alone.SetRecord(records[i]));
            const FolderItemRef found = alone.Resolve(0);
            ASSERT_EQ(bool(taken->Found), bool(found));
            if (found) {
                EXPECT_EQ(taken->Found->NativePath(), found->NativePath());
            }
            // The kinds of the found file's name come along where it was
            // found under the name its record gives, once the worker has
            // read them; the taker asks for the others itself.
            const bool underItsName =
                found && alone.FoundLook().Exists && found->NameView() == QFileInfo(alone.Path()).fileName();
            if (!underItsName) {
                EXPECT_FALSE(taken->Kinds);
            }
            if (taken->Kinds) {
                EXPECT_EQ(taken->Kinds->Kind, found->KindsByName().Kind);
            }
            EXPECT_EQ(taken->Alias.NeedsUpdate(), alone.NeedsUpdate());
            EXPECT_EQ(taken->Alias.TookAnotherObject(), alone.TookAnotherObject());
            EXPECT_EQ(taken->Alias.FoundLook().Exists, alone.FoundLook().Exists);
            // The record of the found item as it is now comes along.
            AliasRecord now;
            const bool foundNow = found && alone.FoundLook().Exists;
            EXPECT_EQ(taken->Fresh,
                      foundNow && now.Create(*found, alone.FoundLook().Id) == 0 ? now.GetRecord() : QByteArray());
            EXPECT_FALSE(AliasResolutions::Take(records[i])) << "taken twice";
        }
    }
    EXPECT_FALSE(AliasResolutions::Take(records.front()));
}

// The taker mostly asks for the records in their order, but not always: a
// record whose stored form is damaged is never asked for, and a record may
// be listed twice. Whatever the order, each take answers for the record
// asked for, and a record listed twice is taken twice.
TEST_F(AliasRecords, ResolutionsAheadAnswerInAnyOrderOfTaking)
{
    std::vector<QByteArray> records;
    std::vector<QString> paths;
    for (int i = 0; i < 6; ++i) {
        const FolderItemRef item = make(QStringLiteral("order-%1").arg(i));
        AliasRecord alias;
        ASSERT_EQ(alias.Create(*item), 0);
        records.push_back(alias.GetRecord());
        paths.push_back(item->NativePath());
    }
    // Listed twice, at the end: records 6 and 7 are records 1 and 4 again.
    records.push_back(records[1]);
    paths.push_back(paths[1]);
    records.push_back(records[4]);
    paths.push_back(paths[4]);
    const struct {
        const char *what;
        std::vector<std::size_t> order;
    } cases[] = {
        {"in order", {0, 1, 2, 3, 4, 5, 6, 7}},  {"some never asked for", {0, 2, 5, 7}},
        {"backwards", {7, 6, 5, 4, 3, 2, 1, 0}}, {"the same record twice in a row", {1, 1, 4, 4, 0}},
        {"shuffled", {3, 0, 6, 2, 7, 5, 1, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const AliasResolutions ahead(records);
        for (const std::size_t i : c.order) {
            // Bytes equal to the record's, not the very bytes of the set.
            const QByteArray asked(records[i].constData(), records[i].size());
            const std::optional<AliasResolutions::Resolution> taken = AliasResolutions::Take(asked);
            ASSERT_TRUE(taken) << i;
            ASSERT_TRUE(taken->Found) << i;
            EXPECT_EQ(taken->Found->NativePath(), paths[i]) << i;
        }
        // Each record once, and a record listed twice twice.
        const std::size_t asked1 = std::size_t(std::count(c.order.begin(), c.order.end(), 1))
            + std::size_t(std::count(c.order.begin(), c.order.end(), 6));
        EXPECT_EQ(bool(AliasResolutions::Take(records[1])), asked1 < 2);
    }
}

// A set that ends before its records are taken (a launch that stops at a
// damaged record, or a quit) waits only for the records under way.
TEST_F(AliasRecords, ResolutionsAheadEndWithoutBeingTaken)
{
    std::vector<QByteArray> records;
    for (int i = 0; i < 200; ++i) {
        AliasRecord alias;
        ASSERT_EQ(alias.Create(*make(QStringLiteral("f%1").arg(i))), 0);
        records.push_back(alias.GetRecord());
    }
    for (int round = 0; round < 8; ++round) {
        const AliasResolutions ahead(records);
        if (round % 2) {
            ASSERT_TRUE(AliasResolutions::Take(records[std::size_t(round)]));
        }
    }
    EXPECT_FALSE(AliasResolutions::Take(records.front()));
}
