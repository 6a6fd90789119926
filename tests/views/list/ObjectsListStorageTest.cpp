/*
 * Saves object lists to dictionaries and loads them into new lists to check what survives the
 * trip. toDictionary writes the options and the scroll position, and the items too when asked.
 * Most tests go through restored(), which loads the dictionary into an empty list before giving it
 * its objects, so sorting and scrolling have to take effect when the rows are built. Others damage
 * or leave out entries to see which settings fall back and which errors reach the caller. The last
 * test checks how HandleError sorts errors into skipped, fatal and unexpected.
 */
#include "ObjectsListSupport.h"

#include "folders/ManagedFolder.h"
#include "storage/StoredRecordError.h"

#include <QFile>
#include <QTemporaryDir>
#include "platform/core/Collection.h"

#include <gtest/gtest.h>

namespace {
// Keeps the dictionary's own key order, so comparing the result with a list checks the order of
// the keys as well as their names.
QStringList keysOf(const DictionaryRef &d)
{
    QStringList keys;
    for (const Variant &k : d->Keys())
        keys << k.StringValue();
    return keys;
}

// Hands back the dictionary held inside d and not a copy; the tests that set a value in a section
// rely on this to change d itself.
DictionaryRef section(const DictionaryRef &d, const char *name)
{
    return d->Value(QString::fromLatin1(name)).As<Dictionary>();
}

class ObjectsListStorageTest : public ::testing::Test {
protected:
    // A list like the one saved, read back from its dictionary.
    std::shared_ptr<RecordingList> restored(const DictionaryRef &d, const ObjectArrayRef &items)
    {
        auto list = RecordingList::Make();
        // The order matters: settings first, objects second. Swapping the two would no longer test
        // that loaded settings wait for the rows.
        list->LoadDictionary(d);
        list->SetObjects(items);
        return list;
    }
};

TEST_F(ObjectsListStorageTest, ADescendingSortComesBackAfterTheNextRebuild)
{
    auto saved = RecordingList::Make();
    saved->SetObjects(itemsNamed({"a", "b-", "c"}));
    saved->SetShowBigPicture(false);
    saved->SetTextSize(11);
    saved->SetSortedColumn(1);
    saved->SetColumnSortDirection(1, Listbox::SortDescending);
    saved->SetHeadingIndex(1);
    const DictionaryRef d = saved->toDictionary(false);

    EXPECT_EQ(keysOf(d), (QStringList{"kOptions", "kScroll"}));
    const DictionaryRef options = section(d, "kOptions");
    EXPECT_EQ(keysOf(options),
              (QStringList{"kShowBigPicture", "kFont", "kFontSize", "kSortedColumn", "kColumnSortDirection"}));
    // Descending is stored as the number 1, the same value that the sort cases further down put in
    // by hand.
    EXPECT_EQ(options->Value(QStringLiteral("kColumnSortDirection")).Int32Value(), 1);
    EXPECT_EQ(keysOf(section(d, "kScroll")), (QStringList{"kScrollLeft", "kScrollTop"}));

    const auto list = restored(d, itemsNamed({"b-", "a", "c"}));
    EXPECT_EQ(list->SortedColumn(), 1);
    EXPECT_EQ(list->HeadingIndex(), 1);
    EXPECT_EQ(list->ColumnSortDirection(1), Listbox::SortDescending);
    // The objects arrive as b-, a, c, so this order can only come from the restored sort. The row
    // for "b-" reads "b" and goes last, while a and c keep their order.
    EXPECT_EQ(list->Rows(), (QStringList{"a", "c", "b"}));
    EXPECT_FALSE(list->ShowBigPicture());
    EXPECT_EQ(list->DefaultRowHeight(), 25);
    EXPECT_EQ(list->TextSize(), 11);
}

TEST_F(ObjectsListStorageTest, AnUnsortedListHasNoDirectionAndStillGetsItsScrollBack)
{
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("item %1").arg(i, 2, 10, QLatin1Char('0'));
    auto saved = RecordingList::Make();
    saved->SetObjects(itemsNamed(names));
    saved->SetScrollPosition(10);
    const DictionaryRef d = saved->toDictionary(false);
    // With no sorted column there is no direction to save, so the key is left out altogether.
    EXPECT_FALSE(section(d, "kOptions")->HasKey(QStringLiteral("kColumnSortDirection")));
    EXPECT_EQ(section(d, "kScroll")->Value(QStringLiteral("kScrollTop")).Int32Value(), 10);

    const auto list = restored(d, itemsNamed(names));
    EXPECT_EQ(list->SortedColumn(), -1);
    EXPECT_EQ(list->HeadingIndex(), -1);
    // No rows existed when the position was loaded, so the 10 must have been kept until SetObjects
    // filled the list.
    EXPECT_EQ(list->ScrollPosition(), 10);
}

// A dictionary with just a scroll section is valid: the scroll position is applied, and picture
// size, font and text size stay as in a new list.
TEST_F(ObjectsListStorageTest, WithoutOptionsTheListKeepsItsOwn)
{
    const DictionaryRef d = NewDictionary();
    const DictionaryRef scroll = NewDictionary();
    scroll->SetValue(QStringLiteral("kScrollLeft"), 0);
    scroll->SetValue(QStringLiteral("kScrollTop"), 3);
    d->SetValue(QStringLiteral("kScroll"), scroll);
    QStringList names;
    for (int i = 0; i < 30; ++i)
        names << QStringLiteral("n%1").arg(i);
    const auto list = restored(d, itemsNamed(names));
    EXPECT_TRUE(list->ShowBigPicture());
    EXPECT_EQ(list->TextFont(), QStringLiteral("System"));
    EXPECT_EQ(list->TextSize(), 13);
    EXPECT_EQ(list->ScrollPosition(), 3);
}

TEST_F(ObjectsListStorageTest, SortSettingsOutsideTheColumnsReadAsUnsortedAndAscending)
{
    struct Case {
        int column, direction, expectedColumn, expectedDirection;
    };
    // Columns 7 and -5 do not exist and become -1, unsorted. Direction 5 is unknown and becomes 0
    // while its column 0 is kept. The last case is valid and must pass through unchanged.
    for (const Case &c : {Case{7, 1, -1, 0}, Case{-5, 1, -1, 0}, Case{0, 5, 0, 0}, Case{1, 1, 1, 1}}) {
        auto saved = RecordingList::Make();
        DictionaryRef d = saved->toDictionary(false);
        section(d, "kOptions")->SetValue(QStringLiteral("kSortedColumn"), c.column);
        section(d, "kOptions")->SetValue(QStringLiteral("kColumnSortDirection"), c.direction);
        const auto list = restored(d, itemsNamed({"a"}));
        EXPECT_EQ(list->SortedColumn(), c.expectedColumn) << c.column;
        // An unsorted list gives -1, which is no column to ask a direction for.
        if (c.expectedColumn >= 0) {
            EXPECT_EQ(list->ColumnSortDirection(c.expectedColumn), c.expectedDirection);
        }
    }
}

// A section of the wrong kind reaches the caller; a look of the wrong kind (a
// text where a size goes) is only a look, and the list keeps its own.
TEST_F(ObjectsListStorageTest, ASectionOfTheWrongKindReachesTheCallerAndALookOfItIsTheListsOwn)
{
    auto list = RecordingList::Make();
    DictionaryRef d = list->toDictionary(false);
    const int own = list->TextSize();
    section(d, "kOptions")->SetValue(QStringLiteral("kFontSize"), QStringLiteral("big"));
    EXPECT_NO_THROW(list->LoadDictionary(d));
    EXPECT_EQ(list->TextSize(), own);
    // A fresh dictionary is taken, so the wrong font size is gone and the exception can come only
    // from the scroll section.
    d = list->toDictionary(false);
    d->SetValue(QStringLiteral("kScroll"), QStringLiteral("not a dictionary"));
    EXPECT_THROW(list->LoadDictionary(d), TypeMismatchException);
}

TEST_F(ObjectsListStorageTest, ItemsAreWrittenOnlyWhenAskedInArrayOrder)
{
    auto list = RecordingList::Make();
    // Even when items are asked for, a list that was given none writes no kObjects key.
    EXPECT_FALSE(list->toDictionary(true)->HasKey(QStringLiteral("kObjects")));
    list->SetObjects(itemsNamed({"one", "two", "three"}));
    const DictionaryRef d = list->toDictionary(true);
    EXPECT_EQ(keysOf(d), (QStringList{"kOptions", "kObjects", "kScroll"}));
    const CollectionRef stored = d->Value(QStringLiteral("kObjects")).As<Collection>();
    ASSERT_EQ(stored->Count(), 3);
    // Collection counts from 1 and QStringList from 0, hence the i - 1.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(stored->Item(i).As<Dictionary>()->Value(QStringLiteral("kName")).StringValue(),
                  (QStringList{"one", "two", "three"}).at(i - 1));
}

