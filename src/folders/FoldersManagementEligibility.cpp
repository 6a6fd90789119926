#include "folders/FoldersManagement.h"

#include "folders/FolderResult.h"
#include "folders/IdentitySet.h"
#include "folders/MainWindowServices.h"
#include "platform/core/Exceptions.h"
#include "platform/files/SpecialFolder.h"
#include "platform/threads/WorkCrew.h"

#include <QDir>
#include <QFile>
#include <climits>
#include <compare>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
// A folder known by its path with every link resolved and by its inode, so
// that neither a linked nor a bind-mounted way to it slips past.
struct Place {
    QString path;
    FolderItem::Identity id;

    bool Is(const Place &o) const { return path == o.path || id.SameObject(o.id); }
};

QString canonical(const QString &path)
{
    char resolved[PATH_MAX];
    if (path.isEmpty() || !::realpath(QFile::encodeName(path).constData(), resolved))
        return {};
    return QFile::decodeName(resolved);
}

std::optional<Place> placeOf(const QString &path)
{
    const QString real = canonical(path);
    if (real.isEmpty())
        return std::nullopt;
    return Place{real, FolderItem(real).FileIdentity()};
}

std::vector<Place> placesOf(const QStringList &paths)
{
    std::vector<Place> places;
    for (const QString &p : paths)
        if (auto place = placeOf(p))
            places.push_back(*place);
    return places;
}

// The folder and every folder above it, up to and including "/".
std::vector<Place> walkUp(const Place &start)
{
    std::vector<Place> walk{start};
    for (FolderItemRef f = FolderItem(start.path).Parent(); f; f = f->Parent())
        walk.push_back(Place{f->NativePath(), f->FileIdentity()});
    return walk;
}

bool meets(const std::vector<Place> &walk, const std::vector<Place> &places)
{
    for (const Place &w : walk)
        for (const Place &p : places)
            if (w.Is(p))
                return true;
    return false;
}

// The folder that stands for the file system's root in the tables below:
// "/", but for the tests, which cannot make anything at the top.
std::string &hierarchyTop()
{
    static std::string top = "/";
    return top;
}

QString topFolder()
{
    return QFile::decodeName(QByteArray::fromStdString(hierarchyTop()));
}

QString atTop(const QString &name)
{
    const QString top = topFolder();
    return top == QLatin1String("/") ? QLatin1Char('/') + name : top + QLatin1Char('/') + name;
}

// Folders whose whole content belongs to the system or to the user's settings.
std::vector<Place> systemTrees()
{
    QStringList paths;
    for (const char *name : {"bin", "boot", "dev", "etc", "proc", "run", "sbin", "sys", "usr", "var", "snap"})
        paths << atTop(QLatin1String(name));
    const QStringList libs =
        QDir(topFolder()).entryList({QStringLiteral("lib*")}, QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &lib : libs)
        paths << atTop(lib);
    const QString home = SpecialFolder::Home();
    if (!home.isEmpty())
        paths << home + QStringLiteral("/.config") << home + QStringLiteral("/.local")
              << home + QStringLiteral("/.cache");
    paths << SpecialFolder::Preferences() << SpecialFolder::ApplicationSupport() << SpecialFolder::Cache();
    return placesOf(paths);
}

// Folders that are reserved themselves, not what lies inside them: the top
// of the file system's hierarchy and the folders at its top that hold the
// users' and the system's own (what lies in them, as the drives mounted in
// /media and /mnt, may be managed), and the user's own folders.
std::vector<Place> systemFolders()
{
    QStringList paths{topFolder()};
    for (const char *name : {"home", "opt", "media", "mnt", "srv", "root", "tmp", "lost+found"})
        paths << atTop(QLatin1String(name));
    paths << SpecialFolder::Home();
    for (const QString &key : SpecialFolder::UserDirectoryKeys())
        if (key != QLatin1String("PUBLICSHARE"))
            paths << SpecialFolder::UserDirectory(key);
    return placesOf(paths);
}

// Whether the item is an application, as the add judges it: from the look
// at it where there is one, in the folder held open where there is one.
bool application(const FolderItem &item, const FolderItem::Status *look, const HeldFolders::Folder *held)
{
    if (!look || !look->Exists)
        return item.Type() == QLatin1String("AppType");
    return item.IsApplication(*look, held ? held->Fd : -1);
}

