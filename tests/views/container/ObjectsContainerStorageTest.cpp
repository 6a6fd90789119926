/*
 * Saves a container's state to nested dictionaries and reads it back, checking what survives the
 * trip and how damaged or out-of-range values are handled. A test usually fills the fixture's
 * container with items, takes its dictionary, perhaps changes entries in it, and loads that into a
 * second container on its own window. Unreadable sections must end in a fatal StoredRecordError,
 * while bad sizes, scroll offsets, positions or page numbers are brought into range and mostly
 * reported by one console line. The dictionary has to be altered before LoadDictionary, and
 * console capture has to begin before that call too.
 */
#include "ContainerFixture.h"
#include "../icons/ItemFixtures.h"

#include "folders/ManagedFolder.h"
#include "platform/core/Collection.h"
#include "platform/files/FolderItem.h"
#include "storage/StoredRecordError.h"
#include "storage/XMLDictionary.h"
#include "views/container/CanvasScrollBar.h"
#include "views/container/StoredSizes.h"
#include "views/icons/DraggableObject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <limits>

namespace {
// Adds real files and a second window to the shared fixture. The inherited container is the one
// that gets saved, and the container from fresh() is the one that reads, so a value found in the
// second can only have come through the dictionary or from its own defaults.
class ContainerStorageTest : public ContainerFixture {
protected:
    // Items of real files in a temporary folder, at the given places.
    ObjectArrayRef filesAt(const std::vector<std::pair<QString, QPoint>> &files)
    {
        // Left and Top are set on the item before it enters the array, so the places are already
        // there when a test hands the array to AddObjects. The file is created first because the
        // folder object is built from its path; the QFile closes at the end of each round.
        auto array = std::make_shared<ObjectArray>();
        for (const auto &[name, place] : files) {
            const QString path = QDir(dir.path()).filePath(name);
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            auto item = std::make_shared<DraggableObject>(std::make_shared<ManagedFolder>(FolderItem::FromPath(path)));
            item->Left = place.x();
            item->Top = place.y();
            array->Items.push_back(item);
        }
        return array;
    }

    // Reads the places from the items themselves rather than from the dictionary, in array order.
    // Comparing two such lists therefore checks names, positions and order at once.
    static std::vector<std::pair<QString, QPoint>> placesOf(ObjectsContainerInterface &view)
    {
        std::vector<std::pair<QString, QPoint>> places;
        for (const DraggableObjectRef &item : view.Objects()->Items)
            places.emplace_back(item->Name(), QPoint(item->Left, item->Top));
        return places;
    }

    // A fresh container on a window of its own.
    std::shared_ptr<RecordingContainer> fresh()
    {
        // Assigning the new window destroys the one from an earlier call, so only the latest
        // container has a living window. Tests that call this in a loop keep the container in a
        // variable local to the round and never use it in the next.
        other = std::make_unique<Window>();
        return RectControl::Make<RecordingContainer>(other.get());
    }

    // The folder and its files are deleted when this member is destroyed, so the files stay on
    // disk for the whole body of a test, including the time when the restored container reads
    // them.
    QTemporaryDir dir;
    std::unique_ptr<Window> other;
};
}

TEST_F(ContainerStorageTest, TheSectionsComeInTheirOrderAndTheItemsOnlyOnceAndWhenAsked)
{
    // The flag decides whether the items are written: false gives the two view sections and the
    // page, true adds kObjects. An empty container still writes kObjects as a collection of zero
    // entries, which matters because a dictionary without that key counts as damaged when loaded.
    EXPECT_EQ(KeysOf(container->toDictionary(false)), (QStringList{"kObjectCanvas", "kObjectList", "kViewPanel"}));
    const DictionaryRef empty = container->toDictionary(true);
    EXPECT_EQ(KeysOf(empty), (QStringList{"kObjectCanvas", "kObjectList", "kObjects", "kViewPanel"}));
    EXPECT_EQ(empty->Value("kObjects").As<Collection>()->Count(), 0);

    container->AddObjects(filesAt({{"Notes", {30, 40}}, {"Taxes", {130, 40}}}), false);
    container->SetView(1);
    const DictionaryRef d = container->toDictionary(true);
    // Both views show the same array, so the items belong at the top level alone. A copy inside
    // either view section would store them twice and leave two versions that could disagree.
    EXPECT_FALSE(d->Value("kObjectCanvas").As<Dictionary>()->HasKey("kObjects"));
    EXPECT_FALSE(d->Value("kObjectList").As<Dictionary>()->HasKey("kObjects"));
    const auto items = d->Value("kObjects").As<Collection>();
    ASSERT_EQ(items->Count(), 2);
    EXPECT_EQ(d->Value("kViewPanel").Int32Value(), 1);
    EXPECT_FALSE(container->toDictionary(false)->HasKey("kObjects"));
}

