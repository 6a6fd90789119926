#include "views/list/ObjectsList.h"

#include "base/Quorda_Error_Handling.h"
#include "base/StoredText.h"
#include "platform/core/Collection.h"
#include "platform/files/FolderChangedNotification.h"
#include "storage/StoredRecordError.h"
#include "views/container/StoredSizes.h"

#include <limits>

// The list's saved state:
//   "kOptions"  "kShowBigPicture", "kFont", "kFontSize", "kSortedColumn" (-1 for
//               none) and, while sorted, "kColumnSortDirection" (0 ascending,
//               1 descending)
//   "kObjects"  the items' own dictionaries, only when asked for and not empty
//   "kScroll"   "kScrollLeft" (pixels) and "kScrollTop" (the first visible row)
// A missing key ends its section only, which is then skipped (error number 1);
// a value of the wrong kind reaches the caller.

namespace {
QString key(const char *name)
{
    return QLatin1String(name);
}

DictionaryRef dictionaryIn(const DictionaryRef &d, const char *name)
{
    const DictionaryRef section = d->Value(key(name)).As<Dictionary>();
    if (!section)
        throw TypeMismatchException(QStringLiteral("%1 is not a dictionary").arg(key(name)));
    return section;
}
}

DictionaryRef ObjectsList::toDictionary(bool withItems)
{
    const DictionaryRef d = NewDictionary();
    const DictionaryRef options = NewDictionary();
    options->SetValue(key("kShowBigPicture"), ShowBigPicture());
    options->SetValue(key("kFont"), TextFont());
    options->SetValue(key("kFontSize"), TextSize());
    options->SetValue(key("kSortedColumn"), SortedColumn());
    if (SortedColumn() >= 0)
        options->SetValue(key("kColumnSortDirection"), ColumnSortDirection(SortedColumn()));
    d->SetValue(key("kOptions"), options);
    if (withItems && ObjectsCount() > 0) {
        const CollectionRef items = NewCollection();
        // In one go, as the icon view's, reading the watches' reports once.
        const FolderChangedNotification::Batch batch;
        for (const DraggableObjectRef &item : mObjects->Items)
            items->Add(item->toDictionary(mDocument->IsSelected(item->DragObject.get())));
        d->SetValue(key("kObjects"), items);
    }
    const DictionaryRef scroll = NewDictionary();
    scroll->SetValue(key("kScrollLeft"), ScrollPositionX());
    scroll->SetValue(key("kScrollTop"), ScrollPosition());
    d->SetValue(key("kScroll"), scroll);
    return d;
}

void ObjectsList::LoadDictionary(const DictionaryRef &d)
{
    try {
        readOptions(d);
    } catch (const KeyNotFoundException &) {
        HandleError(RuntimeException(QStringLiteral("Invalid Options Settings"), 1));
    }
    readObjects(d);
    try {
        readScroll(d);
    } catch (const KeyNotFoundException &) {
        HandleError(RuntimeException(QStringLiteral("Invalid scroll settings"), 1));
    }
}

// A look out of its range is brought into it (StoredSizes): a sort column
// outside the list's columns reads as none, a direction neither ascending nor
// descending as ascending.
void ObjectsList::readOptions(const DictionaryRef &d)
{
    const DictionaryRef options = dictionaryIn(d, "kOptions");
    SetShowBigPicture(options->Value(key("kShowBigPicture")).BooleanValue());
    SetTextFont(StoredText::Bounded(options->Value(key("kFont")).StringValue(), StoredText::kLongestPhrase,
                                    QStringLiteral("font of the list view"), QStringLiteral("a font's name")));
    ButtonList::SetTextSize(StoredSizes::TextSize(options->Value(key("kFontSize")), TextSize(),
                                                  QStringLiteral("text size of the list view")));
    const QString sorted = QStringLiteral("sorted column of the list view");
    const int stored = StoredSizes::Number(options->Value(key("kSortedColumn")), -1, sorted);
    const int column = StoredSizes::Choice(stored, stored >= -1 && stored < ColumnCount(), -1, sorted);
    SetHeadingIndex(column);
    SetSortedColumn(column);
    // The direction is stored only while a column is sorted: its absence
    // then ends the section as any missing key does, without raising.
    if (SortedColumn() < 0 && !options->HasKey(key("kColumnSortDirection")))
        return;
    const QString order = QStringLiteral("sort direction of the list view");
    const int direction = StoredSizes::Number(options->Value(key("kColumnSortDirection")), SortAscending, order);
    if (SortedColumn() >= 0)
        SetColumnSortDirection(SortedColumn(),
                               StoredSizes::Choice(direction, direction == SortAscending || direction == SortDescending,
                                                   SortAscending, order));
    SetHeadingIndex(SortedColumn());
}

void ObjectsList::readObjects(const DictionaryRef &d)
{
    if (!d->HasKey(key("kObjects")))
        return;
    const CollectionRef stored = d->Value(key("kObjects")).As<Collection>();
    if (!stored)
        throw TypeMismatchException(QStringLiteral("kObjects is not a collection"));
    std::vector<DragObjectRef> selected;
    for (int i = 1; i <= stored->Count(); ++i) {
        const DictionaryRef record = stored->Item(i).As<Dictionary>();
        if (!record)
            throw TypeMismatchException(QStringLiteral("An element of kObjects is not a dictionary"));
        const auto item = std::make_shared<DraggableObject>(record);
        mObjects->Items.push_back(item);
        if (item->StoredSelected)
            selected.push_back(item->DragObject);
    }
    mDocument->RestoreSelection(selected);
}

void ObjectsList::readScroll(const DictionaryRef &d)
{
    const DictionaryRef scroll = dictionaryIn(d, "kScroll");
    SetScrollPositionX(StoredSizes::Scroll(scroll->Value(key("kScrollLeft")),
                                           QStringLiteral("horizontal scroll position of the list view")));
    SetScrollPosition(StoredSizes::Within(scroll->Value(key("kScrollTop")), 0, std::numeric_limits<int>::max(), 0,
                                          QStringLiteral("first row shown of the list view")));
}

// An incomplete section (above 0) is skipped; anything else ends the program
// through the application, which shows it (below 0: the message, then the
// launch is abandoned and nothing is written; 0: the last-resort alert).
void ObjectsList::HandleError(const RuntimeException &error)
{
    if (error.ErrorNumber > 0)
        return;
    throw StoredRecordError(error.Message, error.ErrorNumber,
                            error.ErrorNumber == 0 ? Quorda_Error_Handling::ErrorText(error) : QString());
}