std::vector<FolderItemRef> listedItems()
{
    MainWindowServices *window = MainWindowServices::Current();
    if (!window)
        throw NilObjectException();
    return window->Folders();
}

QString executableFolder()
{
    const QString exe = canonical(QStringLiteral("/proc/self/exe"));
    return exe.isEmpty() ? QString() : exe.section(QLatin1Char('/'), 0, -2);
}

int gTablesBuilt = 0;

// What a place's verdict depends on: the folder that holds the item and, for
// a folder, the folder itself, each as the object its path leads to now
// (links followed). A link put in place of a folder on the path leads
// elsewhere, so it is judged anew. An object is told by its device, inode
// and birth time, so that a folder made later under a reused inode is not
// taken for one judged before.
struct PlaceKey {
    using Object = std::tuple<std::uint64_t, std::uint64_t, std::int64_t, std::uint32_t>;
    Object parent;
    Object self;
    bool folder = false;

    auto operator<=>(const PlaceKey &) const = default;
};

PlaceKey::Object objectOf(const FolderItem::Identity &id)
{
    return {id.Device, id.Inode, id.BirthSeconds, id.BirthNanoseconds};
}

// What a path leads to, links followed, and whether it is a folder.
struct Followed {
    FolderItem::Identity id;
    bool folder = false;
};

std::optional<Followed> followedAt(const QByteArray &path)
{
    Followed found;
    found.id = FolderItem(QFile::decodeName(path)).FollowedIdentity(&found.folder);
    if (!found.id.Valid)
        return std::nullopt;
    return found;
}

// The object the item's path leads to: from a look at the item itself when it
// is no link, else from the system.
std::optional<Followed> followed(const FolderItem &item, const FolderItem::Status *look)
{
    if (look && look->Exists && !S_ISLNK(look->Mode))
        return Followed{look->Id, look->Directory};
    bool folder = false;
    const FolderItem::Identity id = item.FollowedIdentity(&folder);
    if (!id.Valid)
        return std::nullopt;
    return Followed{id, folder};
}

// Folders looked at once for many items, by path.
using FolderLooks = std::unordered_map<QByteArray, std::optional<Followed>>;

// The folders that hold the records read together, while ReadingRecords
// lives: the threads that test the records share them, each folder looked
// at once (the first look kept, should two threads look at once).
struct ReadFolders {
    std::mutex Lock;
    FolderLooks Looks;

    std::optional<Followed> Of(const QByteArray &path)
    {
        {
            const std::lock_guard guard(Lock);
            if (const auto known = Looks.find(path); known != Looks.end())
                return known->second;
        }
        std::optional<Followed> looked = followedAt(path);
        const std::lock_guard guard(Lock);
        return Looks.emplace(path, std::move(looked)).first->second;
    }
};
int gReadingRecords = 0;
ReadFolders gReadFolders;

std::optional<Followed> folderOf(const QByteArray &path, FolderLooks *looked)
{
    if (!looked)
        return followedAt(path);
    if (const auto known = looked->find(path); known != looked->end())
        return known->second;
    return looked->emplace(path, followedAt(path)).first->second;
}

// The folder that holds the item: the one held open where there is one, so
// that the verdict is of the folder the rename happens in. A stored record
// read with others (a look given, `reading`) takes the look shared by them.
std::optional<Followed> parentOf(const FolderItem &item, const FolderItem::Status *look,
                                 const HeldFolders::Folder *held, FolderLooks *looked, bool reading)
{
    if (held)
        return Followed{held->Id, true};
    if (!looked && look && reading)
        return gReadFolders.Of(item.NativeParentPath());
    return folderOf(item.NativeParentPath(), looked);
}

// The key of the item's verdict; `looked` keeps the folders looked at for
// items judged together.
std::optional<PlaceKey> placeKeyOf(const FolderItem &item, const FolderItem::Status *look,
                                   const HeldFolders::Folder *held, FolderLooks *looked = nullptr, bool reading = false)
{
    const std::optional<Followed> self = followed(item, look);
    if (!self)
        return std::nullopt;
    const std::optional<Followed> parent = parentOf(item, look, held, looked, reading);
    if (!parent)
        return std::nullopt;
    PlaceKey key{objectOf(parent->id), {}, self->folder};
    if (key.folder)
        key.self = objectOf(self->id);
    return key;
}
}