// What a save writes is the full form, its items' unchanged sections shared
// with the save before.
TEST_F(ContainerStorageTest, TheSavedFormReadsAsTheFullOneAndSharesWhatDidNotChange)
{
    container->AddObjects(filesAt({{"Notes", {30, 40}}, {"Taxes", {130, 40}}}), false);
    const auto item = [](const DictionaryRef &d, int n) {
        // Collection counts from 1, unlike the Items vector: Item(1) here is Items.front(), and
        // Item(2) is the item that stays unchanged.
        return d->Value("kObjects").As<Collection>()->Item(n).As<Dictionary>();
    };
    const DictionaryRef first = container->StoredForm();
    // The place is written straight into the field, with no call that tells the container. The
    // second save must notice the difference by itself: a stale shared section would still say the
    // old Left, and the text comparison with toDictionary(true) would fail.
    container->Objects()->Items.front()->Left = 50;
    const DictionaryRef second = container->StoredForm();
    EXPECT_EQ(XMLDictionary::ExportText(second, false),
              XMLDictionary::ExportText(container->toDictionary(true), false));
    // These comparisons are about identity, not content. The moved item must have a new kPosition
    // dictionary, as changing the old one would alter the earlier save; the item that did not move
    // must hand out the very same dictionary in both saves.
    EXPECT_NE(item(second, 1)->Value("kPosition").As<Dictionary>(),
              item(first, 1)->Value("kPosition").As<Dictionary>());
    EXPECT_EQ(item(second, 2)->Value("kPosition").As<Dictionary>(),
              item(first, 2)->Value("kPosition").As<Dictionary>());
    // toDictionary builds sections that may still be edited, even after StoredForm has run. The
    // tests below depend on this, since they overwrite entries in its result before loading it.
    EXPECT_FALSE(item(container->toDictionary(true), 1)->Value("kPosition").As<Dictionary>()->Frozen());
}

TEST_F(ContainerStorageTest, WhatWasSavedComesBackWithItsPlacesOptionsAndPage)
{
    ObjectsCanvas &canvas = *container->theCanvas();
    canvas.SetIconSize(48);
    canvas.SetKeepArranged(-1);
    canvas.SetBackgroundColor(Color::FromRGB(10, 120, 200));
    container->AddObjects(filesAt({{"Notes", {30, 40}}, {"Taxes", {300, 40}}, {"Photos", {30, 400}}}), false);
    // The places are noted after the add and not taken from the literals above, so an adjustment
    // made while adding would be part of what is expected. The comparison is then purely between
    // what was saved and what came back.
    const auto saved = placesOf(*container);
    container->objList->SetTextSize(15);
    container->SetView(1);
    const DictionaryRef d = container->toDictionary(true);

    auto restored = fresh();
    restored->LoadDictionary(d);
    EXPECT_EQ(restored->View(), 1);
    EXPECT_EQ(placesOf(*restored), saved);
    EXPECT_EQ(restored->theCanvas()->IconSize(), 48);
    EXPECT_EQ(restored->theCanvas()->BackgroundColor(), Color::FromRGB(10, 120, 200));
    EXPECT_EQ(restored->objList->TextSize(), 15);
    // Loading must leave the two views on one array, as after opening. Equal contents in two
    // arrays would not do: a later addition through one view would be missing from the other.
    EXPECT_EQ(restored->objList->Objects(), restored->theCanvas()->Objects());
}