TEST_F(ObjectsListStorageTest, StoredItemsAreReadBackAfterThoseThere)
{
    QTemporaryDir dir;
    // Creates an empty file and wraps it in a real managed folder item, because these items have
    // to be rebuilt from their stored form. The files last only as long as dir does.
    auto itemOfFile = [&](const char *name) {
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return std::make_shared<DraggableObject>(
            std::make_shared<ManagedFolder>(FolderItem::FromPath(file.fileName())));
    };
    auto saved = RecordingList::Make();
    saved->SetObjects(arrayOf({itemOfFile("one.txt"), itemOfFile("two.txt")}));
    const DictionaryRef d = saved->toDictionary(true);

    auto list = RecordingList::Make();
    const ObjectArrayRef existing = itemsNamed({"zero"});
    list->SetObjects(existing);
    list->LoadDictionary(d);
    // The rows are compared after a Refresh, so that they include the items that loading has
    // added.
    list->Refresh();
    // Compares the array reference itself: loading adds to the array the caller passed in and does
    // not put a new one in its place.
    EXPECT_EQ(list->Objects(), existing);
    EXPECT_EQ(list->Rows(), (QStringList{"zero", "one.txt", "two.txt"}));
}

// The number given to the exception decides. 1 is passed over silently, -1 becomes a fatal
// StoredRecordError with the same message, and the missing key with 0 becomes one that is not
// fatal but has a text for the alert.
TEST_F(ObjectsListStorageTest, OnlyAnIncompleteSectionIsPassedOver)
{
    auto list = RecordingList::Make();
    EXPECT_NO_THROW(list->HandleError(RuntimeException(QStringLiteral("Skipped"), 1)));
    try {
        list->HandleError(RuntimeException(QStringLiteral("The data is damaged"), -1));
        // Reached only if HandleError returns normally; FAIL then ends the test, so a missing
        // exception cannot go unnoticed.
        FAIL() << "a fatal error must end the launch";
    } catch (const StoredRecordError &e) {
        EXPECT_TRUE(e.Fatal());
        EXPECT_EQ(e.Message, QStringLiteral("The data is damaged"));
    }
    try {
        list->HandleError(KeyNotFoundException(QStringLiteral("kWhat"), 0));
        FAIL() << "an unexpected error goes to the last-resort alert";
    } catch (const StoredRecordError &e) {
        EXPECT_FALSE(e.Fatal());
        EXPECT_FALSE(e.AlertText.isEmpty());
    }
}
}