// What the test compares items with: the same for every item of one run.
struct FoldersManagement::Eligibility::Tables {
    std::vector<Place> trees = systemTrees();
    std::vector<Place> folders = systemFolders();
    std::optional<Place> publicShare = placeOf(SpecialFolder::UserDirectory(QStringLiteral("PUBLICSHARE")));
    std::optional<Place> appFolder = placeOf(executableFolder().isEmpty() ? QStringLiteral("/") : executableFolder());

    std::vector<Place> appWalk = appFolder ? walkUp(*appFolder) : std::vector<Place>();
    // Whether a folder lies in one of the trees, by its path with every link
    // resolved: the items of one folder ask it once.
    std::unordered_map<QString, bool> inTrees;
    // The verdicts made so far, by the objects they were made for.
    std::map<PlaceKey, FolderResult> verdicts;
    // The folders of the items one add judges, each looked at once: items
    // added together are judged as of one moment.
    FolderLooks addedFolders;

    // The verdict for the objects of the key, made once on the item that
    // judged() gives; an item without a key is judged on its own each time.
    template <typename Judged>
    FolderResult verdict(const std::optional<PlaceKey> &key, Judged judged)
    {
        if (!key)
            return placeRefusal(judged());
        const auto known = verdicts.find(*key);
        if (known != verdicts.end())
            return known->second;
        return verdicts[*key] = placeRefusal(judged());
    }

    // Where the item lies: in a folder that contains this program, or in a
    // place reserved to the system; else Eligible.
    FolderResult placeRefusal(const FolderItemRef &item)
    {
        const bool folder = item->Directory();
        const std::optional<Place> self = placeOf(item->NativePath());
        if (folder && self && containsApplication(*self))
            return FolderResult::ContainsApplication;
        if (reservedToSystem(item, self, folder))
            return FolderResult::ReservedToSystem;
        return FolderResult::Eligible;
    }

    bool containsApplication(const Place &folder) const { return appFolder && meets(appWalk, {folder}); }

    bool underTrees(const Place &start)
    {
        if (const auto known = inTrees.find(start.path); known != inTrees.end())
            return known->second;
        bool inside = meets({start}, trees);
        if (!inside)
            if (const FolderItemRef parent = FolderItem(start.path).Parent())
                inside = underTrees(Place{parent->NativePath(), parent->FileIdentity()});
        inTrees.emplace(start.path, inside);
        return inside;
    }

    bool reservedToSystem(const FolderItemRef &item, const std::optional<Place> &self, bool folder)
    {
        // A file is judged by the folder that holds it.
        const auto start = folder ? self : placeOf(item->Parent()->NativePath());
        if (start && underTrees(*start))
            return true;
        if (!folder || !self)
            return false;
        if (meets({*self}, folders))
            return true;
        // Folders put directly into the public folder are shared with others; the
        // public folder itself may be hidden.
        const auto parent = placeOf(self->path.section(QLatin1Char('/'), 0, -2));
        return publicShare && parent && self->path != QLatin1String("/") && parent->Is(*publicShare);
    }
};

FoldersManagement::Eligibility::Eligibility() = default;
FoldersManagement::Eligibility::~Eligibility() = default;

int FoldersManagement::Eligibility::TablesBuilt()
{
    return gTablesBuilt;
}

FolderResult FoldersManagement::Eligibility::Test(const FolderItemRef &item)
{
    if (!item)
        throw NilObjectException();
    return Test(item, item->Look(), Listed());
}

IdentitySet FoldersManagement::Eligibility::Listed()
{
    return IdentitySet::Of(listedItems());
}