TEST_F(ContainerStorageTest, DamagedSectionsEndAsADamagedDataFileAfterTheRestIsRead)
{
    const DictionaryRef good = container->toDictionary(true);
    // Builds a new top-level dictionary key by key and lets the case edit that one. The edits
    // remove or replace whole top-level entries and never reach inside a section, so the good form
    // stays intact for the cases after it.
    const auto copyWith = [&](const std::function<void(Dictionary &)> &edit) {
        DictionaryRef d = NewDictionary();
        for (const Variant &key : good->Keys())
            d->SetValue(key, good->Value(key));
        edit(*d);
        return d;
    };
    // The view field is the page expected after the failed load, which shows that reading went on
    // past the damaged section.
    struct Case {
        const char *what;
        DictionaryRef d;
        int view;
    };
    const Case cases[] = {
        {"empty", NewDictionary(), 0},
        {"without items", container->toDictionary(false), 0},
        {"icon section absent", copyWith([](Dictionary &d) { d.Remove("kObjectCanvas"); }), 0},
        {"icon section no dictionary", copyWith([](Dictionary &d) { d.SetValue("kObjectCanvas", 3); }), 0},
        {"items no collection", copyWith([](Dictionary &d) { d.SetValue("kObjects", "Notes"); }), 0},
        {"list section no dictionary, list page", copyWith([](Dictionary &d) {
             // The damaged list section comes together with page 1, the one case here that expects
             // 1. If reading stopped at the damage, the page would not be known to come from the
             // dictionary; the other cases expect 0 for the same purpose.
             d.SetValue("kObjectList", "list");
             d.SetValue("kViewPanel", 1);
         }),
         1},
    };
    for (const Case &c : cases) {
        auto restored = fresh();
        // Starting on the list page makes the expected 0 meaningful: a load that gave up before
        // the page was handled would leave 1. The empty dictionary has no kViewPanel at all and
        // must still end on 0.
        restored->SetView(1);
        try {
            restored->LoadDictionary(c.d);
            // Reached only when the load returns normally. An exception of another type is not
            // caught here and fails the test by itself, so a damaged section has to surface as
            // StoredRecordError and nothing else.
            ADD_FAILURE() << c.what << ": read without complaint";
        } catch (const StoredRecordError &e) {
            EXPECT_TRUE(e.Fatal()) << c.what;
            EXPECT_EQ(e.Message, ObjectsContainer::InvalidDataText()) << c.what;
        }
        EXPECT_EQ(restored->View(), c.view) << c.what;
    }
    // The message alone: what to do with the file is the shell's advice, and
    // deleting the folder that holds the list would take the settings too.
    EXPECT_EQ(ObjectsContainer::InvalidDataText(), QStringLiteral("Data file is invalid or corrupted."));
}

TEST_F(ContainerStorageTest, AMissingListSectionKeepsTheListAndThePageReadsZeroUnlessOne)
{
    // The two containers are given different text sizes, 17 here and 11 in the restored one. With
    // kObjectList removed, finding 11 after the load shows that the list kept its own setting and
    // did not take one from elsewhere.
    container->objList->SetTextSize(17);
    struct Case {
        Variant page;
        int view;
    };
    // The page is treated as a choice between two, not as a range to clamp: 7 becomes 0 and not 1,
    // the nearest page. Only a stored 1 opens the list.
    for (const Case &c : {Case{1, 1}, Case{7, 0}, Case{-1, 0}, Case{0, 0}}) {
        DictionaryRef d = container->toDictionary(true);
        d->Remove("kObjectList");
        d->SetValue("kViewPanel", c.page);
        auto restored = fresh();
        restored->objList->SetTextSize(11);
        EXPECT_NO_THROW(restored->LoadDictionary(d));
        EXPECT_EQ(restored->View(), c.view) << c.page.Int32Value();
        EXPECT_EQ(restored->objList->TextSize(), 11);
    }
}