FolderResult FoldersManagement::Eligibility::Test(const FolderItemRef &item, const FolderItem::Status &look,
                                                  const IdentitySet &listed)
{
    if (!item)
        throw NilObjectException();
    if (!UnreadableNameFolder(item).isEmpty())
        return FolderResult::UnreadableName;
    if (listed.Contains(*item, look.Id))
        return FolderResult::AlreadyListed;
    if (application(*item, &look, nullptr))
        return FolderResult::Application;
    if (!mTables) {
        mTables = std::make_unique<Tables>();
        ++gTablesBuilt;
    }
    // Items of one folder share a verdict, as before a rename: a file is
    // judged by its folder, which the look at the item and one look at the
    // folder for all its items tell.
    const std::optional<PlaceKey> key =
        item->HasParent() ? placeKeyOf(*item, &look, nullptr, &mTables->addedFolders) : std::nullopt;
    return mTables->verdict(key, [&] { return item; });
}

namespace {
// The settings the tables are made from, as the environment gives them; read
// without a copy, since they are compared before every rename.
bool sameFolderSettings(std::vector<std::string> &kept)
{
    static const char *const names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    bool same = kept.size() == std::size(names) + 1;
    kept.resize(std::size(names) + 1);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const char *value = std::getenv(names[i]);
        const std::string_view now = value ? value : "";
        if (kept[i] != now) {
            kept[i] = now;
            same = false;
        }
    }
    if (kept.back() != hierarchyTop()) {
        kept.back() = hierarchyTop();
        same = false;
    }
    return same;
}
}

namespace {
// The tables being built ahead now, innermost last.
FoldersManagement::Eligibility::TablesAhead *gTablesAhead = nullptr;
}

FoldersManagement::Eligibility::TablesAhead::TablesAhead() : mOuter(gTablesAhead)
{
    sameFolderSettings(mSettings);
    // Tables that cannot be built here, or a thread that cannot be had, leave
    // the work to the first test, which meets any failure itself.
    if (WorkCrew *crew = WorkCrew::Current())
        mOnCrew = crew->Start([this] { build(); },
                              [this] {
                                  mBuilt.store(true, std::memory_order_release);
                                  mBuilt.notify_all();
                              });
    if (!mOnCrew) {
        try {
            mBuilder = std::thread([this] { build(); });
        } catch (const std::system_error &) {
        }
    }
    gTablesAhead = this;
}

void FoldersManagement::Eligibility::TablesAhead::build()
{
    try {
        mTables = std::make_unique<Tables>();
    } catch (...) {
    }
}

FoldersManagement::Eligibility::TablesAhead::~TablesAhead()
{
    Wait();
    gTablesAhead = mOuter;
}

void FoldersManagement::Eligibility::TablesAhead::Wait()
{
    if (mOnCrew)
        mBuilt.wait(false, std::memory_order_acquire);
    if (mBuilder.joinable())
        mBuilder.join();
}

// The tables built ahead for these settings, once; nil when there are none.
std::unique_ptr<FoldersManagement::Eligibility::Tables>
FoldersManagement::Eligibility::tablesAhead(const std::vector<std::string> &settings)
{
    TablesAhead *ahead = gTablesAhead;
    if (!ahead || std::exchange(ahead->mTaken, true))
        return nullptr;
    ahead->Wait();
    if (ahead->mSettings != settings)
        return nullptr;
    return std::move(ahead->mTables);
}

// Tests made on other threads than the GUI thread while records are read:
// each thread judges with tables of its own, copied from the GUI thread's
// when it first tests, so that no thread waits for another but for the
// looks at the records' folders, which they share.
struct FoldersManagement::Eligibility::ReadingRecords::Threads {
    std::unique_ptr<const Tables> Model;
    std::mutex Lock;
    std::unordered_map<std::thread::id, std::unique_ptr<Tables>> Own;

    Tables &OfThisThread()
    {
        const std::lock_guard guard(Lock);
        std::unique_ptr<Tables> &own = Own[std::this_thread::get_id()];
        if (!own)
            own = std::make_unique<Tables>(*Model);
        return *own;
    }
};

FoldersManagement::Eligibility::ReadingRecords::ReadingRecords() : mThreads(std::make_unique<Threads>())
{
    mThreads->Model = std::make_unique<const Tables>(guiTables());
    ++gReadingRecords;
}

FoldersManagement::Eligibility::ReadingRecords::~ReadingRecords()
{
    if (--gReadingRecords == 0) {
        const std::lock_guard guard(gReadFolders.Lock);
        gReadFolders.Looks.clear();
    }
}