// A stored look out of its range (a copied, hand-made or damaged list) is
// no reason to refuse the list: it is brought to the nearest value allowed,
// an unknown choice to its default, with one console line naming it; a
// value in its range is read as it is, without a word.
TEST_F(ContainerStorageTest, AStoredLookOutOfItsRangeIsBroughtIntoItWithOneConsoleLine)
{
    container->AddObjects(filesAt({{"Notes", {30, 40}}}), false);
    // The list's columns, as the main window gives them.
    container->objList->SetColumnCount(4);
    // Column 1 is made the sorted one because the kColumnSortDirection cases below read the
    // direction back from column 1.
    container->objList->SetSortedColumn(1);
    const auto entry = [](const DictionaryRef &d, const char *a, const char *b) {
        return d->Value(a).As<Dictionary>()->Value(b).As<Dictionary>();
    };
    const auto item = [](const DictionaryRef &d, const char *sectionName) {
        return d->Value("kObjects").As<Collection>()->Item(1).As<Dictionary>()->Value(sectionName).As<Dictionary>();
    };
    // These numbers index the places array that follows, so both must keep the same order.
    // Inserting a name in one alone would send the later cases' values into the wrong sections.
    enum { Container, Canvas, CanvasScroll, ItemPosition, ItemDimension, ItemFont, List, ListScroll };
    const std::function<DictionaryRef(const DictionaryRef &)> places[] = {
        [](const DictionaryRef &d) { return d; },
        [&](const DictionaryRef &d) { return entry(d, "kObjectCanvas", "kOptions"); },
        [&](const DictionaryRef &d) { return entry(d, "kObjectCanvas", "kScroll"); },
        [&](const DictionaryRef &d) { return item(d, "kPosition"); },
        [&](const DictionaryRef &d) { return item(d, "kDimension"); },
        [&](const DictionaryRef &d) { return item(d, "kFontSettings"); },
        [&](const DictionaryRef &d) { return entry(d, "kObjectList", "kOptions"); },
        [&](const DictionaryRef &d) { return entry(d, "kObjectList", "kScroll"); },
    };
    // What the restored views read back; none where only the line tells.
    using Read = std::function<int(RecordingContainer &)>;
    const Read iconSize = [](RecordingContainer &c) { return c.theCanvas()->IconSize(); };
    const Read labelSize = [](RecordingContainer &c) { return c.theCanvas()->FontSize(); };
    const Read arranged = [](RecordingContainer &c) { return c.theCanvas()->KeepArranged(); };
    const Read hScroll = [](RecordingContainer &c) { return c.theCanvas()->hScrollBar.lock()->Value(); };
    // An item stored beyond the canvas's reach is placed anew within it.
    const Read itemWithinReach = [](RecordingContainer &c) {
        const DraggableObject &item = *c.Objects()->Items[0];
        // Yields 1 when both coordinates are within reach and 0 otherwise, so that a yes-or-no
        // answer fits the int compared with the taken column. The exact new place is left open,
        // because it depends on where there is room.
        return int(StoredSizes::Reaches(item.Left) && StoredSizes::Reaches(item.Top));
    };
    const Read itemWidth = [](RecordingContainer &c) { return c.Objects()->Items[0]->mWidth; };
    const Read itemHeight = [](RecordingContainer &c) { return c.Objects()->Items[0]->mHeight; };
    const Read itemText = [](RecordingContainer &c) { return c.Objects()->Items[0]->FontSize(); };
    const Read listText = [](RecordingContainer &c) { return c.objList->TextSize(); };
    const Read sorted = [](RecordingContainer &c) { return c.objList->SortedColumn(); };
    const Read direction = [](RecordingContainer &c) { return c.objList->ColumnSortDirection(1); };
    const Read listLeft = [](RecordingContainer &c) { return c.objList->ScrollPositionX(); };
    const Read page = [](RecordingContainer &c) { return c.View(); };
    constexpr int kMost = std::numeric_limits<int>::max(), kLeast = std::numeric_limits<int>::min();
    // One row stores a value under key in the section given by place, then expects read to return
    // taken and a console line only if told is set. Most rows come in groups around a limit: icon
    // size 8 becomes 16 and is told, 16 stays 16 in silence, 130 becomes 128. Where read is
    // nullptr, taken is not looked at.
    const struct {
        int place;
        const char *key;
        int stored;
        Read read;
        int taken;
        bool told;
    } cases[] = {
        {Canvas, "kIconSize", 8, iconSize, 16, true},
        {Canvas, "kIconSize", 130, iconSize, 128, true},
        {Canvas, "kIconSize", kLeast, iconSize, 16, true},
        {Canvas, "kIconSize", 16, iconSize, 16, false},
        {Canvas, "kIconSize", 128, iconSize, 128, false},
        {Canvas, "kFontSize", 9, labelSize, 10, true},
        {Canvas, "kFontSize", 0, labelSize, 10, true},
        {Canvas, "kFontSize", 17, labelSize, 16, true},
        {Canvas, "kFontSize", 16, labelSize, 16, false},
        {Canvas, "kKeepArranged", -2, arranged, -1, true},
        {Canvas, "kKeepArranged", 6, arranged, -1, true},
        {Canvas, "kKeepArranged", 5, arranged, 5, false},
        {CanvasScroll, "kScrollLeft", -40, hScroll, 0, true},
        {CanvasScroll, "kScrollTop", kMost, nullptr, 0, true},
        {ItemPosition, "kLeft", kMost, itemWithinReach, 1, true},
        {ItemPosition, "kTop", kLeast, itemWithinReach, 1, true},
        {ItemPosition, "kTop", -5000, nullptr, 0, false},
        {ItemDimension, "kWidth", 4000, itemWidth, 128, true},
        {ItemDimension, "kHeight", -32, itemHeight, 16, true},
        {ItemDimension, "kHeight", 128, itemHeight, 128, false},
        {ItemFont, "kFontSize", 72, itemText, 16, true},
        {ItemFont, "kFontSize", 0, itemText, 10, true},
        {ItemFont, "kFontSize", 10, itemText, 10, false},
        {List, "kFontSize", 99, listText, 16, true},
        {List, "kFontSize", 9, listText, 10, true},
        {List, "kFontSize", 10, listText, 10, false},
        {List, "kSortedColumn", 42, sorted, -1, true},
        {List, "kSortedColumn", -3, sorted, -1, true},
        {List, "kColumnSortDirection", 7, direction, 0, true},
        {List, "kColumnSortDirection", 1, direction, 1, false},
        {ListScroll, "kScrollLeft", -8, listLeft, 0, true},
        {ListScroll, "kScrollTop", -3, nullptr, 0, true},
        {Container, "kViewPanel", 7, page, 0, true},
        {Container, "kViewPanel", -1, page, 0, true},
        {Container, "kViewPanel", 1, page, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored) + " in section " + std::to_string(c.place));
        // A new dictionary is taken for each row, so a value spoiled by one row cannot add a
        // second console line to the next.
        const DictionaryRef d = container->toDictionary(true);
        places[c.place](d)->SetValue(c.key, c.stored);
        auto restored = fresh();
        // The columns must exist before the load, as a sorted column is meaningful only against
        // them: with four columns a stored 42 names none and reads as -1.
        restored->objList->SetColumnCount(4);
        // Capture starts after the container is made and set up, so the line count below covers
        // the load alone.
        ConsoleCapture console;
        ASSERT_NO_THROW(restored->LoadDictionary(d));
        EXPECT_EQ(restored->ObjectsCount(), 1);
        if (c.read) {
            EXPECT_EQ(c.read(*restored), c.taken);
        }
        EXPECT_EQ(console.Lines.size(), c.told ? 1 : 0) << console.Lines.join(QLatin1Char('\n')).toStdString();
        // The count check above does not stop the test on failure, so the list may be empty here
        // and indexing it would be invalid. The line must also quote the number as it was stored,
        // for instance 130 and not the 128 taken instead.
        if (c.told && !console.Lines.isEmpty()) {
            EXPECT_TRUE(console.Lines[0].startsWith(QStringLiteral("Shadebox: the stored ")))
                << console.Lines[0].toStdString();
            EXPECT_TRUE(console.Lines[0].contains(QString::number(c.stored))) << console.Lines[0].toStdString();
        }
    }
}

// Only a list that cannot be read ends the launch: a look of another kind
// than its own (a text where a size goes) is only a look, and reads as the
// view's own, as one out of range is brought into it.
TEST_F(ContainerStorageTest, AStoredLookOfTheWrongKindIsTakenAsTheViewsOwn)
{
    container->AddObjects(filesAt({{"Notes", {30, 40}}}), false);
    const DictionaryRef d = container->toDictionary(true);
    d->Value("kObjectCanvas")
        .As<Dictionary>()
        ->Value("kOptions")
        .As<Dictionary>()
        ->SetValue("kIconSize", QStringLiteral("big"));
    auto restored = fresh();
    // Read before the load, as this is the value that has to remain. Unlike a number out of range,
    // a text has no nearest allowed size, so the view's current one stands in for it.
    const int own = restored->theCanvas()->IconSize();
    EXPECT_NO_THROW(restored->LoadDictionary(d));
    EXPECT_EQ(restored->theCanvas()->IconSize(), own);
    EXPECT_EQ(restored->ObjectsCount(), 1);
}

// A position is never a reason to refuse the list: one farther than the
// canvas reaches is taken at its edge, and the canvas still finds its extent.
TEST_F(ContainerStorageTest, AStoredPositionFarOutIsTakenAtTheCanvasReach)
{
    container->AddObjects(filesAt({{"Notes", {30, 40}}, {"Taxes", {130, 40}}}), false);
    // The extreme ints test the arithmetic as well as the limit: the least int has no positive
    // counterpart, so a check that negates it or adds a width to it could overflow. The last row,
    // -5000 and 70000, lies within reach and must come through unchanged.
    constexpr int kMost = std::numeric_limits<int>::max(), kLeast = std::numeric_limits<int>::min();
    const struct {
        int left, top;
        QPoint taken;
    } cases[] = {
        {kMost, kMost, {StoredSizes::kFarthest, StoredSizes::kFarthest}},
        {kLeast, kLeast, {-StoredSizes::kFarthest, -StoredSizes::kFarthest}},
        {kLeast, 2000000, {-StoredSizes::kFarthest, StoredSizes::kFarthest}},
        {-5000, 70000, {-5000, 70000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + ", " + std::to_string(c.top));
        const DictionaryRef d = container->toDictionary(true);
        const auto position =
            d->Value("kObjects").As<Collection>()->Item(1).As<Dictionary>()->Value("kPosition").As<Dictionary>();
        position->SetValue("kLeft", c.left);
        position->SetValue("kTop", c.top);
        // The item is built directly from its dictionary here, which shows the clamping to the
        // edge without the container. Loading the whole list may then place such an item anew, so
        // for the container only the item count is checked.
        DraggableObject read(d->Value("kObjects").As<Collection>()->Item(1).As<Dictionary>());
        EXPECT_EQ(QPoint(read.Left, read.Top), c.taken);
        auto restored = fresh();
        ASSERT_NO_THROW(restored->LoadDictionary(d));
        ASSERT_EQ(restored->ObjectsCount(), 2);
    }
}

// A list written before the places of a long add were bounded holds the
// last items far down the diagonal: each is placed apart from every other
// item, within reach, and one console line tells of them all.
TEST_F(ContainerStorageTest, ItemsStoredBeyondReachArePlacedApartAndToldInOneLine)
{
    constexpr int kItems = 300, kBeyond = 200;
    std::vector<std::pair<QString, QPoint>> files;
    for (int n = 0; n < kItems; ++n) {
        // The first ones within reach, down to its edge; then past it.
        const int along = StoredSizes::kFarthest - 25 * (kItems - kBeyond) + 25 * (n + 1);
        files.push_back({QStringLiteral("item %1").arg(n), {along, along}});
    }
    container->AddObjects(filesAt(files), false);
    const DictionaryRef d = container->toDictionary(true);
    const auto stored = d->Value("kObjects").As<Collection>();
    // The far places are written into the dictionary by hand, since an add now bounds them and
    // would not save them as given. The collection counts from 1, hence n + 1 for the item with
    // index n.
    for (int n = kItems - kBeyond; n < kItems; ++n) {
        const auto position = stored->Item(n + 1).As<Dictionary>()->Value("kPosition").As<Dictionary>();
        position->SetValue("kLeft", files[std::size_t(n)].second.x());
        position->SetValue("kTop", files[std::size_t(n)].second.y());
    }
    auto restored = fresh();
    ConsoleCapture console;
    ASSERT_NO_THROW(restored->LoadDictionary(d));
    ASSERT_EQ(restored->ObjectsCount(), kItems);
    // The 200 moved items must share a single line that gives their number, in place of 200
    // separate lines.
    ASSERT_EQ(console.Lines.size(), 1) << console.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(console.Lines[0].contains(QStringLiteral("%1 items").arg(kBeyond))) << console.Lines[0].toStdString();
    std::vector<QRect> boxes;
    for (int n = 0; n < kItems; ++n) {
        const DraggableObject &item = *restored->Objects()->Items[std::size_t(n)];
        SCOPED_TRACE(item.Name().toStdString());
        EXPECT_TRUE(StoredSizes::Reaches(item.Left) && StoredSizes::Reaches(item.Top)) << item.Left << ", " << item.Top;
        if (n < kItems - kBeyond) {
            // Making room for the far items must not disturb the others: the first 100, the one
            // exactly on the edge included, keep the very place they were stored with.
            EXPECT_EQ(QPoint(item.Left, item.Top), files[std::size_t(n)].second) << "an item within reach moved";
        }
        // The box starts at ActualLeft and not at Left, so it covers the area the item really
        // takes up. Comparing boxes built from Left could miss an overlap.
        boxes.emplace_back(item.ActualLeft(), item.Top, item.Width(), item.Height());
    }
    // Those placed anew lie on no other item; those within reach keep the
    // overlap of the diagonal they were given.
    for (std::size_t a = std::size_t(kItems - kBeyond); a < boxes.size(); ++a)
        for (std::size_t b = 0; b < boxes.size(); ++b)
            if (a != b) {
                // Stops at the first overlap, as a broken placement could otherwise report a great
                // many of the nearly 60,000 pairs. QRect counts whole pixels, so boxes that merely
                // touch along an edge do not intersect and are accepted.
                ASSERT_FALSE(boxes[a].intersects(boxes[b])) << "items " << a << " and " << b << " overlap";
            }
}

// The selection is saved with the items ("kSelected") and comes back into the
// document of the views that read it, as it was: neither a change of the
// state nor an event.
TEST_F(ContainerStorageTest, TheSelectionComesBackAsItWasSaved)
{
    container->AddObjects(filesAt({{"Notes", {30, 40}}, {"Taxes", {130, 40}}, {"Photos", {230, 40}}}), false);
    const auto &items = container->Objects()->Items;
    // The first and third items are chosen, leaving a gap, so a selection restored as a range or
    // shifted by one would show up in the flags.
    container->Document()->SetSelection({items[0]->DragObject, items[2]->DragObject});
    const auto selectedFlags = [](const DictionaryRef &d) {
        std::vector<bool> flags;
        const auto stored = d->Value("kObjects").As<Collection>();
        for (int n = 1; n <= stored->Count(); ++n)
            flags.push_back(
                stored->Item(n).As<Dictionary>()->Value("kStatus").As<Dictionary>()->Value("kSelected").BooleanValue());
        return flags;
    };
    const DictionaryRef saved = container->StoredForm();
    EXPECT_EQ(selectedFlags(saved), (std::vector<bool>{true, false, true}));

    auto restored = fresh();
    auto document = std::make_shared<ItemList>();
    // The document finds its items through this source, which looks up the container's current
    // array at each call. It has to be set before the load, since the selection is read into the
    // document then.
    document->SetSource([&restored] { return restored->Objects(); });
    restored->SetDocument(document);
    int events = 0;
    // Declared after the counter and therefore destroyed before it, which cuts the connection
    // while the counter still exists. Connecting before the load is what lets an event raised by
    // reading be counted.
    QObject context;
    QObject::connect(document.get(), &ItemList::SelectionChanged, &context, [&] { ++events; });
    restored->LoadDictionary(saved);

    const auto names = [](const std::vector<DraggableObjectRef> &list) {
        QStringList out;
        for (const DraggableObjectRef &item : list)
            out << item->Name();
        return out;
    };
    EXPECT_EQ(names(restored->SelObjects()), (QStringList{"Notes", "Photos"}));
    EXPECT_EQ(names(restored->objList->SelObjects()), (QStringList{"Notes", "Photos"}));
    EXPECT_EQ(events, 0);
    // Reading a selection must not leave the document looking as if the user had changed it. The
    // save that follows gives the same three flags, so a load and a save in a row lose nothing.
    EXPECT_FALSE(document->Changes());
    EXPECT_EQ(selectedFlags(restored->StoredForm()), (std::vector<bool>{true, false, true}));
}