FolderResult FoldersManagement::Eligibility::ReadingRecords::Test(const FolderItemRef &item,
                                                                  const FolderItem::Status &look) const
{
    if (!item)
        throw NilObjectException();
    const FolderItem::Status *seen = look.Exists ? &look : nullptr;
    if (application(*item, seen, nullptr))
        return FolderResult::Application;
    Tables &tables = mThreads->OfThisThread();
    const std::optional<PlaceKey> key =
        item->HasParent() ? placeKeyOf(*item, seen, nullptr, nullptr, true) : std::nullopt;
    if (!key)
        return tables.placeRefusal(item);
    return tables.verdict(key, [&] { return item; });
}

FolderResult FoldersManagement::Eligibility::TestPlace(const FolderItemRef &item)
{
    return testPlace(item, nullptr, nullptr);
}

FolderResult FoldersManagement::Eligibility::TestPlace(const FolderItemRef &item, const FolderItem::Status &look)
{
    return testPlace(item, &look, nullptr);
}

FolderResult FoldersManagement::Eligibility::TestPlace(const FolderItemRef &item, const FolderItem::Status &look,
                                                       const HeldFolders::Folder &folder)
{
    return testPlace(item, &look, &folder);
}

// The tables the GUI thread's tests compare items with. They are built again
// only when the user's folders change, and a verdict is kept for the objects
// it was made for, so that testing every item before each rename costs two
// looks.
FoldersManagement::Eligibility::Tables &FoldersManagement::Eligibility::guiTables()
{
    static std::unique_ptr<Tables> tables;
    static std::vector<std::string> builtFor;
    if (!sameFolderSettings(builtFor) || !tables) {
        tables = tablesAhead(builtFor);
        if (!tables)
            tables = std::make_unique<Tables>();
    }
    return *tables;
}

FolderResult FoldersManagement::Eligibility::testPlace(const FolderItemRef &item, const FolderItem::Status *look,
                                                       const HeldFolders::Folder *held)
{
    if (!item)
        throw NilObjectException();
    // What the add refuses of the item itself, told by its name and the look
    // at it: never kept, since a rename or a change of the file changes it.
    if (application(*item, look, held))
        return FolderResult::Application;
    Tables &tables = guiTables();
    const std::optional<PlaceKey> key =
        item->HasParent() ? placeKeyOf(*item, look, held, nullptr, look && gReadingRecords > 0) : std::nullopt;
    if (!key)
        return tables.placeRefusal(item);
    return tables.verdict(key, [&] { return held ? heldItem(*item, *held) : item; });
}

// The item as it lies in the held folder, so that the verdict is of that very
// folder, whatever the item's path leads to by now. A folder that cannot be
// told any more is judged by the item's path.
FolderItemRef FoldersManagement::Eligibility::heldItem(const FolderItem &item, const HeldFolders::Folder &held)
{
    const QString folder = HeldFolders::PathOf(held);
    if (folder.isEmpty())
        return FolderItem::FromPath(item.NativePath());
    return FolderItem::FromPath(folder == QLatin1String("/") ? QLatin1Char('/') + item.Name()
                                                             : folder + QLatin1Char('/') + item.Name());
}

QString FoldersManagement::UnreadableNameFolder(const FolderItemRef &item)
{
    // A name that is not UTF-8 reaches the program with U+FFFD in place of
    // its bad bytes, and the path then names nothing; a name that really
    // holds that character names its item.
    if (!item || !item->NativePath().contains(QChar::ReplacementCharacter) || item->FileIdentity().Valid)
        return {};
    const QString path = item->NativePath();
    const qsizetype bad = path.indexOf(QChar::ReplacementCharacter);
    const qsizetype folderEnd = path.lastIndexOf(QLatin1Char('/'), bad);
    return folderEnd <= 0 ? QStringLiteral("/") : path.left(folderEnd);
}

void FoldersManagement::Eligibility::SetHierarchyTopForTesting(const std::optional<QString> &top)
{
    hierarchyTop() = top ? QFile::encodeName(*top).toStdString() : std::string("/");
}

FolderResult FoldersManagement::TestPath(const FolderItemRef &item)
{
    return Eligibility().Test(item);
}
